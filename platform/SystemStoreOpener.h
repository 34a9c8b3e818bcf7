#pragma once
// The store opener of the shipped game: on the desktop the system's URL
// handler (xdg-open) is started directly with the address as its one
// argument, never through a shell; in the browser the page opens the
// address in a new tab. Started handlers are reaped as they exit.

#include <vector>

#include "platform/StoreOpener.h"

namespace longbar {

class SystemStoreOpener final : public StoreOpener {
  public:
    ~SystemStoreOpener() override;

  protected:
    bool Launch(const std::string& url) override;

  private:
    void Reap(bool wait);

    std::vector<int> children_;
};

}  // namespace longbar
