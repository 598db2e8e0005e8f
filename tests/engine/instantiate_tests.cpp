// Templates, instantiation, data files and scenes.

#include "engine/core/DataLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "tests/engine/TestComponents.h"

#include <gtest/gtest.h>

#include <utility>

using enginetest::CallLog;
using enginetest::Recorder;

namespace {

// Built from this source file's own path, so the fixtures do not have to be copied next to the
// test program, but the source tree must be present when the tests run.
std::filesystem::path FixtureData() { return std::filesystem::path(__FILE__).parent_path() / "fixtures" / "data"; }

engine::World::Options FixtureOptions() {
  engine::World::Options options;
  options.dataFolder = FixtureData();
  return options;
}

// Leaves the data folder at its default: the worlds made with it need a fixed seed and load no
// files.
engine::World::Options Seeded(std::uint64_t seed) {
  engine::World::Options options;
  options.seed = seed;
  return options;
}

struct TemplateTest : ::testing::Test {
  CallLog log;  // outlives the world, whose teardown still logs
  engine::World world{FixtureOptions()};
  // Makes world the current one for the test. Declared last, so it ends before the world it refers
  // to is destroyed.
  engine::WorldScope scope{world};
};

TEST_F(TemplateTest, TemplatesAreInertAndLoadedOnce) {
  const engine::SceneObject* first = world.GetResources().LoadTemplate("Prefabs/Turret");
  ASSERT_NE(first, nullptr);
  // The same address twice shows that the template is cached. Later tests rely on this when they
  // compare a template reference with the result of another LoadTemplate.
  EXPECT_EQ(world.GetResources().LoadTemplate("Prefabs/Turret"), first);
  EXPECT_TRUE(first->IsTemplate());
  EXPECT_FALSE(first->ActiveInHierarchy());
  // A template sits outside the running world: a search by name does not find it, and the frame
  // below does not update it.
  EXPECT_EQ(world.FindActiveObject("Turret Template"), nullptr);
  world.Step();
  EXPECT_EQ(first->GetComponent<Recorder>()->updates, 0);
}

TEST_F(TemplateTest, InstantiateCopiesFieldsAndRemapsInsideReferences) {
  const engine::SceneObject* original = world.GetResources().LoadTemplate("Prefabs/Turret");
  engine::SceneObject* outside = world.CreateObject("Outside");
  // A reference that leaves the tree must keep pointing at the original target.
  auto* gunTemplate = original->FindChild("Gun")->GetComponent<Recorder>();
  // LoadTemplate gives a const object, and the cast lets the test change the loaded template in
  // place before the copy is made. The change stays within this test, since the fixture builds a
  // new world each time.
  const_cast<Recorder*>(gunTemplate)->target = outside;
  const_cast<Recorder*>(gunTemplate)->updates = 5;  // not serialized: takes the constructor value

  engine::SceneObject* copy = world.Instantiate(*original);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "Turret Template");
  EXPECT_FALSE(copy->IsTemplate());
  auto* root = copy->GetComponent<Recorder>();
  auto* gun = copy->FindChild("Gun")->GetComponent<Recorder>();
  EXPECT_EQ(root->number, 1);
  // In the template these references point at the template's own Gun. In the copy they have to
  // point at the copy's Gun, otherwise a copy would act on the shared template. Lists are remapped
  // entry by entry, including the entry that names the root itself.
  EXPECT_EQ(root->target.Get(), copy->FindChild("Gun"));
  EXPECT_EQ(root->partner.Get(), gun);
  ASSERT_EQ(root->targets.size(), 2u);
  EXPECT_EQ(root->targets[0].Get(), copy);
  EXPECT_EQ(root->targets[1].Get(), copy->FindChild("Gun"));
  EXPECT_EQ(gun->text, "gun");
  EXPECT_FLOAT_EQ(gun->speed, 2.5f);
  EXPECT_EQ(gun->target.Get(), outside);
  EXPECT_EQ(gun->updates, 0);
  // Gun's own active flag is copied too, so a child that is switched off in the template starts
  // switched off in the copy.
  EXPECT_FALSE(copy->FindChild("Gun")->ActiveSelf());

  // Instantiating a component returns the copy's matching component.
  Recorder* second = world.Instantiate(*original->GetComponent<Recorder>());
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, root);
  // The second copy refers to its own Gun and not to the first copy's, so each instantiation has
  // to build its own mapping from originals to copies.
  EXPECT_EQ(second->partner.Get(), second->GetSceneObject().FindChild("Gun")->GetComponent<Recorder>());
}

TEST_F(TemplateTest, CreationAndEnableHooksRunBeforeInstantiateReturns) {
  // An inactive original, so that only the copy comes alive.
  engine::SceneObject* original = world.CreateObject("Spawner");
  original->SetActive(false);
  engine::SceneObject* part = world.CreateObject("Part", original);
  part->AddComponent<Recorder>();
  original->AddComponent<Recorder>();
  // The copy's creation hook re-enters instantiation, as a singleton made on first use does.
  engine::SceneObject* helperTemplate = world.CreateObject("Helper");
  helperTemplate->SetActive(false);
  helperTemplate->AddComponent<Recorder>();

  engine::SceneObject* copy = world.Instantiate(*original);
  // The inactive flag came along with the copy, so its hooks wait for this call. By the time it
  // returns, both parent and child are active and enabled.
  copy->SetActive(true);
  auto* root = copy->GetComponent<Recorder>();
  auto* copiedPart = copy->FindChild("Part")->GetComponent<Recorder>();
  EXPECT_TRUE(root->IsActiveAndEnabled());
  EXPECT_TRUE(copiedPart->IsActiveAndEnabled());

  int made = 0;
  engine::SceneObject* maker = world.CreateObject("Maker");
  maker->SetActive(false);
  // The hook is attached while Maker is inactive, because creation is held back until activation;
  // on an active object it would come too late.
  maker->AddComponent<Recorder>()->onCreate = [&](Recorder&) {
    world.Instantiate(*helperTemplate)->SetActive(true);
    ++made;
  };
  maker->SetActive(true);
  // Checked without a Step: the hook and its nested instantiation both finished inside SetActive.
  // Helper's original is inactive, so the search below can only find the copy.
  EXPECT_EQ(made, 1);
  EXPECT_NE(world.FindActiveObject("Helper"), nullptr);

  // Start hooks come in the next frame, after every creation hook of the batch.
  root->log = copiedPart->log = &log;
  world.Step();
  // The log was attached after activation, so creation and enable entries are missing from it. The
  // parent comes before its child, and both starts come before the first update.
  EXPECT_EQ(log.Take(), "Spawner.Start Part.Start Spawner.Update Part.Update");
}

TEST_F(TemplateTest, DataErrorsNameFileObjectAndField) {
  engine::DataLoader loader(world, world.GetResources());
  // The numeric cases guard against silent narrowing. 3000000000 is above 2147483647, the top of a
  // signed 32-bit integer; 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits; 1e300 and
  // -1e39 are beyond what a float can hold, about 3.4e38 either way.
  struct Case {
    const char* document;
    const char* expected;
  } cases[] = {
      {R"({"name":"A","components":[{"type":"Nope"}]})", "test.json: object '<root>': field 'components': unknown component type 'Nope'"},
      {R"({"name":"A","components":[{"type":"Recorder","nope":1}]})", "field 'Recorder.nope': the type 'Recorder' has no field 'nope'"},
      {R"({"name":"A","children":[{"name":"B","components":[{"type":"Recorder","target":{"ref":"Missing"}}]}]})",
       "test.json: object 'B': field 'Recorder.target': dangling reference to 'Missing'"},
      {R"({"name":"A","components":[{"type":"Recorder","number":"three"}]})", "field 'Recorder.number': expected a whole number"},
      {R"({"name":"A","components":[{"type":"Recorder","number":3000000000}]})", "expected a whole number within range"},
      // Past the signed 64-bit range the parser keeps the number unsigned; it must not wrap to -1.
      {R"({"name":"A","components":[{"type":"Recorder","number":18446744073709551615}]})", "expected a whole number within range"},
      {R"({"name":"A","transform":{"position":[1e300,0,0]}})", "field 'transform.position': number out of range"},
      {R"({"name":"A","transform":{"scale":{"x":-1e39}}})", "field 'transform.scale': number out of range"},
      {R"({"name":"A","components":[{"type":"Recorder","partner":{"ref":"","component":"Plain"}}]})", "has no component of the referenced type"},
      {R"({"name":"A","components":[{"type":"Recorder","target":{"template":"Prefabs/Ghost"}}]})", "no template at 'Prefabs/Ghost'"},
      {R"({"name":"A","components":[{"type":"Recorder","target":{"template":"../etc/passwd"}}]})", "no template at '../etc/passwd'"},
      {R"({"name":"A","components":[{"type":"Tuned","mood":7}]})", "field 'Tuned.mood': unknown value 7"},
      {R"({"name":"A","components":[{"type":"Tuned","mood":4294967297}]})", "field 'Tuned.mood': unknown value 4294967297"},
      {R"({"name":"A","colour":"red"})", "field 'colour': unknown key"},
      // The same field of one component twice in a file: the second list would replace the
      // storage the first one's references are still waiting to fill.
      {R"({"template":"Prefabs/Turret","components":[{"type":"Recorder","targets":[{"ref":""}]}],
           "overrides":[{"path":"","type":"Recorder","targets":[{"ref":""},{"ref":"Gun"},{"ref":"Gun"}]}]})",
       "field 'Recorder.targets': set twice in this file"},
      {R"({"components":[]})", "every object needs a name"},
      {R"({"name":"A",)", "not valid JSON"},
  };
  for (const auto& c : cases) {
    // A new capture for each document, so a message from an earlier case cannot satisfy a later
    // one.
    engine::LogCapture capture;
    EXPECT_EQ(loader.LoadTemplate(c.document, "test.json"), nullptr) << c.document;
    ASSERT_FALSE(loader.LastErrors().empty()) << c.document;
    // The expected text may be just a part of the message, but it has to be in the first error
    // reported, and the same text has to reach the log.
    EXPECT_NE(loader.LastErrors().front().find(c.expected), std::string::npos)
        << c.document << "\n  got: " << loader.LastErrors().front();
    EXPECT_TRUE(capture.Contains(c.expected));
  }
}

TEST_F(TemplateTest, ATemplateMayReferToItselfAndToOtherTemplates) {
  engine::DataLoader loader(world, world.GetResources());
  auto root = loader.LoadTemplate(R"({"name":"Holder","components":[{"type":"Recorder","target":{"template":"Prefabs/Turret"},
                                      "partner":{"template":"Prefabs/Turret"}}]})",
                                  "holder.json");
  ASSERT_NE(root, nullptr);
  auto* r = root->GetComponent<Recorder>();
  // A template reference resolves to the shared template itself and not to a copy, so the
  // addresses match. A field of component type takes the matching component on that template.
  EXPECT_EQ(r->target.Get(), world.GetResources().LoadTemplate("Prefabs/Turret"));
  EXPECT_EQ(r->partner.Get(), world.GetResources().LoadTemplate("Prefabs/Turret")->GetComponent<Recorder>());
}

TEST_F(TemplateTest, ATemplateThatPlacesItselfIsAnErrorNotAnEndlessRecursion) {
  engine::LogCapture capture;
  // The load has to stop and give null. Without a check for templates that are still being loaded,
  // each placement would start the same load again until the stack ran out.
  EXPECT_EQ(world.GetResources().LoadTemplate("Prefabs/Self Placing"), nullptr);
  EXPECT_EQ(world.GetResources().LoadTemplate("Prefabs/Cycle A"), nullptr);
  EXPECT_TRUE(capture.Contains("'Prefabs/Self Placing' places itself"));
  EXPECT_TRUE(capture.Contains("'Prefabs/Cycle A' places itself"));
  // A field that refers to its own template is no placement and still resolves.
  const engine::SceneObject* selfReferring = world.GetResources().LoadTemplate("Prefabs/Self Referring");
  ASSERT_NE(selfReferring, nullptr);
  EXPECT_EQ(selfReferring->GetComponent<Recorder>()->target.Get(), selfReferring);
}

TEST_F(TemplateTest, StructsEnumsAndListsOfStructsLoadAndCopy) {
  engine::DataLoader loader(world, world.GetResources());
  auto root = loader.LoadTemplate(R"({"name":"Tuned Thing","components":[{"type":"Tuned","mood":"Sleepy","tint":"#ff000080",
      "tuning":{"amount":2.5,"mood":"Angry","steps":[1,2,3],"anchor":{"ref":"Anchor"}},
      "levels":[{"amount":1},{"amount":2,"anchor":{"ref":""}}]}],
      "children":[{"name":"Anchor"}]})",
                                  "tuned.json");
  ASSERT_NE(root, nullptr) << (loader.LastErrors().empty() ? "" : loader.LastErrors().front());
  auto* tuned = root->GetComponent<enginetest::Tuned>();
  EXPECT_EQ(tuned->mood, enginetest::Mood::Sleepy);
  // The last two digits of the colour are its alpha: 80 in hexadecimal is 128, so the value is 128
  // / 255, about 0.502.
  EXPECT_NEAR(tuned->tint.a, 128.0f / 255.0f, 1e-3);
  EXPECT_FLOAT_EQ(tuned->tuning.amount, 2.5f);
  EXPECT_EQ(tuned->tuning.mood, enginetest::Mood::Angry);
  EXPECT_EQ(tuned->tuning.steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(tuned->tuning.anchor.Get(), root->FindChild("Anchor"));
  // The restore hook of the nested struct ran once for the load. The counters are read again after
  // the copy, to show that the original is not restored a second time nor the copy restored twice.
  EXPECT_EQ(tuned->tuning.restored, 1);
  EXPECT_TRUE(tuned->tuning.anchorSeenOnRestore);  // restore hooks run after references resolve
  ASSERT_EQ(tuned->levels.size(), 2u);
  EXPECT_EQ(tuned->levels[1].anchor.Get(), root.get());

  // Copying stores the original's structs and restores them in the copy, which is why the counters
  // differ: the original ends with stored at 1, the copy with restored at 1 and stored at 0.
  engine::SceneObject* copy = world.Instantiate(*root);
  auto* copied = copy->GetComponent<enginetest::Tuned>();
  EXPECT_EQ(copied->tuning.steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(copied->tuning.anchor.Get(), copy->FindChild("Anchor"));  // remapped inside the copy
  EXPECT_EQ(copied->levels[1].anchor.Get(), copy);
  EXPECT_EQ(tuned->tuning.stored, 1);      // the original was stored once for the copy
  EXPECT_EQ(copied->tuning.restored, 1);   // and the copy restored once
  EXPECT_EQ(copied->tuning.stored, 0);

  engine::LogCapture capture;
  EXPECT_EQ(loader.LoadTemplate(R"({"name":"X","components":[{"type":"Tuned","mood":"Furious"}]})", "bad.json"), nullptr);
  EXPECT_TRUE(capture.Contains("bad.json: object '<root>': field 'Tuned.mood': unknown value \"Furious\""));
  // An unknown key inside a nested struct is reported with its full path, Tuned.tuning.amont, so
  // that the mistake can be found in the data.
  EXPECT_EQ(loader.LoadTemplate(R"({"name":"X","components":[{"type":"Tuned","tuning":{"amont":1}}]})", "typo.json"), nullptr);
  EXPECT_TRUE(capture.Contains("typo.json: object '<root>': field 'Tuned.tuning.amont': unknown field"));
}

TEST_F(TemplateTest, TextAssetsAndUnsafePaths) {
  EXPECT_EQ(world.GetResources().LoadText("Texts/greeting"), std::optional<std::string>("hello\n"));
  engine::LogCapture capture;
  EXPECT_EQ(world.GetResources().LoadText("../scenes/index.json"), std::nullopt);
  EXPECT_EQ(world.GetResources().LoadTemplate("/etc/passwd"), nullptr);
  // This path would lead back to a template that loads under its plain name, yet it is refused:
  // the path is judged as written and not simplified first.
  EXPECT_EQ(world.GetResources().LoadTemplate("Prefabs/../Prefabs/Turret"), nullptr);
  EXPECT_TRUE(capture.Contains("not a valid resource path"));
}

// Keeps the member order of TemplateTest: log is destroyed last, because objects may still write
// to it while the world is torn down.
struct SceneTest : ::testing::Test {
  CallLog log;
  engine::World world{FixtureOptions()};
  engine::WorldScope scope{world};
};

TEST_F(SceneTest, BootLoadsBuildIndexZero) {
  ASSERT_TRUE(world.Boot());
  EXPECT_EQ(world.ActiveSceneName(), "Boot");
  EXPECT_EQ(world.ActiveScene()->BuildIndex(), 0);
  auto* thing = world.FindActiveObject("Boot Thing")->GetComponent<Recorder>();
  // By the time Boot returns, a reference from one object of the scene to another is already
  // resolved.
  EXPECT_EQ(thing->target.Get(), world.FindActiveObject("Keeper"));
}

TEST_F(SceneTest, SwitchingScenesKeepsKeptAliveObjectsAndCallsThemBack) {
  ASSERT_TRUE(world.Boot());
  engine::SceneObject* keeper = world.FindActiveObject("Keeper");
  world.KeepAlive(keeper);
  keeper->GetComponent<Recorder>()->log = &log;
  auto* bootThing = world.FindActiveObject("Boot Thing")->GetComponent<Recorder>();
  bootThing->log = &log;
  // Runs the first frame and drops its log, so that start entries do not mix with those of the
  // scene switch.
  world.Step();
  log.Take();

  world.LoadScene("Arena");
  EXPECT_EQ(world.ActiveSceneName(), "Boot");  // takes effect at the end of the frame
  world.Step();
  // The old scene gets its full last frame before the switch. Then its object is disabled and
  // destroyed, and only after that does the kept object hear that Arena is loaded.
  EXPECT_EQ(log.Take(), "Keeper.Update Boot Thing.Update Boot Thing.Disable Boot Thing.Destroy Keeper.Loaded(Arena)");
  EXPECT_EQ(world.ActiveSceneName(), "Arena");
  EXPECT_EQ(world.FindActiveObject("Boot Thing"), nullptr);
  // The same address as before: the kept object is carried over, not made again.
  EXPECT_EQ(world.FindActiveObject("Keeper"), keeper);

  // The placed template with its overrides, and a reference into it from another root.
  engine::SceneObject* turret = world.FindActiveObject("Turret");
  ASSERT_NE(turret, nullptr);
  // The template holds 1 and the scene's override 99. Overrides change the placed copy, while
  // inner references such as target still point inside that copy.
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
  // No scene has this index. The failure is logged and the scene in place stays active, so a wrong
  // index does not leave an empty world.
  world.LoadScene(17);
  world.Step();
  EXPECT_EQ(world.ActiveSceneName(), "Arena");
  EXPECT_TRUE(capture.Contains("build index 17"));
}

TEST_F(SceneTest, UnloadingEndsEvenWhenEveryTeardownCreatesAnotherObject) {
  ASSERT_TRUE(world.Boot());
  // Each Hydra carries the same hook, so destroying one makes the next. Unloading by repeating
  // until nothing is left would not end; the engine has to give up at some point, report it and
  // still finish the switch.
  std::function<void(Recorder&)> rebirth = [&](Recorder&) {
    world.CreateObject("Hydra")->AddComponent<Recorder>()->onDestroy = rebirth;
  };
  // Boot Thing starts the chain: its destruction during the switch creates the first Hydra.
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
  // An unknown name is answered at once with null instead of an operation, so a caller must check
  // the result before asking for its progress.
  EXPECT_EQ(world.LoadSceneAsync("Atlantis"), nullptr);
  world.Step();
  EXPECT_EQ(world.ActiveSceneName(), "Boot");
  world.LoadScene("Broken");
  world.Step();
  EXPECT_EQ(world.ActiveSceneName(), "Boot");
  // Broken is found but its data fails to load. Boot Thing is still there afterwards, so the old
  // scene may be torn down only once the new one has loaded without errors.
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
  // The request is made from an update in the middle of this frame and is not finished in it:
  // progress is above zero, but the old scene is still active. The next Step completes it.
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
    // The exchange empties next before the request goes out, so the callback for the second scene
    // finds nothing to ask for and the chain ends after one link.
    if (!next.empty()) requested = GetWorld().LoadSceneAsync(std::exchange(next, std::string()));
  }
};

TEST_F(SceneTest, AnAsyncLoadAskedForWhileASceneLoadsCompletesInTheNextFrame) {
  ASSERT_TRUE(world.Boot());
  engine::SceneObject* keeper = world.FindActiveObject("Keeper");
  world.KeepAlive(keeper);
  // The chainer sits on the kept object because it has to survive the switch in order to hear the
  // callback.
  auto* chainer = keeper->AddComponent<SceneChainer>();
  chainer->next = "Boot";
  auto first = world.LoadSceneAsync("Arena");
  // The first load was asked for before the frame, so this Step completes it. The request made in
  // its callback comes too late for the same frame and needs the next Step, which keeps a chain of
  // scenes from running through within one frame.
  world.Step();
  ASSERT_TRUE(first->IsDone());
  EXPECT_EQ(world.ActiveSceneName(), "Arena");
  ASSERT_NE(chainer->requested, nullptr);
  EXPECT_FALSE(chainer->requested->IsDone());
  world.Step();
  EXPECT_TRUE(chainer->requested->IsDone());
  EXPECT_EQ(world.ActiveSceneName(), "Boot");
}

TEST(Worlds, TwoWorldsRunSideBySide) {
  engine::World first(Seeded(7));
  // Has the same seed as first, so both must draw the same first number, each from its own
  // generator.
  engine::World second(Seeded(7));
  {
    engine::WorldScope scope(first);
    first.CreateObject("Only In First");
    EXPECT_EQ(engine::World::Current(), &first);
  }
  EXPECT_EQ(second.FindActiveObject("Only In First"), nullptr);
  EXPECT_NE(first.FindActiveObject("Only In First"), nullptr);
  EXPECT_EQ(first.GetRandom().NextUInt(), second.GetRandom().NextUInt());
  // State keeps a separate value in each world: writing 3 in the first leaves the second at its
  // initial 0.
  first.State<int>() = 3;
  EXPECT_EQ(second.State<int>(), 0);
  // The scope ended with its block, so no world is current any more, although both still exist:
  // creating a world does not make it current.
  EXPECT_EQ(engine::World::Current(), nullptr);
}

}  // namespace
