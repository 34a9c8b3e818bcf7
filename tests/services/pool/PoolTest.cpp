/*
 * Exercises the object pools through a real engine with one active scene, stepped by hand. A test
 * builds a template, takes copies from it with Get or Play, gives them back, and then checks the
 * pool's queue, the copies' parents and the registry of pools. Plain copies go back by being
 * deactivated, particle copies when their timer or Finish ends them. Some effects show only after
 * a frame has run, so where a test calls Frame is part of what it checks. The pools are reached
 * through static calls, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/TypeRegistry.h"
#include "services/pool/ParticlePool.h"
#include "services/pool/Pool.h"
#include "services/pool/PoolTypes.h"

namespace longbar {
namespace {

// A fixed step makes timers depend on the number of frames alone: 40 frames are about 0.67 s of
// game time however long the test takes.
constexpr double kFrame = 1.0 / 60.0;

class PoolTest : public ::testing::Test {
  protected:
    PoolTest() {
        eng::RegisterRenderTypes(registry_);
        RegisterPoolTypes(registry_);
        eng::SceneContext::Of(engine_).SetRegistry(registry_);
        engine_.GetTrace().Capture(true);
        scene_ = engine_.CreateScene("Level_1_Test", 1);
        engine_.SetActiveScene(scene_);
        // Pools are looked up statically, not through engine_, so what an earlier test left behind
        // must not be found by this one.
        Pool::InitPool();
    }
    // The destructor's body runs before the members are destroyed, so engine_ still exists while
    // the pools are reset.
    ~PoolTest() override { Pool::InitPool(); }

    // The pool settings are in place before the first take, because the pool reads the size when
    // it is made. The returned component is the key that later Get and GetPool calls go by.
    PooledMonobehaviour& PlainTemplate(const std::string& name, int size, bool oneTimeUse = false) {
        eng::GameObject* root = engine_.CreateDetached(name);
        auto* pooled = root->AddComponent<PooledMonobehaviour>();
        pooled->initialPoolSize = size;
        pooled->OneTimeUse = oneTimeUse;
        engine_.MarkTemplate(*root);
        return *pooled;
    }

    // The effect sits on a child object, so a copy has to end up with its own child's effect in
    // Particle and not the template's.
    ParticlePool& ParticleTemplate(const std::string& name, float duration) {
        eng::GameObject* root = engine_.CreateDetached(name);
        auto* pooled = root->AddComponent<ParticlePool>();
        eng::GameObject* effect = engine_.CreateDetached("Effect");
        effect->transform().SetParent(&root->transform(), false);
        auto* ps = effect->AddComponent<eng::ParticleSystem>();
        ps->playOnAwake = false;
        // A looping effect does not end by itself, so when emission stops in a test, the pool's
        // timer or Finish has stopped it.
        ps->loop = true;
        // Longer than the 0.5 s duration the tests use, so particles are still alive when emission
        // stops.
        ps->startLifetime = 2;
        pooled->Particle = ps;
        pooled->ParticleDuration = duration;
        engine_.MarkTemplate(*root);
        return *pooled;
    }

    // Names of the active scene's top-level objects only; anything already moved under a pool's
    // holder is not listed. An active scene must exist, since the lookup is dereferenced
    // unchecked.
    std::vector<std::string> RootNames() const {
        std::vector<std::string> names;
        for (eng::GameObject* root : engine_.GetScene(engine_.ActiveScene())->roots) {
            names.push_back(root->name);
        }
        return names;
    }
    void Frame() { engine_.Frame(kFrame); }

    eng::Engine engine_{eng::EngineConfig{.seed = 1, .logToStderr = false}};
    eng::TypeRegistry registry_;
    int scene_ = 0;
};

TEST_F(PoolTest, FirstTakeMakesThePoolAndHandsOutCopiesFirstInFirstOut) {
    PooledMonobehaviour& gem = PlainTemplate("Gem", 3);
    auto* first = gem.Get<PooledMonobehaviour>(true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name, "Gem 0");
    EXPECT_TRUE(first->gameObject().ActiveSelf());

    eng::GameObject* holder = engine_.Find("Pool-Gem");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->transform().Parent(), nullptr);
    // Three copies exist; the two idle ones are still at the top level until
    // the pool's frame update.
    int copies = 0;
    // rfind from position 0 is a prefix test. The space after the name keeps the count to numbered
    // copies, and "Pool-Gem" does not match either.
    for (const auto& name : RootNames()) copies += name.rfind("Gem ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(copies, 3);

    // Returned before the next take: it queues behind " 1" and " 2".
    first->gameObject().SetActive(false);
    EXPECT_EQ(gem.Get<PooledMonobehaviour>(true)->gameObject().name, "Gem 1");
    EXPECT_EQ(gem.Get<PooledMonobehaviour>(true)->gameObject().name, "Gem 2");
    // Compared by pointer, not name: had the return been lost, the empty pool would have grown and
    // handed out a different copy also called "Gem 0".
    EXPECT_EQ(gem.Get<PooledMonobehaviour>(true), first);
}

// With a size of 1 the second take finds the queue empty, so one more copy is made and numbering
// restarts at 0. Copy names are therefore not unique within a pool.
TEST_F(PoolTest, AnEmptyPoolGrowsByItsInitialSizeWithNamesCountedAfresh) {
    PooledMonobehaviour& piece = PlainTemplate("Piece", 1);
    auto* first = piece.Get<PooledMonobehaviour>(true);
    auto* second = piece.Get<PooledMonobehaviour>(true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->gameObject().name, "Piece 0");
    EXPECT_EQ(second->gameObject().name, "Piece 0");
    EXPECT_EQ(engine_.Find("Pool-Piece")->transform().ChildCount(), 0u);
}

// Idle copies their users destroyed outright are passed over, however many
// lead the queue, and a queue of only such copies grows afresh.
TEST_F(PoolTest, DestroyedIdleCopiesAreSkippedAndAnAllDestroyedQueueGrows) {
    PooledMonobehaviour& gem = PlainTemplate("Gem", 3);
    // GetPool makes the pool without taking anything, so all three copies are idle and can be
    // destroyed in the queue.
    Pool& pool = Pool::GetPool(gem);
    ASSERT_EQ(pool.objects.size(), 3u);
    engine_.Destroy(&pool.objects[0]->gameObject());
    engine_.Destroy(&pool.objects[1]->gameObject());
    Frame();
    auto* kept = gem.Get<PooledMonobehaviour>(true);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->gameObject().name, "Gem 2");
    // One take removed three entries: the two dead ones it passed over and the live one it
    // returned.
    EXPECT_TRUE(pool.objects.empty());

    // Deactivating queues the copy first, so destroying it leaves a queue whose single entry is
    // dead.
    kept->gameObject().SetActive(false);
    engine_.Destroy(&kept->gameObject());
    Frame();
    auto* fresh = gem.Get<PooledMonobehaviour>(true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->gameObject().name, "Gem 0");
    // Growth made three copies and one was taken, which leaves two; a third entry would mean the
    // dead one was still queued.
    EXPECT_EQ(pool.objects.size(), 2u);
}

TEST_F(PoolTest, ReturnedCopiesMoveUnderThePoolOneFrameLaterUnlessTakenAgain) {
    PooledMonobehaviour& icon = PlainTemplate("Icon", 2);
    eng::GameObject* hud = engine_.CreateGameObject("Hud");
    auto* a = icon.Get<PooledMonobehaviour>(&hud->transform(), false);
    auto* b = icon.Get<PooledMonobehaviour>(&hud->transform(), false);
    Frame();
    eng::Transform& poolTransform = engine_.Find("Pool-Icon")->transform();
    EXPECT_EQ(poolTransform.ChildCount(), 0u);  // both copies are out

    // The order of return matters: the queue becomes a, b, so the next take must give a, while b
    // stays idle and shows the delayed move.
    a->gameObject().SetActive(false);
    b->gameObject().SetActive(false);
    // Taken again in the same frame: its new owner's parent wins.
    auto* again = icon.Get<PooledMonobehaviour>(&hud->transform(), false);
    ASSERT_EQ(again, a);
    EXPECT_EQ(a->transform().Parent(), &hud->transform());  // not moved yet
    Frame();
    EXPECT_EQ(a->transform().Parent(), &hud->transform());
    EXPECT_EQ(b->transform().Parent(), &poolTransform);
}

TEST_F(PoolTest, AnInactiveTakeIsOutOfTheQueueUntilActivatedAndDeactivated) {
    PooledMonobehaviour& piece = PlainTemplate("Piece", 1);
    auto* held = piece.Get<PooledMonobehaviour>(false);
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(held->gameObject().ActiveSelf());
    Pool& pool = Pool::GetPool(piece);
    EXPECT_TRUE(pool.objects.empty());
    // Another take cannot hand out the held copy.
    EXPECT_NE(piece.Get<PooledMonobehaviour>(true), held);

    // A copy goes back when it turns from active to inactive. One taken inactive has to be
    // switched on first, or it has no such change to make.
    held->gameObject().SetActive(true);
    held->gameObject().SetActive(false);
    // Only the held copy is queued; the one taken in between is still out.
    ASSERT_EQ(pool.objects.size(), 1u);
    EXPECT_EQ(pool.objects.front().Get(), held);
}

TEST_F(PoolTest, LookupOfALivePoolNeverGrowsIt) {
    PooledMonobehaviour& gem = PlainTemplate("Gem", 2);
    Pool& pool = Pool::GetPool(gem);
    EXPECT_EQ(pool.objects.size(), 2u);
    // The count of 10 applies only when a pool is made, so the live pool keeps its two copies.
    EXPECT_EQ(&Pool::GetPool(gem, 10), &pool);
    EXPECT_EQ(pool.objects.size(), 2u);

    // A new pool takes the warm-up count instead of the initial size.
    PooledMonobehaviour& other = PlainTemplate("Other", 1);
    EXPECT_EQ(Pool::GetPool(other, 4).objects.size(), 4u);
}

TEST_F(PoolTest, ParticleCopiesAreReusedInPlaceAndReturnByTimerOnly) {
    ParticlePool& land = ParticleTemplate("LandPs", 0.5f);
    ParticlePool* copy = land.Play({1, 2, 3}, 4, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().Position(), eng::Vec3(1, 2, 3));
    EXPECT_EQ(copy->transform().LocalScale(), eng::Vec3(4, 4, 4));
    ASSERT_TRUE(copy->Particle);
    EXPECT_NE(copy->Particle.Get(), land.Particle.Get());  // the copy's own effect
    EXPECT_TRUE(copy->Particle->IsEmitting());
    // The template's pool field is filled by the first Play, so it can be read only after that.
    Pool& pool = *land.pool;
    EXPECT_TRUE(pool.objects.empty());

    // About 0.67 s, past the 0.5 s duration but well inside the 2 s particle lifetime: emission
    // has ended, the last particles have not. The copy is queued while still active, unlike a
    // plain one.
    for (int i = 0; i < 40; ++i) Frame();  // past ParticleDuration
    EXPECT_FALSE(copy->Particle->IsEmitting());
    EXPECT_TRUE(copy->gameObject().ActiveSelf());  // still showing its last particles
    ASSERT_EQ(pool.objects.size(), 1u);

    ParticlePool* again = land.Play({5, 0, 9}, 1, true);
    EXPECT_EQ(again, copy);
    EXPECT_EQ(copy->transform().Position(), eng::Vec3(5, 0, 9));
    // Play sets position and scale on every use; otherwise the scale of 4 from the first use would
    // remain.
    EXPECT_EQ(copy->transform().LocalScale(), eng::Vec3(1, 1, 1));
    EXPECT_TRUE(copy->Particle->IsEmitting());

    // Switching a playing copy off neither returns it nor queues it twice.
    copy->gameObject().SetActive(false);
    EXPECT_TRUE(pool.objects.empty());
    // A second Finish must not queue the copy twice: two users would share it.
    copy->Finish();
    copy->Finish();
    EXPECT_EQ(pool.objects.size(), 1u);
}

TEST_F(PoolTest, ASceneLoadLeavesStaleEntriesThatTheNextTakeReplaces) {
    PooledMonobehaviour& gem = PlainTemplate("Gem", 1);
    ParticlePool& land = ParticleTemplate("LandPs", 0.5f);
    gem.Get<PooledMonobehaviour>(true);
    land.Play({0, 0, 0}, 4, true);
    // Kept for its address alone. The pool goes with its scene, so this pointer must not be
    // dereferenced after the unload.
    Pool* oldPool = &Pool::GetPool(gem);

    // The templates were created detached and outlive the scene, while their pools and copies do
    // not. Each template can thus still refer to a pool that is gone.
    engine_.UnloadScene(scene_);
    const int next = engine_.CreateScene("Level_2_Test", 2);
    engine_.SetActiveScene(next);
    Frame();
    EXPECT_EQ(Pool::RegistrySize(), 0u);

    gem.Get<PooledMonobehaviour>(true);
    ASSERT_NE(land.Play({0, 0, 0}, 4, true), nullptr);
    eng::GameObject* holder = engine_.Find("Pool-Gem");
    ASSERT_NE(holder, nullptr);
    // A replacement pool is made in the scene that is active at the time of the take.
    EXPECT_EQ(holder->Scene(), next);
    EXPECT_NE(&Pool::GetPool(gem), oldPool);
    EXPECT_EQ(land.pool->gameObject().Scene(), next);
}

TEST_F(PoolTest, CleanPoolRemovesOnlyOneTimeUsePoolsAndSaysSo) {
    PooledMonobehaviour& once = PlainTemplate("Splinter", 2, true);
    PooledMonobehaviour& keep = PlainTemplate("Gem", 1);
    auto* out = once.Get<PooledMonobehaviour>(true);
    Pool& kept = Pool::GetPool(keep);
    Frame();  // the idle copies move under their pools
    // Drops the log lines captured so far, so the exact comparison below sees only what the
    // cleaning writes.
    engine_.GetTrace().ClearCaptured();

    Pool::CleanPool();
    Frame();
    std::vector<std::string> lines;
    for (const auto& e : engine_.GetTrace().Events("log")) lines.push_back(e["text"]);
    EXPECT_EQ(lines, std::vector<std::string>{"Cleaning : Splinter"});
    EXPECT_EQ(engine_.Find("Pool-Splinter"), nullptr);
    EXPECT_NE(engine_.Find("Pool-Gem"), nullptr);
    // The same address shows that the reusable pool was left in place and not removed and rebuilt.
    EXPECT_EQ(&Pool::GetPool(keep), &kept);
    // A copy that was out and parented elsewhere survives its pool; returning
    // it later has nowhere to go and does no harm.
    ASSERT_NE(engine_.Find("Splinter 0"), nullptr);
    out->gameObject().SetActive(false);
    // The one entry is Gem's: the late return did not bring the removed pool back.
    EXPECT_EQ(Pool::RegistrySize(), 1u);
}

}  // namespace
}  // namespace longbar
