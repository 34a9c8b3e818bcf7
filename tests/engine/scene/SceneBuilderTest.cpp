/*
 * Loads scenes and prefabs through SceneLoader and checks both the objects that come out and the
 * refusals. The successful cases compare fields, references, prefab overrides and waking against
 * the scene files. The refusal cases are tables of bad scenes, each with its full message, and
 * afterwards the engine's object count must show that no half-built scene is left. Limits on depth
 * and object count are tested right at their edges. Cached prefabs and assets outlive a load, so
 * the leftover checks make room for templates and the last test compares pointers to show sharing.
 */
#include "engine/scene/SceneBuilder.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneLoader.h"
#include "tests/engine/scene/TestTypes.h"

namespace eng::test {
namespace {

using nlohmann::json;

// The builder is driven through SceneLoader, its one user, which also turns
// its refusals into messages.

GameObject& Child(GameObject& o, std::string_view path) {
    // The path is relative to o and leaves out o's own name: from Course, "Saw 2/Blade" finds the
    // grandchild.
    Transform* t = o.transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
}

TEST(SceneBuilder, BuildsNestedObjectsWithFieldsDefaultsAndReferences) {
    SceneFixture f;
    SceneLoader loader(f.engine);
    LoadResult r = loader.LoadScene("scenes/Basic.json");
    ASSERT_TRUE(r) << r.error;
    // Asserted, not just expected, because the next lines index into the list.
    ASSERT_EQ(r.roots.size(), 2u);
    GameObject& course = *r.roots[0];
    GameObject& lonely = *r.roots[1];
    EXPECT_TRUE(course.IsLive());
    EXPECT_EQ(course.Scene(), f.engine.ActiveScene());

    EXPECT_EQ(course.tag, "Finish");
    EXPECT_EQ(course.Layer(), 3);
    EXPECT_EQ(course.transform().LocalPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(course.transform().Forward().x, 1.0f, 1e-5f);  // yaw 90 turns +Z into +X
    EXPECT_EQ(course.transform().LocalScale(), Vec3(2, 2, 2));
    // Defaults.
    EXPECT_EQ(lonely.tag, "Untagged");
    EXPECT_EQ(lonely.Layer(), 0);
    EXPECT_TRUE(lonely.ActiveSelf());
    EXPECT_EQ(lonely.transform().LocalPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(lonely.transform().LocalScale(), Vec3(1, 1, 1));

    auto* p = course.GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Flag);
    EXPECT_EQ(p->Count, 7);
    EXPECT_FLOAT_EQ(p->Speed, 2.5f);
    EXPECT_DOUBLE_EQ(p->Precise, 0.125);
    EXPECT_EQ(p->Label, "hi");
    EXPECT_EQ(p->Size, Vec2(1, 2));
    EXPECT_EQ(p->Offset, Vec3(1, 2, 3));
    EXPECT_EQ(p->Plane, Vec4(1, 2, 3, 4));
    EXPECT_EQ(p->Tint, (Color{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(p->Kind, Mode::Fly);
    EXPECT_EQ(p->Counts, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->Level, (Entry{7, 1}));
    EXPECT_EQ(p->Levels, (std::vector<Entry>{{3, 0}, {0, 1}}));

    GameObject& saw = Child(course, "Saw 2");
    GameObject& blade = Child(course, "Saw 2/Blade");
    ASSERT_EQ(p->Targets.size(), 3u);
    EXPECT_EQ(p->Targets[0].Get(), &saw);
    // A null entry keeps its place in the list, so the entries after it do not shift down.
    EXPECT_FALSE(p->Targets[1]);
    // Lonely is a later root than Course, so this reference can be filled in only once objects
    // further on in the file have been built.
    EXPECT_EQ(p->Targets[2].Get(), &lonely);
    EXPECT_EQ(p->Other.Get(), &lonely);
    auto* bladeProbe = blade.GetComponent<Probe>();
    EXPECT_EQ(p->Peer.Get(), bladeProbe);
    ASSERT_NE(p->Mark.Get(), nullptr);
    EXPECT_EQ(p->Mark->Id, 1);  // the first component the field takes

    // Inactive child, disabled component: built but not awoken; references
    // were set before anything woke.
    EXPECT_FALSE(blade.ActiveSelf());
    EXPECT_FALSE(bladeProbe->Enabled());
    EXPECT_EQ(bladeProbe->awakeCalls, 0);
    // The two probes refer to each other, so no order of building could satisfy both at once:
    // objects have to exist first and references be resolved after.
    EXPECT_EQ(bladeProbe->Peer.Get(), p);
    EXPECT_EQ(bladeProbe->Tint, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(p->awakeCalls, 1);
    // Recorded by the probe as it woke, so it fails if waking ever moves ahead of resolving
    // references, even though Peer itself would look right by now.
    EXPECT_TRUE(p->peerSetAtAwake);
}

// Each kind of refusal names the file, the object path, the component and the
// field, and leaves nothing behind.
TEST(SceneBuilder, RefusalsNameFileObjectAndFieldAndLeaveNothing) {
    // The label is printed on failure to tell which row broke. Messages are compared whole, so a
    // change of wording in the builder has to be made here too.
    struct Case {
        const char* what;
        json scene;
        std::string message;
    };
    // Puts one Probe with the given fields on "Course/Saw 2", which is why so many messages below
    // share that path. Lonely is a second root without components, there for references that find
    // the object but not the component they need.
    auto withProbe = [](json fields) {
        fields["type"] = "Probe";
        return json{
            {"objects",
             {{{"name", "Course"}, {"children", {{{"name", "Saw 2"}, {"components", {fields}}}}}},
              {{"name", "Lonely"}}}}};
    };
    // A message starts at the innermost file, and each file that led there follows in a "(from
    // ...)". In the cycle case CycleB is named first, since it asks for CycleA again, then CycleA,
    // then T.json. An instance without a name goes by its prefab's file name, so it is "CycleA" in
    // T.json although that prefab's own root is "A". An override that finds no child is reported
    // on the instance's "overrides" field, while one that finds its child but has a bad value is
    // reported on that child, as in "Saw/Blade".
    const Case cases[] = {
        {"unknown type",
         json::parse(R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})"),
         R"(T.json: object "A", component "Nope": unknown component type)"},
        {"unknown field", withProbe({{"Cuont", 1}}),
         R"(T.json: object "Course/Saw 2", component "Probe", field "Cuont": no such field)"},
        {"wrong kind", withProbe({{"Count", "abc"}}),
         R"(T.json: object "Course/Saw 2", component "Probe", field "Count": expected an integer, got "abc")"},
        {"fraction for an integer", withProbe({{"Count", 2.5}}),
         R"(T.json: object "Course/Saw 2", component "Probe", field "Count": expected an integer, got 2.5)"},
        {"nested record field", withProbe({{"Levels", json::parse(R"([{}, {"LvlIndex": true}])")}}),
         R"(T.json: object "Course/Saw 2", component "Probe", field "Levels[1].LvlIndex": expected an integer, got true)"},
        {"unknown record field", withProbe({{"Level", {{"Lvl", 1}}}}),
         R"(T.json: object "Course/Saw 2", component "Probe", field "Level.Lvl": no such field)"},
        {"unknown field of a list's record",
         withProbe({{"Levels", json::parse(R"([{"LvlIndex": 1}, {"Lvl": 1}])")}}),
         R"(T.json: object "Course/Saw 2", component "Probe", field "Levels[1].Lvl": no such field)"},
        {"dangling ref in a list",
         withProbe({{"Targets", json::parse(R"([null, {"ref": "Course/Nobody"}])")}}),
         R"(T.json: object "Course/Saw 2", component "Probe", field "Targets[1]": no object "Course/Nobody" in this file)"},
        {"vector size", withProbe({{"Offset", {1, 2}}}),
         R"(T.json: object "Course/Saw 2", component "Probe", field "Offset": expected an array of 3 numbers, got [1,2])"},
        {"dangling ref", withProbe({{"Other", {{"ref", "Course/Nobody"}}}}),
         R"(T.json: object "Course/Saw 2", component "Probe", field "Other": no object "Course/Nobody" in this file)"},
        {"ref without the component", withProbe({{"Mark", {{"ref", "Lonely"}}}}),
         R"(T.json: object "Course/Saw 2", component "Probe", field "Mark": "Lonely" has no component that is a Marker)"},
        {"ref to a component of the wrong type",
         withProbe({{"Mark", {{"ref", "Course/Saw 2"}, {"component", "Probe"}}}}),
         R"(T.json: object "Course/Saw 2", component "Probe", field "Mark": component "Probe" of "Saw 2" is not a Marker)"},
        {"asset of the wrong type", withProbe({{"Data", {{"asset", "data/Words.json"}}}}),
         R"(T.json: object "Course/Saw 2", component "Probe", field "Data": the asset data/Words.json is a Words, which this field does not take)"},
        {"missing asset", withProbe({{"Data", {{"asset", "data/None.json"}}}}),
         R"(data/None.json: cannot read the file (from T.json: object "Course/Saw 2", component "Probe", field "Data"))"},
        {"unknown object key", json::parse(R"({"objects": [{"name": "A", "colour": 1}]})"),
         R"(T.json: object "A": unknown key "colour")"},
        {"bad layer",
         json::parse(R"({"objects": [{"name": "A", "children": [{"name": "B", "layer": 40}]}]})"),
         R"(T.json: object "A/B", field "layer": expected a layer number from 0 to 31, got 40)"},
        {"missing prefab",
         json::parse(R"({"objects": [{"prefab": "prefabs/None.json", "name": "P"}]})"),
         R"(prefabs/None.json: cannot read the file (from T.json: object "P"))"},
        {"prefab cycle", json::parse(R"({"objects": [{"prefab": "prefabs/CycleA.json"}]})"),
         "prefabs/CycleB.json: object \"B/CycleA\": prefab cycle: prefabs/CycleA.json -> "
         "prefabs/CycleB.json -> prefabs/CycleA.json (from prefabs/CycleA.json: object "
         "\"A/CycleB\") (from T.json: object \"CycleA\")"},
        {"a cycle after a finished prefab names only the files in it",
         json::parse(
             R"({"objects": [{"prefab": "prefabs/Saw.json"}, {"prefab": "prefabs/CycleA.json"}]})"),
         "prefabs/CycleB.json: object \"B/CycleA\": prefab cycle: prefabs/CycleA.json -> "
         "prefabs/CycleB.json -> prefabs/CycleA.json (from prefabs/CycleA.json: object "
         "\"A/CycleB\") (from T.json: object \"CycleA\")"},
        {"override of a missing child",
         json::parse(
             R"({"objects": [{"prefab": "prefabs/Saw.json", "overrides": {"Nope:active": false}}]})"),
         R"(T.json: object "Saw", field "overrides": "Nope:active": prefabs/Saw.json has no child "Nope")"},
        {"a field read after a prefab it loads keeps its own place",
         withProbe({{"Template", {{"prefab", "prefabs/Saw.json"}}},
                    {"Data", {{"asset", "data/Words.json"}}}}),
         R"(T.json: object "Course/Saw 2", component "Probe", field "Data": the asset data/Words.json is a Words, which this field does not take)"},
        {"enabled of the wrong kind", withProbe({{"enabled", 0}}),
         R"(T.json: object "Course/Saw 2", component "Probe", field "enabled": expected true or false, got 0)"},
        {"active of the wrong kind", json::parse(R"({"objects": [{"name": "A", "active": 1}]})"),
         R"(T.json: object "A", field "active": expected true or false, got 1)"},
        {"scale with a string in it",
         json::parse(R"({"objects": [{"name": "A", "scale": [1, "x", 1]}]})"),
         R"(T.json: object "A", field "scale": expected an array of 3 numbers, got [1,"x",1])"},
        {"fractional layer", json::parse(R"({"objects": [{"name": "A", "layer": 2.5}]})"),
         R"(T.json: object "A", field "layer": expected a layer number from 0 to 31, got 2.5)"},
        {"instance name of the wrong kind",
         json::parse(R"({"objects": [{"prefab": "prefabs/Saw.json", "name": 5}]})"),
         R"(T.json: object "Saw", field "name": expected a string, got 5)"},
        {"override of a property of the wrong kind",
         json::parse(
             R"({"objects": [{"prefab": "prefabs/Saw.json", "overrides": {"Blade:active": 1}}]})"),
         R"(T.json: object "Saw/Blade", field "active": expected true or false, got 1)"},
        {"override of a wrong kind",
         json::parse(
             R"({"objects": [{"prefab": "prefabs/Saw.json", "overrides": {"Blade:Marker.Id": "x"}}]})"),
         R"(T.json: object "Saw/Blade", component "Marker", field "Id": expected an integer, got "x")"},
    };
    for (const Case& c : cases) {
        // A fresh engine for each row keeps one row's cached prefabs out of the next row's counts.
        SceneFixture f;
        // Taken before anything loads. The check below adds two objects per cached prefab because
        // Saw.json, the one prefab here that loads fully, is a tree of two: a row that caches it
        // must end at before + 2. Prefabs in a cycle never finish loading, so they add nothing.
        const size_t before = f.engine.ObjectCount();
        SceneLoader loader(f.engine);
        LoadResult r = loader.BuildSceneJson(c.scene, "T.json");
        EXPECT_FALSE(r) << c.what;
        EXPECT_EQ(r.error, c.message) << c.what;
        EXPECT_TRUE(r.roots.empty()) << c.what;
        // Only fully loaded templates may stay behind (in the cache).
        EXPECT_EQ(f.engine.ObjectCount(), before + 2 * SceneContext::Of(f.engine).Prefabs().Count())
            << c.what;
        // A cached template does not count here, since its components are not live. A component
        // left over from the refused scene would.
        EXPECT_EQ(f.engine.LiveComponentCount(), 0u) << c.what;
    }
}

// A scene of `levels` objects, each the only child of the one before, with
// `innermost` as the last; built by moving, so even a very deep one is cheap.
json Nested(int levels, json innermost) {
    json o = std::move(innermost);
    // Starts at 1 because the innermost object is itself a level: Nested(3, x) gives L, then L,
    // then x.
    for (int i = 1; i < levels; ++i) {
        json children = json::array();
        // Moved rather than copied, because copying a JSON value recurses through its depth and
        // would be repeated for each new level.
        children.push_back(std::move(o));
        json parent = {{"name", "L"}};
        parent["children"] = std::move(children);
        o = std::move(parent);
    }
    json objects = json::array();
    objects.push_back(std::move(o));
    json scene = json::object();
    scene["objects"] = std::move(objects);
    return scene;
}

// Objects nest and multiply only so far, the prefabs a file places included,
// so that no file can run the builder out of stack or memory: the refusal
// comes before the objects past the limit are made, and leaves nothing behind.
TEST(SceneBuilder, ObjectsNestAndMultiplyOnlySoFarPrefabsIncluded) {
    // The limits are read from SceneLoader, so the rows below keep testing the edges when a limit
    // is changed.
    const int deepest = SceneLoader::kMaxObjectDepth;
    const size_t most = SceneLoader::kMaxObjects;
    // The path of an object at the given level, with last as its own name: path(3, "X") is
    // "L/L/X".
    auto path = [](int levels, const std::string& last) {
        std::string p;
        for (int i = 1; i < levels; ++i) p += "L/";
        return p + last;
    };
    const std::string tooDeep = "objects nest more than " + std::to_string(deepest) + " deep";
    const std::string tooMany = "the file would build more than " + std::to_string(most) +
                                " objects, prefab copies included";
    const json saw = {{"prefab", "prefabs/Saw.json"}};  // two levels, two objects
    auto many = [](size_t n, const json& object) {
        json objects = json::array();
        for (size_t i = 0; i < n; ++i) objects.push_back(object);
        return json{{"objects", std::move(objects)}};
    };
    struct Case {
        const char* what;
        json scene;
        std::string message;  // empty: built
    };
    // Rows come in pairs around a limit. The 10,000 deep scene is refused at level deepest + 1,
    // where the object is still an "L" and not the final "X", so the builder stops at the first
    // level too many. Saw.json spans two levels: placed at deepest - 1 its child lands exactly on
    // the limit, placed at deepest the child would pass it, and the refusal names the instance. It
    // also counts as two objects, so most / 2 + 1 instances go over: with a limit of 1000, 501
    // instances would make 1002.
    const Case cases[] = {
        {"as deep as allowed", Nested(deepest, {{"name", "L"}}), ""},
        {"one deeper", Nested(deepest + 1, {{"name", "X"}}),
         "T.json: object \"" + path(deepest + 1, "X") + "\": " + tooDeep},
        {"10,000 deep", Nested(10000, {{"name", "X"}}),
         "T.json: object \"" + path(deepest + 1, "L") + "\": " + tooDeep},
        {"a prefab whose levels end as deep as allowed", Nested(deepest - 1, saw), ""},
        {"one whose levels go one deeper", Nested(deepest, saw),
         "T.json: object \"" + path(deepest, "Saw") + "\": " + tooDeep +
             " (prefabs/Saw.json spans 2 levels)"},
        {"one object too many", many(most + 1, json::object()),
         "T.json: object \"GameObject\": " + tooMany},
        {"a small file placing a prefab too often", many(most / 2 + 1, saw),
         "T.json: object \"Saw\": " + tooMany},
    };
    for (const Case& c : cases) {
        SceneFixture f;
        const size_t before = f.engine.ObjectCount();
        LoadResult r = SceneLoader(f.engine).BuildSceneJson(c.scene, "T.json");
        // Rows that should build expect an empty error, so this one line checks both outcomes.
        EXPECT_EQ(r.error, c.message) << c.what;
        // A scene that was built keeps its objects, so the count is compared only after a refusal.
        // As above, each cached Saw.json template accounts for two objects.
        if (!r) {
            EXPECT_EQ(f.engine.ObjectCount(),
                      before + 2 * SceneContext::Of(f.engine).Prefabs().Count())
                << c.what;
        }
    }
}

// Level_1 places Saw.json twice under Course, once with overrides and once nearly plain, and its
// second root names the same prefab as a template. Comparing the three shows that an override
// changes one instance and reaches neither its sibling nor the shared template.
TEST(SceneBuilder, PrefabInstanceTakesOverridesAndSharesTemplatesAndAssets) {
    SceneFixture f;
    SceneLoader loader(f.engine);
    LoadResult r = loader.LoadScene("scenes/Level_1.json");
    ASSERT_TRUE(r) << r.error;
    GameObject& course = *r.roots[0];
    GameObject& spawner = *r.roots[1];

    GameObject& saw2 = Child(course, "Saw 2");
    EXPECT_EQ(saw2.tag, "Saw");                                   // from the prefab
    // The instance's own placement wins over the prefab's, while the tag above, which the instance
    // does not change, comes through.
    EXPECT_EQ(saw2.transform().LocalPosition(), Vec3(0, 0, 12));  // from the instance
    auto* sawProbe = saw2.GetComponent<Probe>();
    EXPECT_EQ(sawProbe->Count, 9);           // overridden
    EXPECT_EQ(sawProbe->Label, "saw");       // kept
    // The prefab calls this child "Blade", as the plain instance below still does. After the
    // override, paths into this instance use the new name.
    GameObject& edge = Child(saw2, "Edge");  // renamed child
    EXPECT_FALSE(edge.ActiveSelf());
    EXPECT_EQ(edge.GetComponent<Marker>()->Id, 8);
    EXPECT_NE(saw2.transform().Find("Extra"), nullptr);
    // Inside a prefab, references stay inside the instance; an overridden one
    // is read in the scene's file.
    EXPECT_EQ(sawProbe->Other.Get(), &edge);
    EXPECT_EQ(edge.GetComponent<Probe>()->Peer.Get(), sawProbe);
    // This reference leaves the instance for another root of the scene, which the prefab's own
    // file could not name.
    EXPECT_EQ(edge.GetComponent<Probe>()->Other.Get(), &spawner);

    // The second instance keeps the prefab's name and values.
    GameObject& plain = Child(course, "Saw");
    EXPECT_EQ(plain.transform().LocalPosition(), Vec3(5, 0, 0));
    // The overridden instance has 9 here. Had the override been written to the template instead of
    // the copy, this one could show 9 as well.
    EXPECT_EQ(plain.GetComponent<Probe>()->Count, 1);
    EXPECT_EQ(Child(plain, "Blade").GetComponent<Marker>()->Id, 5);
    // Each instance's reference leads to its own child: here to this Saw's Blade, above to the
    // other one's Edge.
    EXPECT_EQ(plain.GetComponent<Probe>()->Other.Get(), &Child(plain, "Blade"));

    auto* spawnerProbe = spawner.GetComponent<Probe>();
    EXPECT_EQ(spawnerProbe->Peer.Get(), edge.GetComponent<Probe>());
    // The template: one cached, never awoken tree however it is named.
    GameObject* templ = spawnerProbe->Template.Get();
    ASSERT_NE(templ, nullptr);
    EXPECT_TRUE(templ->IsTemplate());
    // Zero although both instances made from this prefab are live, so waking a copy does not wake
    // its template.
    EXPECT_EQ(templ->GetComponent<Probe>()->awakeCalls, 0);
    // Two instances and one Template field name the prefab, yet it is cached once.
    EXPECT_EQ(SceneContext::Of(f.engine).Prefabs().Count(), 1u);
    // Asking the loader for the prefab directly has to give the same tree, not a second one.
    EXPECT_EQ(loader.LoadPrefab("prefabs/Saw.json").roots.at(0), templ);
    // The asset: loaded once, shared by every field that names it.
    Numbers* numbers = spawnerProbe->Data.Get();
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->Value, 42);
    EXPECT_EQ(numbers->List, (std::vector<int>{1, 2}));
    EXPECT_EQ(numbers->loadedCalls, 1);
    EXPECT_EQ(numbers->Path(), "data/Numbers.json");
    // Compared by address: equal values would not show that the fields share one asset, and a
    // change made through one field would then be missed by the others.
    EXPECT_EQ(sawProbe->Data.Get(), numbers);
    EXPECT_EQ(plain.GetComponent<Probe>()->Data.Get(), numbers);
    EXPECT_EQ(loader.LoadAssetAs<Numbers>("data/Numbers.json").get(), numbers);

    // A second scene load reuses both caches.
    LoadResult again = loader.LoadScene("scenes/Level_1.json");
    ASSERT_TRUE(again) << again.error;
    // The objects of the second load are new, but the template they refer to is the one from the
    // first.
    EXPECT_EQ(again.roots[1]->GetComponent<Probe>()->Template.Get(), templ);
    // Still one after two loads of the scene and a direct request, so a cached asset is handed out
    // without its loaded hook running again.
    EXPECT_EQ(numbers->loadedCalls, 1);
}

}  // namespace
}  // namespace eng::test
