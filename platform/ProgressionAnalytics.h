#pragma once
// The progression-analytics client: the game reports level start, completion
// and failure as named progression events. The game talks only to this
// interface; which implementation sits behind it is the app's choice
// (Platform::SetProgressionAnalytics).

#include <string>
#include <string_view>

namespace longbar {

enum class ProgressionStatus { Start, Complete, Fail };

// "Start", "Complete" or "Fail", as the level sequence logs and reports them.
std::string_view ProgressionStatusName(ProgressionStatus status);

class ProgressionAnalytics {
  public:
    virtual ~ProgressionAnalytics() = default;

    void Initialize();
    bool Initialized() const { return initialized_; }
    // Every event also goes to the engine's trace, so headless runs can check
    // what the game reported whichever client is installed.
    void NewProgressionEvent(ProgressionStatus status, std::string_view name);

  protected:
    virtual void OnInitialize() {}
    virtual void Send(ProgressionStatus status, std::string_view name) = 0;

  private:
    bool initialized_ = false;
};

}  // namespace longbar
