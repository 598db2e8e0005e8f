// Scenes: the boot scene, loads by name and build index, kept-alive objects, asynchronous loads,
// additive loads beside the active scene.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/engine/FixtureData.h"
#include "tests/engine/TestComponents.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using enginetest::CallLog;
using enginetest::Recorder;
using SceneTest = enginetest::FixtureWorldTest;

namespace {

// Loads scenes from fixture data and checks when each load takes effect, what it removes and what
// survives. Requests are mostly queued and carried out during a later part of World::Step, so
// tests ask, step, and then look at the loaded scenes, the operation handle and the call log. A
// normal load replaces what is loaded except kept-alive objects, while an additive one puts its
// scene beside the rest. The last two tests write their own data folders to check which scene
// names are accepted.
TEST_F(SceneTest, BootLoadsBuildIndexZero) {
  ASSERT_TRUE(world.Boot());
  EXPECT_EQ(world.ActiveSceneName(), "Boot");
  EXPECT_EQ(world.ActiveScene()->BuildIndex(), 0);
  auto* thing = world.FindActiveObject("Boot Thing")->GetComponent<Recorder>();
  // The reference was written in the scene file and must point at the live object once loading is
  // done.
  EXPECT_EQ(thing->target.Get(), world.FindActiveObject("Keeper"));
}

TEST_F(SceneTest, SwitchingScenesKeepsKeptAliveObjectsAndCallsThemBack) {
  ASSERT_TRUE(world.Boot());
  engine::SceneObject* keeper = world.FindActiveObject("Keeper");
  world.KeepAlive(keeper);
  keeper->GetComponent<Recorder>()->log = &log;
  auto* bootThing = world.FindActiveObject("Boot Thing")->GetComponent<Recorder>();
  bootThing->log = &log;
  // One frame is run and its log thrown away, so the text compared below holds only the frame that
  // switches scenes.
  world.Step();
  log.Take();

  world.LoadScene("Arena");
  EXPECT_EQ(world.ActiveSceneName(), "Boot");  // takes effect at the end of the frame
  world.Step();
  // The order is the contract: the old scene gets its full update, is then disabled and destroyed,
  // and only after that do survivors hear of the new scene. A callback that looks for old objects
  // will not find them.
  EXPECT_EQ(log.Take(), "Keeper.Update Boot Thing.Update Boot Thing.Disable Boot Thing.Destroy Keeper.Loaded(Arena)");
  EXPECT_EQ(world.ActiveSceneName(), "Arena");
  EXPECT_EQ(world.FindActiveObject("Boot Thing"), nullptr);
  // The same pointer, so the object itself was carried over and not created again.
  EXPECT_EQ(world.FindActiveObject("Keeper"), keeper);

  // The placed template with its overrides, and a reference into it from another root.
  engine::SceneObject* turret = world.FindActiveObject("Turret");
  ASSERT_NE(turret, nullptr);
  EXPECT_EQ(turret->GetComponent<Recorder>()->number, 99);
  engine::SceneObject* gun = turret->FindChild("Gun");
  EXPECT_EQ(gun->GetComponent<Recorder>()->text, "overridden");
  EXPECT_EQ(turret->GetComponent<Recorder>()->target.Get(), gun);
  auto* arenaRoot = world.ActiveScene()->Roots().front().get();
  // This reference names a component inside the placed template, where the one above names an
  // object; both must resolve to the placed instance.
  EXPECT_EQ(arenaRoot->GetComponent<Recorder>()->partner.Get(), gun->GetComponent<Recorder>());
  EXPECT_FLOAT_EQ(arenaRoot->GetTransform().Position().y, 2.0f);
}

TEST_F(SceneTest, ScenesLoadByBuildIndex) {
  ASSERT_TRUE(world.Boot());
  world.LoadScene(1);
  world.Step();
  EXPECT_EQ(world.ActiveSceneName(), "Arena");
  EXPECT_EQ(world.ActiveScene()->BuildIndex(), 1);
  engine::LogCapture capture;
  // An index outside the table is reported and leaves the current scene running.
  world.LoadScene(17);
  world.Step();
  EXPECT_EQ(world.ActiveSceneName(), "Arena");
  EXPECT_TRUE(capture.Contains("build index 17"));
}

TEST_F(SceneTest, UnloadingEndsEvenWhenEveryTeardownCreatesAnotherObject) {
  ASSERT_TRUE(world.Boot());
  // The hook refers to itself, so each destroyed recorder leaves a new one that will do the same.
  // The variable must outlive every object that carries the hook, because the copies still refer
  // to it.
  std::function<void(Recorder&)> rebirth = [&](Recorder&) {
    world.CreateObject("Hydra")->AddComponent<Recorder>()->onDestroy = rebirth;
  };
  world.FindActiveObject("Boot Thing")->GetComponent<Recorder>()->onDestroy = rebirth;
  engine::LogCapture capture;
  world.LoadScene("Arena");
  // Unloading has to give up after some limit, or this step would never return. The log message
  // tells that the limit was reached, and no Hydra may remain in the new scene.
  world.Step();
  EXPECT_EQ(world.ActiveSceneName(), "Arena");
  EXPECT_TRUE(capture.Contains("objects kept being created while unloading a scene"));
  EXPECT_EQ(world.FindActiveObject("Hydra"), nullptr);
}

TEST_F(SceneTest, UnknownOrBrokenScenesLoadNothing) {
  ASSERT_TRUE(world.Boot());
  engine::LogCapture capture;
  // Empty and unknown names are turned down when asked for, so the asynchronous call gives null
  // instead of an operation that could be waited on.
  world.LoadScene("");
  world.LoadScene("Atlantis");
  EXPECT_EQ(world.LoadSceneAsync("Atlantis"), nullptr);
  world.Step();
  EXPECT_EQ(world.ActiveSceneName(), "Boot");
  // This name is known, so the load is attempted and fails on its contents. Boot Thing is still
  // there afterwards: a failed load must not cost the running scene.
  world.LoadScene("Broken");
  world.Step();
  EXPECT_EQ(world.ActiveSceneName(), "Boot");
  EXPECT_NE(world.FindActiveObject("Boot Thing"), nullptr);
  EXPECT_TRUE(capture.Contains("scenes/Broken.json: object 'Half': field 'Recorder.target': dangling reference to 'Nowhere'"));
}

TEST_F(SceneTest, AsyncLoadsCompleteInALaterFrame) {
  ASSERT_TRUE(world.Boot());
  std::shared_ptr<engine::SceneLoadOperation> operation;
  auto* keeper = world.FindActiveObject("Keeper")->GetComponent<Recorder>();
  world.KeepAlive(&keeper->GetSceneObject());
  // The request is made from inside an update, so the frame that asks is already under way and
  // cannot also complete the load.
  keeper->onUpdate = [&](Recorder& self) {
    // The keeper survives the switch and would otherwise ask again on every update.
    self.onUpdate = nullptr;
    operation = world.LoadSceneAsync("Arena");
  };
  world.Step();
  ASSERT_NE(operation, nullptr);
  EXPECT_FALSE(operation->IsDone());
  // Progress is above zero while the load is still pending and reaches exactly 1 when it is done.
  EXPECT_GT(operation->Progress(), 0.0f);
  EXPECT_EQ(world.ActiveSceneName(), "Boot");
  world.Step();
  EXPECT_TRUE(operation->IsDone());
  EXPECT_FLOAT_EQ(operation->Progress(), 1.0f);
  EXPECT_EQ(world.ActiveSceneName(), "Arena");
}

/// Asks for the next scene from the after-load callback, as a loading screen does.
class SceneChainer : public engine::Component {
 public:
  std::string next;
  std::shared_ptr<engine::SceneLoadOperation> requested;

 protected:
  void OnSceneLoaded(const std::string&) override {
    // Emptying the name while asking makes this a single request. The scene it asks for calls back
    // here as well, and with the name still set the loads would follow each other without end.
    if (!next.empty()) requested = GetWorld().LoadSceneAsync(std::exchange(next, std::string()));
  }
};

TEST_F(SceneTest, AnAsyncLoadAskedForWhileASceneLoadsCompletesInTheNextFrame) {
  ASSERT_TRUE(world.Boot());
  engine::SceneObject* keeper = world.FindActiveObject("Keeper");
  world.KeepAlive(keeper);
  // The component must sit on a kept-alive object, or it would be destroyed with Boot before the
  // callback comes.
  auto* chainer = keeper->AddComponent<SceneChainer>();
  chainer->next = "Boot";
  // Asked for between frames, so the very next step completes it, unlike a request made during an
  // update.
  auto first = world.LoadSceneAsync("Arena");
  world.Step();
  ASSERT_TRUE(first->IsDone());
  EXPECT_EQ(world.ActiveSceneName(), "Arena");
  ASSERT_NE(chainer->requested, nullptr);
  // The callback ran while loads were being carried out. Its own request waits for the next frame,
  // so a chain of loads moves on by one scene per step.
  EXPECT_FALSE(chainer->requested->IsDone());
  world.Step();
  EXPECT_TRUE(chainer->requested->IsDone());
  EXPECT_EQ(world.ActiveSceneName(), "Boot");
}


// --- additive loads -----------------------------------------------------------------------------

std::vector<std::string> LoadedNames(const engine::World& world) {
  std::vector<std::string> names;
  // Names come in the order the world lists its scenes; the tests compare that order and not just
  // the set.
  for (const engine::Scene* scene : world.LoadedScenes()) names.push_back(scene->Name());
  return names;
}

TEST_F(SceneTest, AnAdditiveLoadKeepsTheActiveSceneAndAddsItsObjectsInALaterFrame) {
  ASSERT_TRUE(world.Boot());
  engine::SceneObject* keeper = world.FindActiveObject("Keeper");
  world.KeepAlive(keeper);
  keeper->GetComponent<Recorder>()->log = &log;
  auto* bootThing = world.FindActiveObject("Boot Thing")->GetComponent<Recorder>();
  std::shared_ptr<engine::SceneLoadOperation> operation;
  // Asked for during an update, so the first step shows the pending state and the second the
  // finished one.
  bootThing->onUpdate = [&](Recorder& self) {
    self.onUpdate = nullptr;
    operation = world.LoadSceneAdditiveAsync("Arena Lights");
  };
  world.Step();
  ASSERT_NE(operation, nullptr);
  EXPECT_TRUE(operation->IsAdditive());
  EXPECT_FALSE(operation->IsDone());
  EXPECT_GT(operation->Progress(), 0.0f);
  EXPECT_LT(operation->Progress(), 1.0f);
  // Nothing of the added scene can be found while its load is pending.
  EXPECT_EQ(world.FindActiveObject("Lamp"), nullptr);
  log.Take();

  world.Step();
  EXPECT_TRUE(operation->IsDone());
  EXPECT_FLOAT_EQ(operation->Progress(), 1.0f);
  // Only the keeper has a log. It hears of an additive load through the same callback as of a
  // normal one, after its update of that frame.
  EXPECT_EQ(log.Take(), "Keeper.Update Keeper.Loaded(Arena Lights)");
  EXPECT_EQ(world.ActiveSceneName(), "Boot");
  EXPECT_EQ(LoadedNames(world), (std::vector<std::string>{"Boot", "Arena Lights"}));
  EXPECT_EQ(world.FindActiveObject("Boot Thing"), &bootThing->GetSceneObject());
  engine::SceneObject* lamp = world.FindActiveObject("Lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->GetScene()->Name(), "Arena Lights");
  EXPECT_EQ(lamp->GetScene()->BuildIndex(), 3);
  EXPECT_EQ(lamp->GetComponent<Recorder>()->target.Get(), world.FindActiveObject("Bulb")) << "references inside the scene resolve";
  EXPECT_EQ(world.FindActiveComponents<Recorder>().size(), 4u) << "Keeper, Boot Thing, Lamp and Bulb";

  // New objects still go to the active scene; the added scene's objects update like any other.
  EXPECT_EQ(world.CreateObject("Fresh")->GetScene(), world.ActiveScene());
  // Compared as a difference, because the lamp may already have been updated before this point.
  const int updates = lamp->GetComponent<Recorder>()->updates;
  world.Step();
  EXPECT_EQ(lamp->GetComponent<Recorder>()->updates, updates + 1);
}

// No scene was booted, so there is no active scene to stand beside. The added one has to take that
// place, since new objects go to the active scene.
TEST(SceneAdditive, WithNothingLoadedTheAddedSceneBecomesTheActiveOne) {
  engine::World world(enginetest::FixtureOptions());
  engine::WorldScope scope(world);
  auto operation = world.LoadSceneAdditiveAsync("Arena Lights");
  world.Step();
  ASSERT_TRUE(operation->IsDone());
  EXPECT_EQ(world.ActiveSceneName(), "Arena Lights");
  EXPECT_EQ(LoadedNames(world), std::vector<std::string>{"Arena Lights"});
}

/// A call log of one-word labels without the update hooks of the frame.
std::string WithoutUpdates(const std::string& text) {
  // Splits at single spaces, so "Thing.Update Thing.Disable" becomes "Thing.Disable". A label with
  // a space in it would be cut in two and leave its first word behind.
  std::string kept;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find(' ', begin);
    if (end == std::string::npos) end = text.size();
    const std::string entry = text.substr(begin, end - begin);
    if (!entry.ends_with(".Update")) kept += (kept.empty() ? "" : " ") + entry;
    // Steps over the space. After the last entry this passes the end of the text, which ends the
    // loop.
    begin = end + 1;
  }
  return kept;
}

/// What ends the scenes loaded beside the active one.
struct UnloadCase : testsupport::NamedCase {
  // Must have finished the unloading when it returns; actions that only queue a load therefore
  // step the world themselves.
  void (*end)(engine::World&);
};

class AdditiveUnload : public enginetest::FixtureWorldTest, public ::testing::WithParamInterface<UnloadCase> {};

TEST_P(AdditiveUnload, DestroysEveryLoadedSceneWithItsHooksTheLastLoadedFirst) {
  ASSERT_TRUE(world.Boot());
  // Each load gets its own step, so the order in which the scenes arrived is beyond doubt when the
  // teardown order is checked.
  world.LoadSceneAdditiveAsync("Arena Lights");
  world.Step();
  world.LoadSceneAdditiveAsync("Arena");
  world.Step();
  world.Step();  // every object has started
  ASSERT_EQ(LoadedNames(world), (std::vector<std::string>{"Boot", "Arena Lights", "Arena"}));
  for (const char* name : {"Boot Thing", "Lamp", "Turret"}) {
    auto* recorder = world.FindActiveObject(name)->GetComponent<Recorder>();
    recorder->log = &log;
    // "Boot Thing" has its last space at 4, so the label starts at 5 and is "Thing". For "Lamp"
    // rfind returns npos, and adding 1 wraps to 0, which keeps the whole name. WithoutUpdates
    // needs labels without spaces.
    recorder->label = std::string(name).substr(std::string(name).rfind(' ') + 1);  // one word each
  }

  GetParam().end(world);
  // Scenes go in reverse order of loading, and each object is disabled before it is destroyed. The
  // update entries are dropped because only the cases that step a frame produce them.
  EXPECT_EQ(WithoutUpdates(log.Take()), "Turret.Disable Turret.Destroy Lamp.Disable Lamp.Destroy Thing.Disable Thing.Destroy");
  EXPECT_EQ(world.FindActiveObject("Lamp"), nullptr);
  EXPECT_EQ(world.FindActiveObject("Boot Thing"), nullptr);
  // After quitting no scene is loaded again, so the checks for a new Arena apply to the other
  // cases only. Its turret is a new object without the log, which is why it does not show in the
  // text above.
  if (!world.HasQuit()) {
    EXPECT_EQ(LoadedNames(world), std::vector<std::string>{"Arena"});
    EXPECT_NE(world.FindActiveObject("Turret"), nullptr) << "the freshly loaded Arena";
  }
}

// The two queued loads take effect in the step that follows them, while the immediate load and
// quitting have done their work on return. All four must give the same teardown.
INSTANTIATE_TEST_SUITE_P(
    Ends, AdditiveUnload,
    ::testing::Values(UnloadCase{{"ANormalLoad"},
                                 [](engine::World& w) {
                                   w.LoadScene("Arena");
                                   w.Step();
                                 }},
                      UnloadCase{{"ANormalAsyncLoad"},
                                 [](engine::World& w) {
                                   w.LoadSceneAsync("Arena");
                                   w.Step();
                                 }},
                      UnloadCase{{"AnImmediateLoad"}, [](engine::World& w) { w.LoadSceneImmediately("Arena"); }},
                      UnloadCase{{"Quitting"}, [](engine::World& w) { w.Quit(); }}),
    testsupport::CaseName());

struct RefusedCase : testsupport::NamedCase {
  const char* scene;
  bool operation;  // the load is taken (and fails when it happens)
  // An empty text means that no particular message is expected.
  const char* message;
};

class AdditiveRefused : public enginetest::FixtureWorldTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(AdditiveRefused, LoadsNothingAndSaysSo) {
  const RefusedCase& c = GetParam();
  ASSERT_TRUE(world.Boot());
  engine::LogCapture capture;
  auto operation = world.LoadSceneAdditiveAsync(c.scene);
  EXPECT_EQ(operation != nullptr, c.operation);
  // Two frames are enough for an accepted request to be carried out, so whatever it was going to
  // load would be there by now.
  world.Run(2);
  if (operation) {
    // A failed load still ends its operation, so code that waits for it is not left waiting
    // forever.
    EXPECT_TRUE(operation->IsDone());
  }
  EXPECT_EQ(LoadedNames(world), std::vector<std::string>{"Boot"});
  EXPECT_NE(world.FindActiveObject("Boot Thing"), nullptr);
  // Half is an object of the broken scene; none of the objects read before the failure may stay
  // behind.
  EXPECT_EQ(world.FindActiveObject("Half"), nullptr);
  if (*c.message != '\0') {
    EXPECT_TRUE(capture.Contains(c.message)) << c.message;
  }
}

// Only Broken yields an operation: its name is in the table and the trouble shows when its
// contents are read. The path that leads back to Arena is refused because names are looked up as
// written and not resolved as paths.
INSTANTIATE_TEST_SUITE_P(
    Names, AdditiveRefused,
    ::testing::Values(RefusedCase{{"Empty"}, "", false, ""},
                      RefusedCase{{"Unknown"}, "Atlantis", false, "there is no scene named 'Atlantis'"},
                      RefusedCase{{"OutsideTheScenesFolder"}, "../scenes/Arena", false, "there is no scene named '../scenes/Arena'"},
                      RefusedCase{{"Broken"}, "Broken", true, "scene 'Broken' was not loaded"}),
    testsupport::CaseName());

/// Loads asked for in one frame, in this order, and the scenes loaded once they are done.
struct OrderCase : testsupport::NamedCase {
  std::vector<std::string> requests;  // "+Name" additive, "~Name" normal async, "Name" at the end of the frame
  std::vector<std::string> loaded;
};

class AdditiveOrder : public enginetest::FixtureWorldTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(AdditiveOrder, LoadsOfOneFrameHappenInTheOrderOfTheFrame) {
  ASSERT_TRUE(world.Boot());
  // All requests are made before the single step below, so the result depends only on how that one
  // frame orders them.
  for (const std::string& request : GetParam().requests) {
    if (request[0] == '+') {
      ASSERT_NE(world.LoadSceneAdditiveAsync(request.substr(1)), nullptr);
    } else if (request[0] == '~') {
      ASSERT_NE(world.LoadSceneAsync(request.substr(1)), nullptr);
    } else {
      world.LoadScene(request);
    }
  }
  world.Step();
  EXPECT_EQ(LoadedNames(world), GetParam().loaded);
}

// A normal load removes what came before it, so Arena Lights is lost when added first and kept
// when added second. The plain load goes ahead of the queued ones even when asked for last: Arena
// replaces Boot, then the lights join it. Additive loads alone keep Boot.
INSTANTIATE_TEST_SUITE_P(
    Requests, AdditiveOrder,
    ::testing::Values(OrderCase{{"AdditiveThenNormal"}, {"+Arena Lights", "~Arena"}, {"Arena"}},
                      OrderCase{{"NormalThenAdditive"}, {"~Arena", "+Arena Lights"}, {"Arena", "Arena Lights"}},
                      OrderCase{{"EndOfFrameLoadComesFirst"}, {"+Arena Lights", "Arena"}, {"Arena", "Arena Lights"}},
                      OrderCase{{"TwoAdditiveInRequestOrder"}, {"+Arena Lights", "+Arena"}, {"Boot", "Arena Lights", "Arena"}}),
    testsupport::CaseName());

/// Asks for an additive load from the after-load callback, as a loading screen adding its
/// scenery would.
class AdditiveChainer : public engine::Component {
 public:
  std::string next;
  std::shared_ptr<engine::SceneLoadOperation> requested;

 protected:
  void OnSceneLoaded(const std::string&) override {
    // An additive load also ends in this callback, so the name is cleared as it is used; otherwise
    // the same scene would be added again every frame.
    if (!next.empty()) requested = GetWorld().LoadSceneAdditiveAsync(std::exchange(next, std::string()));
  }
};

TEST_F(SceneTest, AnAdditiveLoadAskedForWhileASceneLoadsCompletesInTheNextFrame) {
  ASSERT_TRUE(world.Boot());
  engine::SceneObject* keeper = world.FindActiveObject("Keeper");
  world.KeepAlive(keeper);
  auto* chainer = keeper->AddComponent<AdditiveChainer>();
  chainer->next = "Arena Lights";
  auto first = world.LoadSceneAsync("Arena");
  world.Step();
  ASSERT_TRUE(first->IsDone());
  ASSERT_NE(chainer->requested, nullptr);
  EXPECT_FALSE(chainer->requested->IsDone());
  // Arena has replaced Boot, but the lights asked for during that load are not part of this frame.
  EXPECT_EQ(LoadedNames(world), std::vector<std::string>{"Arena"});
  world.Step();
  EXPECT_TRUE(chainer->requested->IsDone());
  EXPECT_EQ(LoadedNames(world), (std::vector<std::string>{"Arena", "Arena Lights"}));
}

TEST(SceneTable, NamesThatCouldLeaveTheScenesFolderAreRefused) {
  testsupport::ScratchFolder folder("velmorra-scene-table");
  // Three of the five names lead out of the scenes folder. "Menus/Main" shows that a subfolder is
  // still allowed.
  enginetest::WriteDataFile(folder.Path(), "data/scenes/index.json", R"(["Boot", "../../outside", "Menus/../../../outside", "/tmp/outside", "Menus/Main"])");
  enginetest::WriteDataFile(folder.Path(), "data/scenes/Boot.json", R"([{"name":"Boot Thing"}])");
  enginetest::WriteDataFile(folder.Path(), "data/scenes/Menus/Main.json", R"([{"name":"Main Menu"}])");
  // Both relative names climb from data/scenes to exactly this file. It has to exist, so that the
  // refusal is shown to come from the name and not from a file that could not be opened.
  enginetest::WriteDataFile(folder.Path(), "outside.json", R"([{"name":"Intruder"}])");
  // Capturing starts before the world is built, because the table is read and its names are judged
  // during construction.
  engine::LogCapture capture;
  engine::World::Options options;
  options.dataFolder = folder.Path() / "data";
  engine::World world(std::move(options));
  engine::WorldScope scope(world);
  for (const char* name : {"'../../outside'", "'Menus/../../../outside'", "'/tmp/outside'"}) {
    EXPECT_TRUE(capture.Contains(std::string("scenes/index.json: ") + name + " is not a valid scene name")) << name;
  }
  // The refused names keep their build indices, so the later scenes keep theirs.
  EXPECT_EQ(world.SceneNames(), (std::vector<std::string>{"Boot", "", "", "", "Menus/Main"}));

  ASSERT_TRUE(world.Boot());
  // Asking by the refused name must fail as well, both at the end of the frame and asynchronously.
  world.LoadScene("../../outside");
  EXPECT_EQ(world.LoadSceneAsync("../../outside"), nullptr);
  world.Step();
  // Index 1 belongs to a refused name: the slot exists but holds no scene, so it is reported like
  // an index outside the table.
  world.LoadScene(1);
  world.Step();
  EXPECT_EQ(world.ActiveSceneName(), "Boot");
  EXPECT_EQ(world.FindActiveObject("Intruder"), nullptr);
  EXPECT_TRUE(capture.Contains("there is no scene with build index 1"));
  // "Menus/Main" is the fifth entry and still answers to index 4. Dropping the refused names would
  // have moved it to 1.
  world.LoadScene(4);
  world.Step();
  EXPECT_EQ(world.ActiveSceneName(), "Menus/Main");
}

TEST(SceneTable, ABootSceneWithARefusedNameDoesNotBoot) {
  testsupport::ScratchFolder folder("velmorra-boot-table");
  enginetest::WriteDataFile(folder.Path(), "data/scenes/index.json", R"(["../Boot"])");
  // "../Boot" leads from data/scenes to this file, so a world that followed the name would find a
  // scene to boot.
  enginetest::WriteDataFile(folder.Path(), "data/Boot.json", R"([{"name":"Intruder"}])");
  engine::LogCapture capture;
  engine::World::Options options;
  options.dataFolder = folder.Path() / "data";
  engine::World world(std::move(options));
  // Boot reports the failure through its result and loads nothing in place of the refused scene.
  EXPECT_FALSE(world.Boot());
  EXPECT_EQ(world.FindActiveObject("Intruder"), nullptr);
  EXPECT_TRUE(capture.Contains("build index 0 of scenes/index.json is not a valid scene name"));
}

}  // namespace
