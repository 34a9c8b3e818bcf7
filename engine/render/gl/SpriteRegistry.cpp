/*
 * Maps names to drawing callbacks and hands them out by pointer, so the caller supplies the
 * painter, rectangle and colour when it draws.
 */
#include "engine/render/gl/SpriteRegistry.h"

#include <algorithm>

#include "engine/render/gl/UiPainter.h"

namespace eng::gl {

SpriteRegistry::SpriteRegistry() {
    Register("circle", [](UiPainter& p, float x, float y, float w, float h, const Color& c) {
        // The shorter side sets the radius: 80 by 40 gives a disc of radius 20 centred 40 across.
        p.Disc(x + w * 0.5f, y + h * 0.5f, std::min(w, h) * 0.5f, c);
    });
    Register("rounded", [](UiPainter& p, float x, float y, float w, float h, const Color& c) {
        p.RoundedRect(x, y, w, h, std::min(w, h) * 0.25f, c);
    });
    Register("shadow", [](UiPainter& p, float x, float y, float w, float h, const Color& c) {
        p.Blob(x, y, w, h, c);
    });
}

void SpriteRegistry::Register(std::string name, Sprite sprite) {
    sprites_.insert_or_assign(std::move(name), std::move(sprite));
}

const Sprite* SpriteRegistry::Find(std::string_view name) const {
    auto it = sprites_.find(name);
    // Map nodes stay put, so this pointer outlives later registrations.
    return it != sprites_.end() ? &it->second : nullptr;
}

}  // namespace eng::gl
