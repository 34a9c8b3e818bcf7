#include "engine/anim/AnimTypes.h"

#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Trace.h"
#include "engine/scene/Instantiate.h"
#include "tests/engine/anim/AnimTestKit.h"

namespace eng::test {
namespace {

// The registered types as the game will meet them: authored in a scene file,
// with clips and controllers as asset references, and copied by Instantiate.
TEST(AnimTypes, PlayersAuthoredInASceneLoadPlayAndCopy) {
    AnimWorld w;
    LoadResult r = SceneLoader(w.engine).LoadScene("anim/Panel.scene.json");
    ASSERT_TRUE(r) << r.error;
    GameObject& panel = *r.roots.at(0);
    auto* animation = panel.GetComponent<Animation>();
    auto* animator = panel.GetComponent<Animator>();
    auto* log = panel.GetComponent<EventLog>();
    ASSERT_TRUE(animation && animator && log);
    GameObject& buttons = panel.transform().Find("Buttons")->gameObject();

    EXPECT_TRUE(animation->IsPlaying("Stick_Glow"));  // playAutomatically at creation
    EXPECT_EQ(animator->GetCurrentStateName(), "PrizePanel_Idle");
    animator->Play("FinishBtn_pop");
    w.Frames(15);  // 0.25 s of game time is the 0.5 s clip at speed 2
    EXPECT_EQ(buttons.transform().LocalScale(), Vec3(1, 1, 1));
    EXPECT_EQ(log->Count("End"), 1u);  // the pop's event
    w.Frames(15);
    EXPECT_EQ(log->Count("End"), 2u);  // and the glow's
    EXPECT_FALSE(animation->IsPlaying());

    GameObject* copy = Instantiate(panel);
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<Animation>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->clip.Get(), animation->clip.Get());  // assets are shared, not copied
    EXPECT_TRUE(copied->IsPlaying("Stick_Glow"));
    EXPECT_EQ(copy->GetComponent<Animator>()->speed, 2);
    EXPECT_EQ(w.engine.GetTrace().Events("anim_play").size(), 2u);
}

}  // namespace
}  // namespace eng::test
