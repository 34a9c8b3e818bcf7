#pragma once
// Opens the game's page in the platform's app store. The address is a
// setting of the build (assets/config/store.json); only https:// addresses
// are opened, anything else is refused with a logged error, so a bad
// setting can never start a local program or open a file.
//
// Openers: SystemStoreOpener hands the address to the desktop's URL handler
// (or the browser page's window.open); RecordingStoreOpener, the default of
// headless runs and tests, only keeps what it was asked to open.
//
// Trace: "store_open" {url, opened} for every request.

#include <string>
#include <string_view>
#include <vector>

namespace longbar {

struct StoreConfig {
    static constexpr std::string_view kPath = "config/store.json";

    std::string url;

    // Reads {"url": "..."} from the assets folder; false with a message.
    static bool Load(const std::string& assetsRoot, StoreConfig& config, std::string& error);
};

class StoreOpener {
  public:
    virtual ~StoreOpener() = default;

    // False when the address was refused or the handler could not start.
    bool Open(std::string_view url);

    // An https:// address with a host and no blanks or control characters.
    static bool IsStoreAddress(std::string_view url);

  protected:
    virtual bool Launch(const std::string& url) = 0;
};

class RecordingStoreOpener final : public StoreOpener {
  public:
    const std::vector<std::string>& Opened() const { return opened_; }

  protected:
    bool Launch(const std::string& url) override {
        opened_.push_back(url);
        return true;
    }

  private:
    std::vector<std::string> opened_;
};

}  // namespace longbar
