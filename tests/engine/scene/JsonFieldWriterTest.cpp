/*
 * Writes a loaded scene back to JSON and checks that the loader accepts the result. The first half
 * looks at how single fields of a probe come out, the second loads the dump and dumps it again.
 * Comparing the two dumps shows that nothing is lost or changed on the way round.
 */
#include "engine/scene/JsonFieldWriter.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneLoader.h"
#include "tests/engine/scene/TestTypes.h"

namespace eng::test {
namespace {

using nlohmann::json;

TEST(JsonFieldWriter, WritesWhatTheLoaderReads) {
    SceneFixture f;
    SceneLoader loader(f.engine);
    LoadResult r = loader.BuildScene("scenes/Level_1.json");
    ASSERT_TRUE(r) << r.error;
    json objects = json::array();
    // Roots are written in load order, so objects[1] below is the scene's second root.
    for (GameObject* root : r.roots) objects.push_back(JsonFieldWriter::WriteObject(*root));

    const json spawner = objects[1]["components"][0];
    EXPECT_EQ(spawner["type"], "Probe");
    // A template is written as the path of its prefab, not as a copy of its contents.
    EXPECT_EQ(spawner["Template"], json({{"prefab", "prefabs/Saw.json"}}));
    EXPECT_EQ(spawner["Data"], json({{"asset", "data/Numbers.json"}}));
    EXPECT_EQ(spawner["Peer"], json({{"ref", "Course/Saw 2/Edge"}, {"component", "Probe"}}));
    EXPECT_EQ(spawner["Tint"], json({1.0, 1.0, 1.0, 1.0}));
    EXPECT_EQ(spawner["Levels"], json::array());

    // Loading the dump again and dumping that gives the same text.
    LoadResult again = loader.BuildSceneJson({{"objects", objects}}, "dump");
    ASSERT_TRUE(again) << again.error;
    json second = json::array();
    for (GameObject* root : again.roots) second.push_back(JsonFieldWriter::WriteObject(*root));
    EXPECT_EQ(second, objects);
}

}  // namespace
}  // namespace eng::test
