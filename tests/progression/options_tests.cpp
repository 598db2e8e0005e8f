// The volume options: the saved record byte for byte, what a stored text reads as (every way of
// tampering giving the defaults), the coalesced save in scaled time, the events, and the
// controller refusing to come back once its shared instance is gone.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"
#include "foundation/JSONObject.h"
#include "foundation/SingletonUtility.h"
#include "progression/Options.h"
#include "progression/OptionsController.h"
#include "progression/OptionsJSONAdapter.h"
#include "tests/support/BattleFromData.h"
#include "tests/support/CallLog.h"
#include "tests/support/Files.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using velmorra::JSONObject;
using velmorra::JSONObjectPtr;
using velmorra::Options;
using velmorra::OptionsController;
using velmorra::OptionsJSONAdapter;

// One run of the game on a profile whose preferences file lives in the test's own folder;
// a second GameRun on the same folder is the next start of the game.
class GameRun {
 public:
  // The initialisers run in the order in which the members are declared: the world needs the
  // file's path, and the scope needs the world.
  explicit GameRun(const std::filesystem::path& folder, float timeScale = 1.0f)
      : file_(folder / "preferences.json"), world_(MakeOptions(file_)), scope_(world_) {
    world_.SetTimeScale(timeScale);
  }

  engine::World& World() { return world_; }
  engine::Preferences& Preferences() { return world_.GetPreferences(); }
  // Reads the preferences held in memory, so a value here does not prove that the file was
  // written; it is empty when the key is absent.
  std::optional<std::string> Stored() { return Preferences().Find(OptionsController::OptionsPlayerPrefsKey); }
  const std::filesystem::path& File() const { return file_; }

  /// Every save renames a new file over the old one, so a new inode is a new write.
  ino_t FileIdentity() const {
    // The word struct is needed because stat is also the name of the function called below.
    struct stat info {};
    // 0 stands for "no file yet", so the first save also shows up as a change of identity.
    return ::stat(file_.c_str(), &info) == 0 ? info.st_ino : 0;
  }

 private:
  // Static because it runs in the initialiser list, before the world exists. Opening the
  // preferences from the file is what lets a second run see what the first one saved.
  static engine::World::Options MakeOptions(const std::filesystem::path& file) {
    engine::World::Options options;
    options.dataFolder = velmorratest::DataFolder();
    options.preferences = engine::Preferences::OpenFile(file);
    return options;
  }

  // Keep this order: construction follows it and destruction reverses it, so the scope ends before
  // its world does.
  std::filesystem::path file_;
  engine::World world_;
  engine::WorldScope scope_;
};

// A record text with the options record's hash closing it, as the game would write it.
std::string HashedRecord(engine::World& world, const std::string& members) {
  // The hash depends on the seed found in the world's data, so a world is needed to build a record
  // that it will accept.
  const OptionsJSONAdapter adapter(velmorra::OptionsRecordSeed(world));
  // Parsing and printing again gives the text the adapter itself would write, with the hash as the
  // last member.
  return adapter.AddHash(JSONObject::Parse(members))->Print();
}

// The order matters, because the tests fill this with bare numbers: master, effects, music,
// interface.
struct Volumes {
  float master, effects, music, ui;
};

// Compares for exact equality, with no tolerance, because the stored text must bring back the same
// float.
void ExpectVolumes(const Options& options, Volumes expected) {
  EXPECT_EQ(options.MasterVolume(), expected.master);
  EXPECT_EQ(options.SoundEffectsVolume(), expected.effects);
  EXPECT_EQ(options.MusicVolume(), expected.music);
  EXPECT_EQ(options.UIVolume(), expected.ui);
}

// What the controller's options hold when no valid record is read. An Options object created on
// its own starts with four zeros instead.
constexpr Volumes kDefaults{1.0f, 1.0f, 0.5f, 0.5f};

class OptionsTest : public ::testing::Test {
 protected:
  // The framework builds a new fixture for each test, so no test sees another's preferences. As a
  // member, the folder also outlives the runs created in a test's body.
  testsupport::ScratchFolder folder{"velmorra-options"};
};

// --- The saved record ------------------------------------------------------------------------

TEST_F(OptionsTest, TheSavedRecordIsTheFourVolumesInOrderClosedByItsHash) {
  GameRun run(folder.Path());
  OptionsController* controller = OptionsController::SharedController();
  ASSERT_NE(controller, nullptr);
  Options& options = controller->Options();
  options.SetMasterVolume(0.8f);
  options.SetSoundEffectsVolume(0.3f);
  options.SetMusicVolume(0.25f);
  options.SetUIVolume(1.0f);
  // Saving is delayed, so the frames have to run before the store is looked at.
  for (int frame = 0; frame < 10; ++frame) run.World().Step();

  // Key order, spelling and number format are all part of the stored format: 0.8f is written as
  // 0.8 and 1.0f as 1. The key "SoundsEffectVolume" differs from the setter's name and has to stay
  // as it is for stored records to be read.
  const std::string members = R"({"MasterVolume":0.8,"SoundsEffectVolume":0.3,"MusicVolume":0.25,"UIVolume":1})";
  ASSERT_TRUE(run.Stored());
  EXPECT_EQ(*run.Stored(), HashedRecord(run.World(), members));
  // The hash is pinned: records saved by earlier builds must keep reading.
  EXPECT_EQ(*run.Stored(), R"({"MasterVolume":0.8,"SoundsEffectVolume":0.3,"MusicVolume":0.25,"UIVolume":1,"hash":"590844085"})");
  // The store was saved to disk, not only changed in memory.
  EXPECT_NE(testsupport::ReadBytes(run.File()).find("SoundsEffectVolume"), std::string::npos);
}

TEST_F(OptionsTest, VolumesReadBackExactlyAtTheNextStart) {
  // These values strain the number format: a third has no finite decimal form and 1e-7 is very
  // small. The text needs enough digits to give back the identical float.
  const Volumes saved{0.1f, 1.0f / 3.0f, 1.0e-7f, 0.7f};
  {
    // The inner block ends this run before the next one begins, so the second controller can get
    // the values from the file alone.
    GameRun run(folder.Path());
    Options& options = OptionsController::SharedController()->Options();
    options.SetMasterVolume(saved.master);
    options.SetSoundEffectsVolume(saved.effects);
    options.SetMusicVolume(saved.music);
    options.SetUIVolume(saved.ui);
    for (int frame = 0; frame < 10; ++frame) run.World().Step();
  }
  GameRun next(folder.Path());
  ExpectVolumes(OptionsController::SharedController()->Options(), saved);
}

TEST_F(OptionsTest, VolumesOutsideZeroToOneAreKeptAsTheyAre) {
  {
    GameRun run(folder.Path());
    Options& options = OptionsController::SharedController()->Options();
    options.SetMasterVolume(2.0f);
    options.SetMusicVolume(-0.25f);
    // The actual level is the master volume times the music volume: 2 x -0.25 = -0.5. Nothing is
    // clamped, neither here nor in the stored record.
    EXPECT_EQ(OptionsController::SharedController()->MusicVolumeLevelActual(), -0.5f);
    for (int frame = 0; frame < 10; ++frame) run.World().Step();
  }
  GameRun next(folder.Path());
  // The effects and interface volumes were not touched, so they come back as their defaults, 1 and
  // 0.5.
  ExpectVolumes(OptionsController::SharedController()->Options(), {2.0f, 1.0f, -0.25f, 0.5f});
}

TEST(OptionsJSONAdapter, WithoutASeedNothingIsReadOrWritten) {
  const OptionsJSONAdapter seeded("92f51270-81e1-443e-86d5-d2f244c22c62");
  const OptionsJSONAdapter unseeded("");
  Options options;
  options.SetMasterVolume(0.5f);
  // The seeded adapter first writes a record and reads it back, so the nulls that follow are due
  // to the adapter without a seed and not to a bad record.
  const JSONObjectPtr record = seeded.GetRepresentation(&options);
  ASSERT_NE(record, nullptr);
  EXPECT_NE(seeded.GetModel(record), nullptr);
  EXPECT_EQ(unseeded.GetRepresentation(&options), nullptr);
  EXPECT_EQ(unseeded.GetModel(record), nullptr);
  // Even a record that went through this adapter's own AddHash is refused.
  EXPECT_EQ(unseeded.GetModel(unseeded.AddHash(JSONObject::Parse(R"({"MasterVolume":0.5})"))), nullptr);
  // Null input gives null back in both directions, even with a seed.
  EXPECT_EQ(seeded.GetRepresentation(nullptr), nullptr);
  EXPECT_EQ(seeded.GetModel(nullptr), nullptr);
}

// What a stored text reads as at start. `stored` builds the text in the run's world (null:
// nothing stored).
struct StoredCase : testsupport::NamedCase {
  // A function and not a plain text, because a valid hash can be computed only once the case's
  // world exists.
  std::function<std::optional<std::string>(engine::World&)> stored;
  Volumes expected;
};

// OptionsTest already derives from the framework's Test class, so the parameter comes from
// WithParamInterface; TestWithParam would bring in that base a second time.
class StoredRecordTest : public OptionsTest, public ::testing::WithParamInterface<StoredCase> {};

// Puts a text into the store, lets the controller read it, and checks three things in turn: the
// volumes it results in, that reading alone writes nothing, and that the next change stores a
// complete valid record.
TEST_P(StoredRecordTest, ReadsAsExpectedAndStaysUntilTheNextChange) {
  GameRun run(folder.Path());
  const std::optional<std::string> stored = GetParam().stored(run.World());
  // This has to happen before SharedController creates the controller, which reads the record at
  // its start.
  if (stored) run.Preferences().SetString(OptionsController::OptionsPlayerPrefsKey, *stored);

  OptionsController* controller = OptionsController::SharedController();
  ASSERT_NE(controller, nullptr);
  ExpectVolumes(controller->Options(), GetParam().expected);
  // Three times the frames that are enough for a save elsewhere in these tests, so a save started
  // by loading would have shown.
  for (int frame = 0; frame < 30; ++frame) run.World().Step();
  EXPECT_EQ(run.Stored(), stored);  // loading writes nothing, not even over a spoilt record

  // The next change replaces whatever was stored with a valid record.
  controller->Options().SetUIVolume(0.75f);
  for (int frame = 0; frame < 10; ++frame) run.World().Step();
  // The volumes that were read are carried over into the new record; the changed one alone
  // differs.
  Volumes expected = GetParam().expected;
  expected.ui = 0.75f;
  const OptionsJSONAdapter adapter(velmorra::OptionsRecordSeed(run.World()));
  ASSERT_TRUE(run.Stored());
  // GetModel returns null when the hash does not match, so a model here proves that the new record
  // is valid for this world's seed.
  const std::unique_ptr<Options> written = adapter.GetModel(JSONObject::Parse(*run.Stored()));
  ASSERT_NE(written, nullptr);
  ExpectVolumes(*written, expected);
}

// A std::string, because some cases cut and extend it with substr.
const std::string kValidMembers = R"({"MasterVolume":0.9,"SoundsEffectVolume":0.8,"MusicVolume":0.7,"UIVolume":0.6})";

// Two kinds of outcome: when the text is no object or its hash is missing, misplaced or wrong, the
// whole record is dropped and the four defaults apply. When the hash is right, the record is
// accepted, and a member that is absent, misspelt or not a number reads as 0, not as its default.
INSTANTIATE_TEST_SUITE_P(
    Options, StoredRecordTest,
    ::testing::Values(
        StoredCase{{"NothingStored"}, [](engine::World&) { return std::nullopt; }, kDefaults},
        StoredCase{{"ValidRecord"}, [](engine::World& w) { return HashedRecord(w, kValidMembers); }, {0.9f, 0.8f, 0.7f, 0.6f}},
        StoredCase{{"NotJson"}, [](engine::World&) { return "MasterVolume=0.2"; }, kDefaults},
        StoredCase{{"EmptyText"}, [](engine::World&) { return ""; }, kDefaults},
        StoredCase{{"NotAnObject"}, [](engine::World&) { return "[0.1,0.2,0.3,0.4]"; }, kDefaults},
        StoredCase{{"NoHash"}, [](engine::World&) { return kValidMembers; }, kDefaults},
        StoredCase{{"ValueEditedByHand"},
                   [](engine::World& w) {
                     // The first "0.9" is the master volume. The edit keeps the text well formed
                     // and the hash unchanged, so the hash no longer fits the members.
                     std::string text = HashedRecord(w, kValidMembers);
                     text.replace(text.find("0.9"), 3, "0.1");
                     return text;
                   },
                   kDefaults},
        StoredCase{{"HashMovedToTheFront"},
                   [](engine::World& w) {
                     // The correct digits are taken from a valid record and put in front;
                     // substr(1) drops the opening brace of the members. Members and hash are
                     // unaltered, so the hash's position alone makes the record unreadable.
                     const JSONObjectPtr record = JSONObject::Parse(HashedRecord(w, kValidMembers));
                     return R"({"hash":")" + *record->GetField("hash")->str + "\"," +
                            kValidMembers.substr(1);
                   },
                   kDefaults},
        StoredCase{{"WrittenWithAnotherSeed"},
                   [](engine::World&) {
                     const OptionsJSONAdapter other("00000000-0000-4000-8000-000000000000");
                     return other.AddHash(JSONObject::Parse(kValidMembers))->Print();
                   },
                   kDefaults},
        StoredCase{{"HashIsAnEmptyObject"},
                   [](engine::World&) { return kValidMembers.substr(0, kValidMembers.size() - 1) + R"(,"hash":{}})"; },
                   kDefaults},
        StoredCase{{"MissingMusicMemberReadsZero"},
                   [](engine::World& w) { return HashedRecord(w, R"({"MasterVolume":0.9,"SoundsEffectVolume":0.8,"UIVolume":0.6})"); },
                   {0.9f, 0.8f, 0.0f, 0.6f}},
        StoredCase{{"KeySpelledSoundEffectsVolumeReadsZero"},
                   [](engine::World& w) {
                     // The hash covers this spelling, so the record is accepted. The adapter looks
                     // for "SoundsEffectVolume", does not find it and gives 0 for the effects.
                     return HashedRecord(w, R"({"MasterVolume":0.9,"SoundEffectsVolume":0.8,"MusicVolume":0.7,"UIVolume":0.6})");
                   },
                   {0.9f, 0.0f, 0.7f, 0.6f}},
        StoredCase{{"TextMemberReadsZero"},
                   [](engine::World& w) {
                     // A text where a number belongs gives 0 for the master volume; the other
                     // three are still read.
                     return HashedRecord(w, R"({"MasterVolume":"loud","SoundsEffectVolume":0.8,"MusicVolume":0.7,"UIVolume":0.6})");
                   },
                   {0.0f, 0.8f, 0.7f, 0.6f}}),
    testsupport::CaseName());

// --- When the record is written --------------------------------------------------------------

TEST_F(OptionsTest, NothingIsWrittenAtStartNorAtExit) {
  {
    GameRun run(folder.Path());
    OptionsController* controller = OptionsController::SharedController();
    // The master volume is 1 by default, so each actual level equals its own volume.
    EXPECT_EQ(controller->MusicVolumeLevelActual(), 0.5f);
    EXPECT_EQ(controller->UIVolumeLevelActual(), 0.5f);
    EXPECT_EQ(controller->SoundEffectsVolumeLevelActual(), 1.0f);
    for (int frame = 0; frame < 30; ++frame) run.World().Step();
    EXPECT_FALSE(run.Stored());
    // A change made just before the game ends is lost: quitting saves nothing.
    controller->Options().SetMasterVolume(0.2f);
    // One frame is shorter than the save delay, so the save is still pending when the game quits.
    run.World().Step();
    run.World().Quit();
    EXPECT_FALSE(run.Stored());
  }
  // Opening the preferences and quitting must not leave a file behind either, not even an empty
  // one.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "preferences.json"));
}

// A burst of changes `apart` scaled seconds apart under a time scale ends in one write,
// 0.1 s of scaled time after the last change.
struct BurstCase : testsupport::NamedCase {
  float timeScale;
  int changes;
  // Scaled seconds between two changes; with 0 no frame is stepped between them.
  float apart;
};

class CoalescedSaveTest : public OptionsTest, public ::testing::WithParamInterface<BurstCase> {};

// Plays a burst of changes frame by frame, noting the scaled time of each frame in which the file
// was replaced, then checks how many writes there were, when they came and what was written.
TEST_P(CoalescedSaveTest, ABurstOfChangesEndsInOneWriteAfterTheLastChange) {
  const BurstCase& burst = GetParam();
  GameRun run(folder.Path(), burst.timeScale);
  OptionsController* controller = OptionsController::SharedController();
  Options& options = controller->Options();

  std::vector<double> writes;  // scaled time of the frame that wrote
  // 0 at this point, as the test's new folder holds no preferences file yet.
  ino_t identity = run.FileIdentity();
  const auto step = [&] {
    run.World().Step();
    // The check runs after each single frame, so the noted time is that of the frame that wrote,
    // and a write in the middle of the burst is not missed.
    if (run.FileIdentity() != identity) {
      identity = run.FileIdentity();
      writes.push_back(run.World().Time().time);
    }
  };
  double lastChange = 0;
  for (int change = 0; change < burst.changes; ++change) {
    // Each change sets a different value, so the stored one tells which change was saved.
    options.SetMusicVolume(0.05f * static_cast<float>(change));
    lastChange = run.World().Time().time;
    const double next = lastChange + burst.apart;
    while (run.World().Time().time + 1e-9 < next) step();
  }
  while (run.World().Time().time < lastChange + 0.3) step();

  // Each change has to restart the delay. Ten changes 0.05 s apart span 0.45 s; a delay counted
  // from the first change would run out after 0.1 s and cause a write in the middle.
  ASSERT_EQ(writes.size(), 1u);
  // The length of one frame in scaled time: at half speed, each step advances it by half the fixed
  // delta.
  const double frame = run.World().FixedDelta() * burst.timeScale;
  EXPECT_GE(writes[0], lastChange + OptionsController::SaveDelay - 1e-6);
  // The save runs in the first frame that reaches its due time, so it can come up to one frame
  // late; the small margin absorbs rounding.
  EXPECT_LE(writes[0], lastChange + OptionsController::SaveDelay + frame + 1e-6);
  // The one write holds the last value.
  const auto record = JSONObject::Parse(*run.Stored());
  // The same float expression as in the loop, so exact equality holds; for ten changes it is 0.05
  // x 9.
  EXPECT_EQ(record->GetField("MusicVolume")->f, 0.05f * static_cast<float>(burst.changes - 1));
}

// At a time scale of 0.001, 0.05 scaled seconds are 50 unscaled ones. A delay measured in unscaled
// time would run out between the changes and write more than once.
INSTANTIATE_TEST_SUITE_P(Options, CoalescedSaveTest,
                         ::testing::Values(BurstCase{{"TenChangesFiftyMillisecondsApart"}, 1.0f, 10, 0.05f},
                                           BurstCase{{"SliderDragEveryFrame"}, 1.0f, 40, 0.0f},
                                           BurstCase{{"HalfSpeedCountsScaledTime"}, 0.5f, 10, 0.05f},
                                           BurstCase{{"PauseMenuTimeScale"}, 0.001f, 3, 0.05f}),
                         testsupport::CaseName());

// Data without the hash seed setting: the options still work with their defaults, but no
// record is read, and none is written over the one stored (a record hashed with no seed would
// read as absent in every build).
TEST_F(OptionsTest, WithoutSeedsInTheDataTheStoredRecordIsLeftAlone) {
  // This data folder holds nothing but the controller's prefab, so the controller can be created
  // while the setting with the seeds is absent.
  const std::filesystem::path data = folder.Path() / "data";
  std::filesystem::create_directories(data / "resources/Prefabs");
  std::filesystem::copy_file(velmorratest::DataFolder() / "resources/Prefabs/Options Controller.json",
                             data / "resources/Prefabs/Options Controller.json");
  std::string stored;
  {
    GameRun run(folder.Path());
    // Hashed with the seed of the full data, so this record is valid there and would give 0.9,
    // 0.8, 0.7 and 0.6.
    stored = HashedRecord(run.World(), kValidMembers);
  }
  engine::World::Options options;
  options.dataFolder = data;
  options.preferences = engine::Preferences::InMemory();
  // Stored before the options move into the world; from then on the preferences are reached
  // through the world.
  options.preferences->SetString(OptionsController::OptionsPlayerPrefsKey, stored);
  engine::World world(std::move(options));
  engine::WorldScope scope(world);
  engine::LogCapture capture;

  OptionsController* controller = OptionsController::SharedController();
  ASSERT_NE(controller, nullptr);
  // The stored record is sound but cannot be checked without a seed, so its volumes are not used.
  ExpectVolumes(controller->Options(), kDefaults);
  // The missing setting must be named in the log, since otherwise the defaults would be the one
  // sign of it.
  EXPECT_TRUE(capture.Contains("Hash Seeds")) << capture.Text();
  controller->Options().SetMusicVolume(0.1f);
  for (int frame = 0; frame < 10; ++frame) world.Step();
  // The frames cover the moment at which the save falls due; the stored text must be the very same
  // afterwards, so the volumes are kept for data that has the seed again.
  EXPECT_EQ(world.GetPreferences().Find(OptionsController::OptionsPlayerPrefsKey), stored);
}

// --- Events ----------------------------------------------------------------------------------

struct SetterCase : testsupport::NamedCase {
  // Makes one change to the options; the test calls it twice, so it must give the same value each
  // time.
  std::function<void(Options&)> set;
  const char* expected;
};

// The handlers are public because the tests are derived classes and name them as
// &OptionsSetterTest::Master; C++ does not let a derived class form such a pointer to a protected
// member of its base.
class OptionsSetterTest : public ::testing::TestWithParam<SetterCase> {
 public:
  void Master(Options&) { log.Add("MasterVolumeChanged"); }
  void Effects(Options&) { log.Add("SoundEffectsVolumeChanged"); }
  void Music(Options&) { log.Add("MusicVolumeChanged"); }
  void Interface(Options&) { log.Add("UIVolumeChanged"); }
  void Changed(Options&) { log.Add("Changed"); }

 protected:
  testsupport::CallLog log;
};

TEST_P(OptionsSetterTest, RaisesItsOwnEventThenChangedEvenForTheSameValue) {
  Options options;
  // Options created without a controller start at zero, so 0.5 is a real change the first time and
  // a repeated value the second.
  ExpectVolumes(options, {0.0f, 0.0f, 0.0f, 0.0f});
  // All five events are listened to in every case, so an event raised for the wrong volume would
  // appear in the log as well.
  options.MasterVolumeChanged.Add(this, &OptionsSetterTest::Master);
  options.SoundEffectsVolumeChanged.Add(this, &OptionsSetterTest::Effects);
  options.MusicVolumeChanged.Add(this, &OptionsSetterTest::Music);
  options.UIVolumeChanged.Add(this, &OptionsSetterTest::Interface);
  options.Changed.Add(this, &OptionsSetterTest::Changed);
  GetParam().set(options);
  EXPECT_EQ(log.Take(), GetParam().expected);
  // The setters do not compare the new value with the old one: listeners are told again, and in
  // the same order.
  GetParam().set(options);  // the same value again
  EXPECT_EQ(log.Take(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Options, OptionsSetterTest,
    ::testing::Values(SetterCase{{"Master"}, [](Options& o) { o.SetMasterVolume(0.5f); }, "MasterVolumeChanged Changed"},
                      SetterCase{{"SoundEffects"}, [](Options& o) { o.SetSoundEffectsVolume(0.5f); }, "SoundEffectsVolumeChanged Changed"},
                      SetterCase{{"Music"}, [](Options& o) { o.SetMusicVolume(0.5f); }, "MusicVolumeChanged Changed"},
                      SetterCase{{"Interface"}, [](Options& o) { o.SetUIVolume(0.5f); }, "UIVolumeChanged Changed"},
                      SetterCase{{"FieldWrittenThenNotified"},
                                 [](Options& o) {
                                   // Writing the field raises nothing by itself. NotifyChange
                                   // raises the event it is given and then Changed, which leaves
                                   // the same log as the setter.
                                   o.musicVolume = 0.5f;
                                   o.NotifyChange(o.MusicVolumeChanged);
                                 },
                                 "MusicVolumeChanged Changed"}),
    testsupport::CaseName());

// Keeps the sender of each event, so a test can check both how often the event came and from which
// controller.
class OptionsListener {
 public:
  void Updated(OptionsController& controller) { updates.push_back(&controller); }
  std::vector<OptionsController*> updates;
};

TEST_F(OptionsTest, EveryChangeOfTheHeldOptionsIsRelayedAndSaved) {
  GameRun run(folder.Path());
  OptionsController* controller = OptionsController::SharedController();
  OptionsListener listener;
  controller->OptionsUpdated.Add(&listener, &OptionsListener::Updated);

  controller->Options().SetMasterVolume(1.0f);  // already 1: still a change
  EXPECT_EQ(listener.updates, std::vector<OptionsController*>{controller});
  // The pending save is looked up by the name of its method, so renaming HandleSave means changing
  // this text too.
  EXPECT_TRUE(controller->IsInvoking("HandleSave"));
  for (int frame = 0; frame < 10; ++frame) run.World().Step();
  EXPECT_TRUE(run.Stored());

  controller->Options().SetMasterVolume(0.5f);
  controller->Options().SetMusicVolume(0.5f);
  // Half the master volume times half the music volume gives 0.25.
  EXPECT_EQ(controller->MusicVolumeLevelActual(), 0.25f);
  // One event from the first change and one for each of the two since; events are relayed one by
  // one even though the saves are merged.
  EXPECT_EQ(listener.updates.size(), 3u);
  // The listener is destroyed before the run and its controller, so it is taken off the event
  // first.
  controller->OptionsUpdated.Remove(&listener, &OptionsListener::Updated);
}

TEST_F(OptionsTest, OtherOptionsObjectsAreIgnored) {
  GameRun run(folder.Path());
  OptionsController* controller = OptionsController::SharedController();
  OptionsListener listener;
  controller->OptionsUpdated.Add(&listener, &OptionsListener::Updated);

  Options stranger;
  // The controller's own handler is attached to a foreign object on purpose: the handler has to
  // compare the sender with the options it holds and ignore any other.
  stranger.Changed.Add(controller, &OptionsController::OptionsChanged);
  stranger.SetMasterVolume(0.1f);
  // The same handler called directly, to show that the check does not depend on how the call
  // arrives.
  controller->OptionsChanged(stranger);
  EXPECT_TRUE(listener.updates.empty());
  EXPECT_FALSE(controller->IsInvoking("HandleSave"));
  ExpectVolumes(controller->Options(), kDefaults);
  stranger.Changed.Remove(controller, &OptionsController::OptionsChanged);
  controller->OptionsUpdated.Remove(&listener, &OptionsListener::Updated);
}

// --- The singleton ---------------------------------------------------------------------------

TEST_F(OptionsTest, OneControllerFromItsTemplateThatRefusesToComeBackOnceDestroyed) {
  GameRun run(folder.Path());
  // Asking whether the instance exists must not create it; the call to SharedController does.
  EXPECT_FALSE(OptionsController::IsSharedCoordinatorCreated());
  OptionsController* controller = OptionsController::SharedController();
  ASSERT_NE(controller, nullptr);
  // The name is that of the prefab, which shows that the controller was built from its template.
  EXPECT_EQ(controller->Name(), "Options Controller");
  EXPECT_EQ(OptionsController::SharedController(), controller);
  EXPECT_TRUE(OptionsController::IsSharedCoordinatorCreated());

  // Another controller's end refuses nothing.
  OptionsController* extra = run.World().CreateObject("Extra")->AddComponent<OptionsController>();
  run.World().Destroy(&extra->GetSceneObject());
  // The step lets the requested destruction take place before the result is checked.
  run.World().Step();
  EXPECT_EQ(OptionsController::SharedController(), controller);

  // A change pending when the controller goes is not written, and nothing comes back.
  controller->Options().SetMasterVolume(0.3f);
  run.World().Destroy(&controller->GetSceneObject());
  run.World().Step();
  EXPECT_FALSE(OptionsController::IsSharedCoordinatorCreated());
  EXPECT_EQ(OptionsController::SharedController(), nullptr);
  // Asked twice, because the first refusal must not clear the state that causes it.
  EXPECT_EQ(OptionsController::SharedController(), nullptr);
  // Enough frames for the save to have fallen due, had it outlived its controller.
  for (int frame = 0; frame < 10; ++frame) run.World().Step();
  EXPECT_FALSE(run.Stored());
}

TEST_F(OptionsTest, QuittingCreatesNoController) {
  GameRun run(folder.Path());
  ASSERT_NE(OptionsController::SharedController(), nullptr);
  run.World().Quit();
  EXPECT_FALSE(OptionsController::IsSharedCoordinatorCreated());
  // Asking after the end must give null and not build a new controller in a world that is shutting
  // down.
  EXPECT_EQ(OptionsController::SharedController(), nullptr);
}

}  // namespace
