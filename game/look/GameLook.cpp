/*
 * Fills one engine's mesh, pose, sprite and shading registries with the game's looks in a single
 * call. Icons and portraits go into the same sprite registry, so their names must not clash.
 */
#include "game/look/GameLook.h"

#include "engine/render/gl/MeshRegistry.h"
#include "engine/render/gl/PoseRegistry.h"
#include "engine/render/gl/ShadingRegistry.h"
#include "engine/render/gl/SpriteRegistry.h"
#include "game/look/CharacterPortraits.h"
#include "game/look/GameMeshes.h"
#include "game/look/GameSprites.h"
#include "game/look/RunnerFigure.h"

namespace longbar {

void RegisterGameLook(eng::Engine& engine) {
    GameMeshes::Register(eng::gl::MeshRegistry::Of(engine));
    RunnerFigure::Register(eng::gl::PoseRegistry::Of(engine));
    RegisterGameSprites(eng::gl::SpriteRegistry::Of(engine));
    RegisterCharacterPortraits(eng::gl::SpriteRegistry::Of(engine));
    // The three colours belong to the noise mode: dark red where calm, orange where bright, yellow
    // for the glint.
    eng::gl::ShadingRegistry::Of(engine).Register("Lava", {.mode = eng::gl::ShadingMode::Noise,
                                                           .calm = {0.75f, 0.08f, 0.02f},
                                                           .bright = {1.0f, 0.75f, 0.15f},
                                                           .glint = {1.0f, 0.9f, 0.5f}});
}

}  // namespace longbar
