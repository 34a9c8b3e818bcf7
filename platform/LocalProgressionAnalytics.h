#pragma once
// Progression analytics kept on the device: each event is appended as one
// JSON line to a file in the data folder, flushed at once so that a killed
// process keeps every event it reported.

#include <cstdio>
#include <string>

#include "platform/ProgressionAnalytics.h"

namespace longbar {

class LocalProgressionAnalytics final : public ProgressionAnalytics {
  public:
    explicit LocalProgressionAnalytics(std::string filePath);
    ~LocalProgressionAnalytics() override;

    const std::string& FilePath() const { return filePath_; }

  protected:
    void OnInitialize() override;
    void Send(ProgressionStatus status, std::string_view name) override;

  private:
    std::string filePath_;
    std::FILE* file_ = nullptr;
};

}  // namespace longbar
