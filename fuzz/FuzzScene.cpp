#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/JsonFieldWriter.h"
#include "engine/scene/SceneLoader.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"
#include "tests/support/TestEngine.h"

namespace longbar::fuzz {

// Read from a file, as the scene manager reads one, so that the size and
// nesting checks in front of the parser are fuzzed too. A scene that builds
// is dumped by the field writer and built again from the dump: the writer
// promises the form the loader reads.
int FuzzScene(const uint8_t* data, size_t size) {
    const std::string file = WriteScratch("scene.json", data, size).string();
    eng::Engine engine(eng::test::QuietConfig());
    PrepareGameEngine(engine);
    eng::SceneLoader loader(engine);
    const eng::LoadResult built = loader.BuildScene(file);
    ExpectNoOutOfMemory(built, loader.Label(file));
    if (!built) return 0;

    nlohmann::json dump = {{"name", "Dump"}, {"objects", nlohmann::json::array()}};
    for (eng::GameObject* root : built.roots) {
        dump["objects"].push_back(eng::JsonFieldWriter::WriteObject(*root));
    }
    const eng::LoadResult again = loader.BuildSceneJson(dump, "the dump");
    if (!again) Fail("the dump of a built scene is refused: " + again.error);
    Expect(again.roots.size() == built.roots.size(), "the dump builds as many objects");
    for (eng::GameObject* root : built.roots) engine.DiscardDetached(*root);
    for (eng::GameObject* root : again.roots) engine.DiscardDetached(*root);
    return 0;
}

}  // namespace longbar::fuzz
