// Object lifecycle: hook order, deferred destruction, liveness of references.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/engine/TestComponents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using enginetest::CallLog;
using enginetest::Recorder;

namespace {

struct LifecycleTest : ::testing::Test {
  CallLog log;  // outlives the world, whose teardown still logs
  engine::World world{{}};
  engine::WorldScope scope{world};

  Recorder* Make(const std::string& name, engine::SceneObject* parent = nullptr) {
    auto* r = world.CreateObject(name, parent)->AddComponent<Recorder>();
    r->log = &log;
    return r;
  }
};

TEST_F(LifecycleTest, CreatedInOneFrameStartsAndUpdatesInTheNext) {
  Recorder* a = Make("A");
  EXPECT_EQ(log.Take(), "");  // the log was attached after the creation hooks ran
  world.Step();
  EXPECT_EQ(log.Take(), "A.Start A.Update");

  // Created during frame 2 by A's update: first update in frame 3.
  a->onUpdate = [&](Recorder& self) {
    self.onUpdate = nullptr;
    auto* b = world.CreateObject("B")->AddComponent<Recorder>();
    b->log = &log;
  };
  world.Step();
  EXPECT_EQ(log.Take(), "A.Update");
  world.Step();
  EXPECT_EQ(log.Take(), "B.Start A.Update B.Update");
}

TEST_F(LifecycleTest, StartRunsAfterEveryCreationHookOfTheBatch) {
  // Two components on a template-like tree: both creation hooks run inside Instantiate,
  // both start hooks in the next frame, in creation order.
  engine::SceneObject* root = world.CreateObject("Root");
  root->SetActive(false);
  auto* first = root->AddComponent<Recorder>();
  auto* child = world.CreateObject("Child", root)->AddComponent<Recorder>();
  first->log = &log;
  child->log = &log;
  root->SetActive(true);
  EXPECT_EQ(log.Take(), "Root.Create Root.Enable Child.Create Child.Enable");
  world.Step();
  EXPECT_EQ(log.Take(), "Root.Start Child.Start Root.Update Child.Update");
}

TEST_F(LifecycleTest, AStartHookThatDeactivatesALaterComponentPostponesItsStart) {
  Recorder* first = Make("First");
  Recorder* second = Make("Second");
  Recorder* third = Make("Third");
  first->onStart = [&](Recorder&) {
    second->GetSceneObject().SetActive(false);
    world.Destroy(third);
  };
  world.Step();
  EXPECT_EQ(log.Take(), "First.Start Second.Disable First.Update Third.Disable Third.Destroy");
  second->GetSceneObject().SetActive(true);
  world.Step();
  EXPECT_EQ(log.Take(), "Second.Enable Second.Start First.Update Second.Update");
}

TEST_F(LifecycleTest, EnableAndDisableFollowActiveInHierarchy) {
  Recorder* parent = Make("P");
  Recorder* child = Make("C", &parent->GetSceneObject());
  world.Step();
  log.Take();

  parent->GetSceneObject().SetActive(false);
  EXPECT_EQ(log.Take(), "P.Disable C.Disable");
  child->GetSceneObject().SetActive(false);  // already inactive in the hierarchy
  EXPECT_EQ(log.Take(), "");
  parent->GetSceneObject().SetActive(true);
  EXPECT_EQ(log.Take(), "P.Enable");
  child->GetSceneObject().SetActive(true);
  EXPECT_EQ(log.Take(), "C.Enable");

  // Re-parenting under an inactive object disables at once.
  engine::SceneObject* hidden = world.CreateObject("Hidden");
  hidden->SetActive(false);
  child->GetSceneObject().SetParent(hidden);
  EXPECT_EQ(log.Take(), "C.Disable");
  EXPECT_FALSE(child->IsActiveAndEnabled());
  child->GetSceneObject().SetParent(nullptr);
  EXPECT_EQ(log.Take(), "C.Enable");

  child->SetEnabled(false);
  EXPECT_EQ(log.Take(), "C.Disable");
  world.Step();
  EXPECT_EQ(log.Take(), "P.Update");  // a disabled component does not update
}

TEST_F(LifecycleTest, InactiveObjectsGetTheirCreationHookOnFirstActivation) {
  engine::SceneObject* object = world.CreateObject("Late");
  object->SetActive(false);
  auto* r = object->AddComponent<Recorder>();
  r->log = &log;
  world.Step();
  EXPECT_EQ(log.Take(), "");
  object->SetActive(true);
  EXPECT_EQ(log.Take(), "Late.Create Late.Enable");
  world.Step();
  EXPECT_EQ(log.Take(), "Late.Start Late.Update");
}

TEST_F(LifecycleTest, DestroyIsCarriedOutAtTheEndOfTheFrame) {
  Recorder* victim = Make("Victim");
  Recorder* child = Make("Kid", &victim->GetSceneObject());
  Recorder* observer = Make("Observer");
  world.Step();
  log.Take();

  engine::Ref<Recorder> ref(victim);
  engine::Ref<Recorder> childRef(child);
  bool aliveInOwnHook = false;
  victim->onDestroy = [&](Recorder& self) { aliveInOwnHook = engine::Ref<Recorder>(&self) != nullptr; };
  // Observer updates after the victim: the victim is destroyed during the victim's own
  // update, and must still be there (and found) for the rest of the frame.
  victim->onUpdate = [&](Recorder& self) { world.Destroy(&self.GetSceneObject()); };
  bool foundLater = false;
  // The count of teardowns moves only when they are carried out, once for each object gone
  // (two scene objects and their components): checks that skip reading tokens while it stays
  // put would otherwise miss a death.
  const std::uint64_t deathsBefore = engine::LifeTokenDeaths::Count();
  std::uint64_t deathsDuringFrame = 0;
  observer->onUpdate = [&](Recorder&) {
    foundLater = world.FindActiveObject("Victim") != nullptr && ref != nullptr;
    deathsDuringFrame = engine::LifeTokenDeaths::Count();
  };
  world.Step();
  EXPECT_TRUE(foundLater);
  EXPECT_TRUE(aliveInOwnHook);
  EXPECT_EQ(deathsDuringFrame, deathsBefore);
  EXPECT_EQ(engine::LifeTokenDeaths::Count() - deathsBefore, 4u);
  EXPECT_EQ(log.Take(), "Victim.Update Kid.Update Observer.Update Victim.Disable Kid.Disable Victim.Destroy Kid.Destroy");
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(childRef, nullptr);
  EXPECT_EQ(world.FindActiveObject("Kid"), nullptr);
  world.Step();
  EXPECT_EQ(log.Take(), "Observer.Update");
}

TEST_F(LifecycleTest, AReferenceToADestroyedObjectStaysNullWhileOthersComeAndGo) {
  // Liveness tokens are handed out again once nothing holds them: a reference that outlives
  // its target keeps its token, so no later object can make it read alive again, while
  // references and delayed checks of the new objects read them.
  Recorder* first = Make("First");
  engine::Ref<Recorder> kept(first);
  world.Destroy(&first->GetSceneObject());
  world.Step();
  ASSERT_EQ(kept, nullptr);
  for (int round = 0; round < 3; ++round) {
    std::vector<engine::Ref<Recorder>> made;
    for (int i = 0; i < 100; ++i) made.emplace_back(Make("Made " + std::to_string(i)));
    world.Step();
    EXPECT_EQ(kept, nullptr);
    EXPECT_TRUE(std::ranges::all_of(made, [](const engine::Ref<Recorder>& r) { return r.Get() != nullptr; }));
    for (const auto& r : made) world.Destroy(&r->GetSceneObject());
    world.Step();
    EXPECT_TRUE(std::ranges::none_of(made, [](const engine::Ref<Recorder>& r) { return r.Get() != nullptr; }));
  }
  Recorder* last = Make("Last");
  engine::Ref<Recorder> copy = engine::Ref<Recorder>(last);
  engine::Ref<Recorder> moved = std::move(copy);
  EXPECT_EQ(moved.Get(), last);
  EXPECT_EQ(kept, nullptr);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
  Recorder* a = Make("Holder");
  auto* plain = a->GetSceneObject().AddComponent<enginetest::Plain>();
  world.Step();
  log.Take();
  engine::Ref<enginetest::Plain> plainRef(plain);
  world.Destroy(a);
  world.Step();
  EXPECT_EQ(log.Take(), "Holder.Disable Holder.Destroy");  // no update once destruction is requested
  ASSERT_TRUE(plainRef);
  EXPECT_EQ(plainRef->GetSceneObject().GetComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, DestroyHooksMayRequestMoreDestruction) {
  Recorder* first = Make("First");
  Recorder* second = Make("Second");
  world.Step();
  log.Take();
  first->onDestroy = [&](Recorder&) { world.Destroy(&second->GetSceneObject()); };
  world.Destroy(&first->GetSceneObject());
  world.Step();
  EXPECT_EQ(log.Take(), "First.Update Second.Update First.Disable First.Destroy Second.Disable Second.Destroy");
}

TEST_F(LifecycleTest, QuitDestroysEverythingIncludingKeptAliveObjects) {
  Recorder* scene = Make("SceneThing");
  Recorder* kept = Make("Kept");
  world.KeepAlive(&kept->GetSceneObject());
  world.Step();
  log.Take();
  world.Quit();
  EXPECT_EQ(log.Take(), "SceneThing.Disable SceneThing.Destroy Kept.Disable Kept.Destroy");
  EXPECT_TRUE(world.HasQuit());
  world.Step();  // a quit world runs no frames
  EXPECT_EQ(world.Time().frameCount, 1u);
  (void)scene;
}

TEST_F(LifecycleTest, QuitCalledDuringAFrameHappensAtItsEnd) {
  Recorder* quitter = Make("Quitter");
  Make("Other");
  world.Step();
  log.Take();
  quitter->onUpdate = [&](Recorder&) { world.Quit(); };
  world.Step();
  EXPECT_EQ(log.Take(), "Quitter.Update Other.Update Other.Disable Other.Destroy Quitter.Disable Quitter.Destroy");
  EXPECT_TRUE(world.HasQuit());
}

TEST_F(LifecycleTest, QuitEndsEvenWhenEveryTeardownCreatesAnotherObject) {
  std::function<void(Recorder&)> rebirth = [&](Recorder&) {
    Recorder* next = Make("Hydra");
    next->onDestroy = rebirth;
  };
  Make("Hydra")->onDestroy = rebirth;
  engine::LogCapture capture;
  world.Quit();
  EXPECT_TRUE(world.HasQuit());
  EXPECT_TRUE(capture.Contains("objects kept being created while quitting"));
  EXPECT_EQ(world.FindActiveObject("Hydra"), nullptr);
}

TEST_F(LifecycleTest, QuitEndsEvenWhenTeardownCreatesObjects) {
  Recorder* stubborn = Make("Stubborn");
  stubborn->onDestroy = [&](Recorder&) { Make("Phoenix"); };
  world.Quit();
  EXPECT_EQ(log.Take(), "Stubborn.Disable Stubborn.Destroy Phoenix.Disable Phoenix.Destroy");
}

TEST_F(LifecycleTest, ExecutionOrderComesBeforeCreationOrder) {
  Recorder* b = Make("B");
  auto* early = world.CreateObject("Early")->AddComponent<enginetest::EarlyRecorder>();
  early->log = &log;
  Recorder* a = Make("A");
  world.Step();
  EXPECT_EQ(log.Take(), "Early.Start B.Start A.Start Early.Update B.Update A.Update");
  (void)a;
  (void)b;
}


TEST_F(LifecycleTest, AComponentEnabledAgainBeforeItsTurnUpdatesInThatFrame) {
  Recorder* first = Make("First");
  Recorder* second = Make("Second");
  world.Step();
  log.Take();

  // Disabled and enabled again within the frame, before its turn.
  first->onUpdate = [&](Recorder& self) {
    self.onUpdate = nullptr;
    second->SetEnabled(false);
    second->SetEnabled(true);
  };
  world.Step();
  EXPECT_EQ(log.Take(), "First.Update Second.Disable Second.Enable Second.Update");

  // Disabled for a whole frame, then enabled by an earlier component's update.
  second->SetEnabled(false);
  world.Step();
  EXPECT_EQ(log.Take(), "Second.Disable First.Update");
  first->onUpdate = [&](Recorder& self) {
    self.onUpdate = nullptr;
    second->SetEnabled(true);
  };
  world.Step();
  EXPECT_EQ(log.Take(), "First.Update Second.Enable Second.Update");

  // Disabled by an earlier component during the frame: no update from then on.
  first->onUpdate = [&](Recorder& self) {
    self.onUpdate = nullptr;
    second->SetEnabled(false);
  };
  world.Step();
  EXPECT_EQ(log.Take(), "First.Update Second.Disable");
}

TEST_F(LifecycleTest, UpdateOrderHoldsWhileComponentsComeAndGo) {
  Recorder* a = Make("A");
  Recorder* b = Make("B");
  Make("C");
  world.Step();
  log.Take();

  world.Destroy(b);
  Make("D");
  world.CreateObject("Early")->AddComponent<enginetest::EarlyRecorder>()->log = &log;
  world.Step();
  EXPECT_EQ(log.Take(), "Early.Start D.Start Early.Update A.Update C.Update D.Update B.Disable B.Destroy");
  world.Step();
  EXPECT_EQ(log.Take(), "Early.Update A.Update C.Update D.Update");

  // Started late, a component created early still updates in creation order.
  engine::SceneObject* waiting = world.CreateObject("Waiting");
  waiting->SetActive(false);
  waiting->AddComponent<Recorder>()->log = &log;
  world.Destroy(&a->GetSceneObject());
  world.Step();
  log.Take();
  Make("E");
  waiting->SetActive(true);
  EXPECT_EQ(log.Take(), "Waiting.Create Waiting.Enable");
  world.Step();
  EXPECT_EQ(log.Take(), "Waiting.Start E.Start Early.Update C.Update D.Update Waiting.Update E.Update");
}

TEST_F(LifecycleTest, LateUpdatesRunWithoutAnUpdateOfTheirOwn) {
  Make("A");
  auto* late = world.CreateObject("Late")->AddComponent<enginetest::LateRecorder>();
  late->log = &log;
  Make("B");
  world.Step();
  EXPECT_EQ(log.Take(), "A.Start B.Start A.Update B.Update Late.LateUpdate");
  world.Step();
  EXPECT_EQ(log.Take(), "A.Update B.Update Late.LateUpdate");
  late->SetEnabled(false);
  world.Step();
  EXPECT_EQ(log.Take(), "A.Update B.Update");
  late->SetEnabled(true);
  world.Step();
  EXPECT_EQ(log.Take(), "A.Update B.Update Late.LateUpdate");
}

}  // namespace
