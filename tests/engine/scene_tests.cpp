// Scenes: the boot scene, loads by name and build index, kept-alive objects, asynchronous loads.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/engine/FixtureData.h"
#include "tests/engine/TestComponents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using enginetest::CallLog;
using enginetest::Recorder;
using SceneTest = enginetest::FixtureWorldTest;

namespace {

TEST_F(SceneTest, BootLoadsBuildIndexZero) {
  ASSERT_TRUE(world.Boot());
  EXPECT_EQ(world.ActiveSceneName(), "Boot");
  EXPECT_EQ(world.ActiveScene()->BuildIndex(), 0);
  auto* thing = world.FindActiveObject("Boot Thing")->GetComponent<Recorder>();
  EXPECT_EQ(thing->target.Get(), world.FindActiveObject("Keeper"));
}

TEST_F(SceneTest, SwitchingScenesKeepsKeptAliveObjectsAndCallsThemBack) {
  ASSERT_TRUE(world.Boot());
  engine::SceneObject* keeper = world.FindActiveObject("Keeper");
  world.KeepAlive(keeper);
  keeper->GetComponent<Recorder>()->log = &log;
  auto* bootThing = world.FindActiveObject("Boot Thing")->GetComponent<Recorder>();
  bootThing->log = &log;
  world.Step();
  log.Take();

  world.LoadScene("Arena");
  EXPECT_EQ(world.ActiveSceneName(), "Boot");  // takes effect at the end of the frame
  world.Step();
  EXPECT_EQ(log.Take(), "Keeper.Update Boot Thing.Update Boot Thing.Disable Boot Thing.Destroy Keeper.Loaded(Arena)");
  EXPECT_EQ(world.ActiveSceneName(), "Arena");
  EXPECT_EQ(world.FindActiveObject("Boot Thing"), nullptr);
  EXPECT_EQ(world.FindActiveObject("Keeper"), keeper);

  // The placed template with its overrides, and a reference into it from another root.
  engine::SceneObject* turret = world.FindActiveObject("Turret");
  ASSERT_NE(turret, nullptr);
  EXPECT_EQ(turret->GetComponent<Recorder>()->number, 99);
  engine::SceneObject* gun = turret->FindChild("Gun");
  EXPECT_EQ(gun->GetComponent<Recorder>()->text, "overridden");
  EXPECT_EQ(turret->GetComponent<Recorder>()->target.Get(), gun);
  auto* arenaRoot = world.ActiveScene()->Roots().front().get();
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
  world.LoadScene(17);
  world.Step();
  EXPECT_EQ(world.ActiveSceneName(), "Arena");
  EXPECT_TRUE(capture.Contains("build index 17"));
}

TEST_F(SceneTest, UnloadingEndsEvenWhenEveryTeardownCreatesAnotherObject) {
  ASSERT_TRUE(world.Boot());
  std::function<void(Recorder&)> rebirth = [&](Recorder&) {
    world.CreateObject("Hydra")->AddComponent<Recorder>()->onDestroy = rebirth;
  };
  world.FindActiveObject("Boot Thing")->GetComponent<Recorder>()->onDestroy = rebirth;
  engine::LogCapture capture;
  world.LoadScene("Arena");
  world.Step();
  EXPECT_EQ(world.ActiveSceneName(), "Arena");
  EXPECT_TRUE(capture.Contains("objects kept being created while unloading a scene"));
  EXPECT_EQ(world.FindActiveObject("Hydra"), nullptr);
}

TEST_F(SceneTest, UnknownOrBrokenScenesLoadNothing) {
  ASSERT_TRUE(world.Boot());
  engine::LogCapture capture;
  world.LoadScene("");
  world.LoadScene("Atlantis");
  EXPECT_EQ(world.LoadSceneAsync("Atlantis"), nullptr);
  world.Step();
  EXPECT_EQ(world.ActiveSceneName(), "Boot");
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
  keeper->onUpdate = [&](Recorder& self) {
    self.onUpdate = nullptr;
    operation = world.LoadSceneAsync("Arena");
  };
  world.Step();
  ASSERT_NE(operation, nullptr);
  EXPECT_FALSE(operation->IsDone());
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
    if (!next.empty()) requested = GetWorld().LoadSceneAsync(std::exchange(next, std::string()));
  }
};

TEST_F(SceneTest, AnAsyncLoadAskedForWhileASceneLoadsCompletesInTheNextFrame) {
  ASSERT_TRUE(world.Boot());
  engine::SceneObject* keeper = world.FindActiveObject("Keeper");
  world.KeepAlive(keeper);
  auto* chainer = keeper->AddComponent<SceneChainer>();
  chainer->next = "Boot";
  auto first = world.LoadSceneAsync("Arena");
  world.Step();
  ASSERT_TRUE(first->IsDone());
  EXPECT_EQ(world.ActiveSceneName(), "Arena");
  ASSERT_NE(chainer->requested, nullptr);
  EXPECT_FALSE(chainer->requested->IsDone());
  world.Step();
  EXPECT_TRUE(chainer->requested->IsDone());
  EXPECT_EQ(world.ActiveSceneName(), "Boot");
}


TEST(SceneTable, NamesThatCouldLeaveTheScenesFolderAreRefused) {
  testsupport::ScratchFolder folder("velmorra-scene-table");
  enginetest::WriteDataFile(folder.Path(), "data/scenes/index.json", R"(["Boot", "../../outside", "Menus/../../../outside", "/tmp/outside", "Menus/Main"])");
  enginetest::WriteDataFile(folder.Path(), "data/scenes/Boot.json", R"([{"name":"Boot Thing"}])");
  enginetest::WriteDataFile(folder.Path(), "data/scenes/Menus/Main.json", R"([{"name":"Main Menu"}])");
  enginetest::WriteDataFile(folder.Path(), "outside.json", R"([{"name":"Intruder"}])");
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
  world.LoadScene("../../outside");
  EXPECT_EQ(world.LoadSceneAsync("../../outside"), nullptr);
  world.Step();
  world.LoadScene(1);
  world.Step();
  EXPECT_EQ(world.ActiveSceneName(), "Boot");
  EXPECT_EQ(world.FindActiveObject("Intruder"), nullptr);
  EXPECT_TRUE(capture.Contains("there is no scene with build index 1"));
  world.LoadScene(4);
  world.Step();
  EXPECT_EQ(world.ActiveSceneName(), "Menus/Main");
}

TEST(SceneTable, ABootSceneWithARefusedNameDoesNotBoot) {
  testsupport::ScratchFolder folder("velmorra-boot-table");
  enginetest::WriteDataFile(folder.Path(), "data/scenes/index.json", R"(["../Boot"])");
  enginetest::WriteDataFile(folder.Path(), "data/Boot.json", R"([{"name":"Intruder"}])");
  engine::LogCapture capture;
  engine::World::Options options;
  options.dataFolder = folder.Path() / "data";
  engine::World world(std::move(options));
  EXPECT_FALSE(world.Boot());
  EXPECT_EQ(world.FindActiveObject("Intruder"), nullptr);
  EXPECT_TRUE(capture.Contains("build index 0 of scenes/index.json is not a valid scene name"));
}

}  // namespace
