#pragma once
// The vector sprites a UI Image can name, per engine: each draws itself with
// a UiPainter into the rectangle it is given. The engine registers
// "circle" (a disc in the middle), "rounded" (a rectangle with corners a
// quarter of its short side) and "shadow" (a soft blob); a game adds its own
// icons. An unknown name fills the rectangle.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace eng::gl {

class UiPainter;

// x, y is the bottom-left corner in pixels.
using Sprite =
    std::function<void(UiPainter& painter, float x, float y, float w, float h, const Color& color)>;

class SpriteRegistry final : public Extension {
  public:
    SpriteRegistry();
    static SpriteRegistry& Of(Engine& engine) { return engine.Ext<SpriteRegistry>(); }

    // A name registered again takes the new sprite.
    void Register(std::string name, Sprite sprite);
    // Null when `name` is not registered.
    const Sprite* Find(std::string_view name) const;

  private:
    std::map<std::string, Sprite, std::less<>> sprites_;
};

}  // namespace eng::gl
