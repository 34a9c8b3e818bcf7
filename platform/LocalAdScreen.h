#pragma once
// The local networks' ad screen, built from the engine's UI widgets on a
// canvas above every other, in the scene that survives loads: a banner strip
// along the bottom, and a full-screen card for interstitial and rewarded ads
// with a countdown and a close control ("AdScreen/Card/Close"). The desktop
// draws it like any other canvas; headless, its state is in the trace.

#include <functional>

#include "engine/core/Object.h"

namespace eng {
class Engine;
class GameObject;
class Text;
class Button;
class Image;
}  // namespace eng

namespace longbar {

struct AdScreenState;

class LocalAdScreen {
  public:
    static constexpr int kSortingOrder = 1000;

    LocalAdScreen(eng::Engine& engine, std::function<void()> onClose);
    ~LocalAdScreen();
    LocalAdScreen(const LocalAdScreen&) = delete;
    LocalAdScreen& operator=(const LocalAdScreen&) = delete;

    void Show(const AdScreenState& state);

  private:
    eng::Engine& engine_;
    eng::Ref<eng::GameObject> root_;
    eng::Ref<eng::GameObject> banner_;
    eng::Ref<eng::GameObject> card_;
    eng::Ref<eng::Text> title_;
    eng::Ref<eng::Text> countdown_;
    eng::Ref<eng::Text> closeLabel_;
    eng::Ref<eng::Image> progress_;
    eng::Ref<eng::Button> close_;
    int listener_ = -1;
};

}  // namespace longbar
