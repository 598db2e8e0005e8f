// The singleton loader: find or create, per-world caches, refusal after destruction, quitting.

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "foundation/SingletonUtility.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using velmorra::SingletonUtility;

// Creations of every test service in the running test (tests reset it).
int creations = 0;

// Has no destroy hook and so never reports its end to SingletonUtility. That is what allows it to
// be created again after its shared instance is gone.
class SingletonTestService : public engine::Component {
 public:
  // Serves both as the scene object's name and as the template's file name under
  // resources/Prefabs, so it has to agree with the files written in SetUpTestSuite.
  static constexpr std::string_view SharedName = "Test Service";
  static void Reflect(engine::TypeBuilder<SingletonTestService>& type) { type.Base<engine::Component>(); }
  static SingletonTestService* SharedService() { return SingletonUtility::Shared<SingletonTestService>(SharedName); }

 protected:
  // Counts each instance however it came about: placed in a scene, copied from a template or added
  // in code.
  void OnCreate() override { ++creations; }
};
// The "type" entries in the scene and template files refer to the class by this string. As a
// namespace-scope object it is constructed before the tests run.
engine::Registration<SingletonTestService> serviceRegistration("SingletonTestService");

// Refuses re-creation once its shared instance is gone.
class RefusingTestService : public engine::Component {
 public:
  static constexpr std::string_view SharedName = "Refusing Service";
  static void Reflect(engine::TypeBuilder<RefusingTestService>& type) { type.Base<engine::Component>(); }
  static RefusingTestService* SharedService() { return SingletonUtility::Shared<RefusingTestService>(SharedName); }

 protected:
  void OnCreate() override { ++creations; }
  // This call is the whole difference from SingletonTestService. NoteDestroyed is told which
  // instance is ending, so it can tell the shared one from a stray.
  void OnDestroy() override { SingletonUtility::NoteDestroyed(*this); }
};
engine::Registration<RefusingTestService> refusingRegistration("RefusingTestService");

// Asks for its own class while it is being created.
class HookedTestService : public engine::Component {
 public:
  static constexpr std::string_view SharedName = "Hooked Service";
  static void Reflect(engine::TypeBuilder<HookedTestService>& type) { type.Base<engine::Component>(); }
  static HookedTestService* SharedService() { return SingletonUtility::Shared<HookedTestService>(SharedName); }
  // Starts as the object itself, so a null found later proves that the hook ran and was given
  // null, not that the field was never set.
  HookedTestService* seenDuringCreation = this;
  std::string nameDuringCreation;

 protected:
  void OnCreate() override {
    ++creations;
    nameDuringCreation = Name();
    // Re-enters Shared while the outer call is still making this very object. If the inner call
    // were allowed to create, it would copy the template again, run this hook again and so on
    // without end.
    seenDuringCreation = SharedService();
  }
};
engine::Registration<HookedTestService> hookedRegistration("HookedTestService");

// Runs a callback from its destroy hook (a listener's teardown).
class SingletonTestListener : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<SingletonTestListener>& type) { type.Base<engine::Component>(); }
  // Assigned after the component exists, since a component made from a template has no callback.
  std::function<void()> onDestroy;

 protected:
  void OnDestroy() override {
    // Calling an empty std::function throws, and the copies made from the "Wrong Service" template
    // never get a callback.
    if (onDestroy) onDestroy();
  }
};
engine::Registration<SingletonTestListener> listenerRegistration("SingletonTestListener");

// Creates the parent folders itself, so callers may write in any order. The stream is a temporary
// and closes at the end of the statement, so the text is on disk before a world looks for it.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

class SingletonTest : public ::testing::Test {
 protected:
  // Worked out afresh on each call. The process id stays the same during a run, so writing,
  // reading and removing agree on the folder, while other runs get their own.
  static std::filesystem::path Data() {
    return std::filesystem::path(::testing::TempDir()) / ("velmorra_singleton_tests_" + std::to_string(::getpid()));
  }
  // Runs once before the first fixture object is built. That order matters because the fixture's
  // world member is given this folder during construction. SingletonQuitTest is a suite of its
  // own, so the files are written and removed again for it.
  static void SetUpTestSuite() {
    const auto data = Data();
    const auto prefab = [](const std::string& type) {
      // The template's own name differs from the singleton name: the copy is renamed.
      return R"({"name": "Template Root", "components": [{"type": ")" + type + R"("}]})";
    };
    WriteFile(data / "resources/Prefabs/Test Service.json", prefab("SingletonTestService"));
    WriteFile(data / "resources/Prefabs/Refusing Service.json", prefab("RefusingTestService"));
    WriteFile(data / "resources/Prefabs/Hooked Service.json", prefab("HookedTestService"));
    // A template that can be loaded but lacks SingletonTestService, for the case where an object
    // is made and still no service comes of it.
    WriteFile(data / "resources/Prefabs/Wrong Service.json", prefab("SingletonTestListener"));
    WriteFile(data / "scenes/index.json", R"(["Empty", "Placed", "Hidden"])");
    WriteFile(data / "scenes/Empty.json", R"({"objects": []})");
    WriteFile(data / "scenes/Placed.json",
              R"({"objects": [{"name": "Test Service", "components": [{"type": "SingletonTestService"}]}]})");
    // Same object as in Placed apart from being inactive, so any difference in outcome is due to
    // that flag.
    WriteFile(data / "scenes/Hidden.json",
              R"({"objects": [{"name": "Test Service", "active": false, "components": [{"type": "SingletonTestService"}]}]})");
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(Data()); }

  // Static because it is called from the initializer of the world member, before the fixture is
  // complete.
  static engine::World::Options Options() {
    engine::World::Options options;
    options.dataFolder = Data();
    return options;
  }

  // The counter is global and outlives each test's world, so without the reset the expected
  // numbers would depend on which tests ran earlier.
  void SetUp() override { creations = 0; }

  // Walks whole trees, not just the roots, and counts inactive objects as well. Each comparison
  // adds 0 or 1.
  int CountNamed(const std::string& name) {
    int count = 0;
    world.ForEachRoot([&](engine::SceneObject& root) {
      root.ForEachInTree([&](const engine::SceneObject& o) { count += o.Name() == name; });
    });
    return count;
  }

  // Must be declared before the scope. Members are destroyed in reverse order, so the scope ends
  // while the world it refers to still exists.
  engine::World world{Options()};
  engine::WorldScope scope{world};
};

TEST_F(SingletonTest, PlacedObjectIsTheServiceAndSurvivesSceneLoads) {
  ASSERT_TRUE(world.LoadSceneImmediately("Placed"));
  EXPECT_EQ(creations, 1);
  SingletonTestService* placed = world.FindActiveObject("Test Service")->GetComponent<SingletonTestService>();

  // The first request for the service in this test, so the object is found in the scene by name
  // and not taken from a cache.
  EXPECT_EQ(SingletonTestService::SharedService(), placed);
  EXPECT_EQ(creations, 1);  // nothing created
  // The load comes after the first access on purpose: what is shown is that an object already
  // taken up as the service outlives its scene.
  ASSERT_TRUE(world.LoadSceneImmediately("Empty"));
  EXPECT_TRUE(placed->IsAlive());
  EXPECT_EQ(SingletonTestService::SharedService(), placed);
}

TEST_F(SingletonTest, MissingObjectIsCreatedOnceFromItsTemplate) {
  ASSERT_TRUE(world.LoadSceneImmediately("Empty"));
  // IsCreated only asks. If it created the service itself, the check after the access would prove
  // nothing.
  EXPECT_FALSE(SingletonUtility::IsCreated<SingletonTestService>());
  SingletonTestService* service = SingletonTestService::SharedService();
  ASSERT_NE(service, nullptr);
  EXPECT_TRUE(SingletonUtility::IsCreated<SingletonTestService>());
  EXPECT_EQ(service->Name(), "Test Service");
  EXPECT_EQ(SingletonTestService::SharedService(), service);
  EXPECT_EQ(creations, 1);
  EXPECT_EQ(CountNamed("Test Service"), 1);
  // The copy was renamed, and the template has not been left in the world under its own name.
  EXPECT_EQ(CountNamed("Template Root"), 0);

  // The incoming object has the same name and component and would satisfy a lookup by name, so
  // only the remembered instance can keep the answer the same.
  ASSERT_TRUE(world.LoadSceneImmediately("Placed"));  // a scene with its own copy comes in
  EXPECT_TRUE(service->IsAlive());
  EXPECT_EQ(SingletonTestService::SharedService(), service);  // the cache wins
}

TEST_F(SingletonTest, InactiveObjectOfThatNameIsNotTheService) {
  ASSERT_TRUE(world.LoadSceneImmediately("Hidden"));
  SingletonTestService* service = SingletonTestService::SharedService();
  ASSERT_NE(service, nullptr);
  EXPECT_TRUE(service->GetSceneObject().ActiveInHierarchy());
  // One is the hidden object from the scene, the other the copy made from the template because the
  // hidden one was passed over.
  EXPECT_EQ(CountNamed("Test Service"), 2);
}

TEST_F(SingletonTest, FailuresYieldNullAndTheNextAccessTriesAgain) {
  engine::LogCapture capture;
  EXPECT_EQ(SingletonUtility::Shared<SingletonTestService>("Missing Service"), nullptr);
  EXPECT_EQ(SingletonUtility::Shared<SingletonTestService>("Missing Service"), nullptr);
  // One message for each of the two accesses. Had the first failure been remembered, the second
  // would have returned null without logging.
  EXPECT_EQ(capture.Count("singleton 'Missing Service': no object template"), 2);
  EXPECT_FALSE(SingletonUtility::IsCreated<SingletonTestService>());

  // A template without the component: the object exists, the accessor yields null and
  // afterwards finds that same object rather than making another.
  EXPECT_EQ(SingletonUtility::Shared<SingletonTestService>("Wrong Service"), nullptr);
  EXPECT_EQ(SingletonUtility::Shared<SingletonTestService>("Wrong Service"), nullptr);
  // Two accesses but one object: the second found the first one's object by name. Without that,
  // repeated access would fill the world with useless copies.
  EXPECT_EQ(CountNamed("Wrong Service"), 1);

  // After a failure, a working source is used at the next access.
  world.CreateObject("Missing Service")->AddComponent<SingletonTestService>();
  // There is still no template of this name; the object just added in code is enough, because the
  // lookup by name comes before any template.
  EXPECT_NE(SingletonUtility::Shared<SingletonTestService>("Missing Service"), nullptr);
}

TEST_F(SingletonTest, CreationHookAskingForItsOwnClassGetsNull) {
  HookedTestService* service = HookedTestService::SharedService();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->seenDuringCreation, nullptr);
  EXPECT_EQ(service->nameDuringCreation, "Template Root");  // renamed after its hooks ran
  // The request from inside the hook made no second instance, and the outer call went on to finish
  // and remember the one it had begun.
  EXPECT_EQ(creations, 1);
  EXPECT_EQ(CountNamed("Hooked Service"), 1);
  EXPECT_EQ(HookedTestService::SharedService(), service);
}

TEST_F(SingletonTest, RefusingClassStaysGoneAfterItsSharedInstanceIsDestroyed) {
  SingletonTestService* plain = SingletonTestService::SharedService();
  RefusingTestService* refusing = RefusingTestService::SharedService();
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(refusing, nullptr);
  world.Destroy(&plain->GetSceneObject());
  world.Destroy(&refusing->GetSceneObject());
  // The step stands between Destroy and the checks so that the destroy hooks, and with them
  // NoteDestroyed, have run by then.
  world.Step();

  EXPECT_EQ(RefusingTestService::SharedService(), nullptr);
  EXPECT_TRUE(SingletonUtility::IsCreationRefused<RefusingTestService>());
  EXPECT_EQ(CountNamed("Refusing Service"), 0);
  // Went through the same destruction as the refusing service, but nothing was noted for its
  // class, so the template is used once more.
  SingletonTestService* again = SingletonTestService::SharedService();  // created again
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(CountNamed("Test Service"), 1);
  EXPECT_FALSE(SingletonUtility::IsCreationRefused<SingletonTestService>());
}

TEST_F(SingletonTest, RefusalFollowsTheLastDestroyedInstance) {
  RefusingTestService* shared = RefusingTestService::SharedService();
  // Added after the shared instance is settled, so this one is a plain extra component. Its
  // destroy hook still calls NoteDestroyed.
  auto* stray = world.CreateObject("Stray")->AddComponent<RefusingTestService>();
  world.Destroy(&stray->GetSceneObject());
  world.Step();
  EXPECT_FALSE(SingletonUtility::IsCreationRefused<RefusingTestService>());  // not the shared one
  EXPECT_EQ(RefusingTestService::SharedService(), shared);

  world.Destroy(&shared->GetSceneObject());
  world.Step();
  EXPECT_EQ(RefusingTestService::SharedService(), nullptr);

  // Another instance going away clears the flag again, as the rule says.
  auto* late = world.CreateObject("Late")->AddComponent<RefusingTestService>();
  // Each report overwrites the flag with the answer to "was this the shared instance?". The shared
  // one set it to true; this one, never shared, sets it back to false, so the next access may
  // create again.
  world.Destroy(&late->GetSceneObject());
  world.Step();
  EXPECT_NE(RefusingTestService::SharedService(), nullptr);
}

// The fields are filled by position after the name. The count includes the creation made before
// quitting, so 1 means nothing was added during teardown.
struct QuitCase : testsupport::NamedCase {
  bool refusing;
  int creationsAfterQuit;
};

// SingletonTest already derives from the plain gtest base, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second copy of that base.
class SingletonQuitTest : public SingletonTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(SingletonQuitTest, TeardownAfterTheServiceAsksForItAgain) {
  const QuitCase& param = GetParam();
  // The return type is spelled out because the branches return pointers to different classes,
  // which a lambda cannot deduce.
  const auto access = [&]() -> engine::Component* {
    if (param.refusing) return RefusingTestService::SharedService();
    return SingletonTestService::SharedService();
  };
  // Kept-alive roots are torn down last first: the listener (older) goes after the service.
  auto* listener = world.CreateObject("Listener")->AddComponent<SingletonTestListener>();
  // Has to happen before the first access: the service must join the kept-alive roots after the
  // listener in order to be torn down before it.
  world.KeepAlive(&listener->GetSceneObject());
  ASSERT_NE(access(), nullptr);
  bool accessed = false;
  engine::Component* seen = listener;  // anything but null
  // Captures locals by reference, which works because Quit calls it while this test body is still
  // running.
  listener->onDestroy = [&] {
    accessed = true;
    seen = access();
  };

  world.Quit();
  EXPECT_TRUE(accessed);
  // The service is created once, then destroyed, then asked for by the listener. The refusing
  // class answers null and stays at 1; the other is made again, 1 + 1 = 2.
  EXPECT_EQ(creations, param.creationsAfterQuit);
  // For the class that is created again just the count is checked, not the pointer it returned
  // during teardown.
  if (param.refusing) {
    EXPECT_EQ(seen, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SingletonQuitTest,
                         ::testing::Values(QuitCase{"RefusedIsNotCreatedAgain", true, 1},
                                           QuitCase{"OthersAreCreatedAgain", false, 2}),
                         testsupport::CaseName());

TEST_F(SingletonTest, EachWorldHasItsOwnInstanceAndFlags) {
  // Uses the same data folder but is not current yet, so the calls that follow still work on the
  // fixture's world.
  engine::World other(Options());
  RefusingTestService* here = RefusingTestService::SharedService();
  world.Destroy(&here->GetSceneObject());
  world.Step();
  EXPECT_EQ(RefusingTestService::SharedService(), nullptr);

  // Makes the second world current for the rest of the test. Declared after it, the scope also
  // ends first, which gives the fixture's world its place back.
  engine::WorldScope otherScope(other);
  EXPECT_FALSE(SingletonUtility::IsCreated<RefusingTestService>());
  // The refusal noted in the first world does not carry over: the flag belongs to a world, not to
  // the class as a whole.
  RefusingTestService* there = RefusingTestService::SharedService();
  ASSERT_NE(there, nullptr);
  EXPECT_EQ(there->GetSceneObject().GetWorld(), &other);
}

// Uses TEST without the fixture, since the fixture would make a world current. The first assertion
// also shows that earlier fixtures left none behind.
TEST(SingletonWithoutWorld, YieldsNullAndCreatesNothing) {
  ASSERT_EQ(engine::World::Current(), nullptr);
  EXPECT_EQ(SingletonTestService::SharedService(), nullptr);
  // Called directly as well, so that the loader is shown to cope without a world on its own and
  // not just behind Shared.
  EXPECT_EQ(SingletonUtility::LoadSingleton<SingletonTestService>("Test Service"), nullptr);
  EXPECT_FALSE(SingletonUtility::IsCreated<SingletonTestService>());
}

}  // namespace
