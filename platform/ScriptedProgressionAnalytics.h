/*
 * Keeps each event sent through the analytics interface in a list that a test can compare or
 * empty.
 */
#pragma once
// Progression analytics for tests: remembers every event in order.

#include <string>
#include <vector>

#include "platform/ProgressionAnalytics.h"

namespace longbar {

class ScriptedProgressionAnalytics final : public ProgressionAnalytics {
  public:
    struct Event {
        ProgressionStatus status;
        std::string name;
        bool operator==(const Event&) const = default;
    };

    const std::vector<Event>& Events() const { return events_; }
    void Clear() { events_.clear(); }

  protected:
    void Send(ProgressionStatus status, std::string_view name) override {
        // The name is copied because a view may not outlive the call, while the list does.
        events_.push_back({status, std::string(name)});
    }

  private:
    std::vector<Event> events_;
};

}  // namespace longbar
