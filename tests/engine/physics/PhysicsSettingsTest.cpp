/*
 * Covers how physics settings are read from JSON, how layer names and ignored pairs then act in a
 * world, and which fields the physics components expose to a visitor. The loading tests put a
 * marker name on layer 3 before a bad load and look for it afterwards, which shows that a refused
 * load left the settings alone. The static LayerMask calls answer from the current engine's world,
 * so a test that uses them for named layers has to build a PhysicsScene from its settings first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PhysicsScene.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/support/TempFolder.h"

namespace eng::test {
namespace {

TEST(PhysicsSettings, ProjectFileNamesLayersAndMasks) {
    // No world, no project: nothing is read from the working folder.
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), -1);
    // Layer 0 has its name even without a world, while other names give -1.
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);

    PhysicsSettings settings;
    std::string error;
    ASSERT_TRUE(settings.LoadProject(SceneContext::DefaultAssetsRoot(), &error)) << error;
    EXPECT_EQ(settings.NameToLayer("Default"), 0);
    EXPECT_EQ(settings.gravity, Vec3(0, -9.81f, 0));
    EXPECT_FALSE(
        settings.LayersCollide(settings.NameToLayer("Player"), settings.NameToLayer("Stick")));
    // The static names are those of the current engine's world.
    PhysicsScene s(settings);
    const int ground = LayerMask::NameToLayer("Ground");
    const int rail = LayerMask::NameToLayer("Rail");
    // Checked with ASSERT because these values are shift counts below, and shifting by -1 is
    // undefined.
    ASSERT_GE(ground, 0);
    ASSERT_GE(rail, 0);
    EXPECT_EQ(LayerMask::GetMask("Ground", "Rail"), (1 << ground) | (1 << rail));
    // An unknown name adds no bit and does not spoil the rest of the mask.
    EXPECT_EQ(LayerMask::GetMask("Ground", "NoSuchLayer"), 1 << ground);
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(LayerMask::LayerToName(ground), "Ground");
    // Outside the 32 layers an int mask can hold: the answer is an empty name, not an error.
    EXPECT_EQ(LayerMask::LayerToName(40), "");
}

// A project folder whose file is missing or broken: refused, with the file
// and the fault named, and the settings as they were.
TEST(PhysicsSettings, AProjectWithoutAGoodFileIsRefusedNamingIt) {
    struct Case {
        const char* text;  // null: no file
        const char* says;
    };
    for (const Case c : {Case{nullptr, "cannot read"}, Case{"", "not a JSON object"},
                         Case{R"({"ignore": [["Player", "Stick"]]})", "unknown layer"}}) {
        SCOPED_TRACE(c.says);
        TempFolder project;
        const std::filesystem::path file = project.Path() / PhysicsSettings::kProjectFile;
        if (c.text) {
            // The file may sit in a subfolder, and an ofstream does not create folders.
            std::filesystem::create_directories(file.parent_path());
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before LoadProject reads it.
            std::ofstream(file) << c.text;
        }
        PhysicsSettings s;
        s.SetLayerName(3, "Kept");
        std::string error;
        EXPECT_FALSE(s.LoadProject(project.Path().string(), &error));
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(s.NameToLayer("Kept"), 3);
    }
}

TEST(PhysicsSettings, MalformedFilesAreRefusedAndChangeNothing) {
    // One fault each: text that is not JSON, a root that is not an object, a gravity of two
    // numbers, a layer past 31, a layer key that is no number, a name that is no string, a pair
    // with one member, and a pair with an undefined layer. The numeric name aims at layer 3, the
    // marker's own slot, so a partial write would be noticed.
    const char* bad[] = {
        "not json",
        "[1, 2]",
        R"({"gravity": [0, -1]})",
        R"({"layers": {"32": "Far"}})",
        R"({"layers": {"x": "Bad"}})",
        R"({"layers": {"3": 7}})",
        R"({"ignore": [["Default"]]})",
        R"({"ignore": [["Default", "Nowhere"]]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        PhysicsSettings s;
        s.SetLayerName(3, "Kept");
        std::string error;
        EXPECT_FALSE(s.LoadJson(text, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(s.NameToLayer("Kept"), 3);
    }
    PhysicsSettings s;
    // The error argument can be left out; the load still reports failure.
    EXPECT_FALSE(s.LoadFile("/nonexistent/physics.json"));
}

TEST(PhysicsSettings, IgnoredLayerPairsPassThroughEachOtherPerCollider) {
    PhysicsSettings settings;
    ASSERT_TRUE(settings.LoadJson(R"({"layers": {"8": "Ground", "11": "Ghost"},
                                      "ignore": [["Ground", "Ghost"]]})"));
    PhysicsScene s(settings);
    GameObject* floor = s.Box("Floor", {0, 0, 0}, {20, 1, 20});
    floor->SetLayer(8);
    // One body, two colliders: the ghost half must not hold it up, the
    // other half must.
    GameObject* body = s.Object("Body", {0, 3, 0});
    body->AddComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
    auto* probe = body->AddComponent<ContactProbe>();
    // Its underside is at 1.5 - 1 = 0.5, level with the floor's top, so if this collider counted,
    // the body would stay at y 3. The other foot's underside is at 2.0 and has to fall 1.5 to
    // land, which puts the body at 1.5.
    GameObject* ghost = s.Box("GhostFoot", {0, 1.5f, 0}, {0.5f, 2, 0.5f}, &body->transform());
    ghost->SetLayer(11);
    // Keeps the default layer, so the ignored pair does not apply to it. It sits 2 to the side of
    // the body's origin, and the frozen rotation stops the body from tipping over it.
    s.Box("Foot", {2, 2.5f, 0}, {0.5f, 1, 0.5f}, &body->transform());
    s.Steps(100);
    EXPECT_EQ(probe->Count("Enter Floor"), 1u);
    EXPECT_NEAR(body->transform().Position().y, 3.0f - 1.5f, 0.03f);
    for (const ContactPoint& c : probe->lastContacts)
        EXPECT_EQ(c.thisCollider->gameObject().name, "Foot");

    // A loose ghost falls through.
    GameObject* loose = s.Box("Loose", {5, 2, 0}, {1, 1, 1});
    loose->SetLayer(11);
    loose->AddComponent<Rigidbody>();
    s.Steps(50);
    EXPECT_LT(loose->transform().Position().y, -1);
}

TEST(PhysicsTypes, RegisteredWithTheirAuthoredFields) {
    TypeRegistry registry;
    RegisterPhysicsTypes(registry);
    for (const char* name :
         {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "ContactLogger"}) {
        EXPECT_TRUE(registry.HasComponent(name)) << name;
    }
    // Collects field names in the order they are visited and ignores the values. Each overload
    // forwards to Add, so a field is recorded whatever its type.
    struct Names final : FieldVisitor {
        std::vector<std::string> seen;
        void Add(std::string_view n) { seen.emplace_back(n); }
        void Field(std::string_view n, bool&) override { Add(n); }
        void Field(std::string_view n, int&) override { Add(n); }
        void Field(std::string_view n, float&) override { Add(n); }
        void Field(std::string_view n, double&) override { Add(n); }
        void Field(std::string_view n, std::string&) override { Add(n); }
        void Field(std::string_view n, Vec2&) override { Add(n); }
        void Field(std::string_view n, Vec3&) override { Add(n); }
        void Field(std::string_view n, Vec4&) override { Add(n); }
        void Field(std::string_view n, Color&) override { Add(n); }
        void RefField(std::string_view n, RefBase&, const RefKind&) override { Add(n); }
        void AssetField(std::string_view n, AssetRefBase&) override { Add(n); }
        void ListField(std::string_view n, ListAccess&) override { Add(n); }
        void RecordField(std::string_view n, RecordAccess&) override { Add(n); }
    };
    // The vectors are compared whole, so a field that is added, renamed or moved fails the test.
    // ContactLogger is checked for registration only.
    const std::pair<const char*, std::vector<std::string>> expected[] = {
        {"Rigidbody", {"mass", "isKinematic", "useGravity", "constraints"}},
        {"BoxCollider", {"center", "isTrigger", "size"}},
        {"SphereCollider", {"center", "isTrigger", "radius"}},
        {"CapsuleCollider", {"center", "isTrigger", "radius", "height", "direction"}},
    };
    for (const auto& [type, fields] : expected) {
        Names names;
        registry.CreateComponent(type)->Visit(names);
        EXPECT_EQ(names.seen, fields) << type;
    }
}

}  // namespace
}  // namespace eng::test
