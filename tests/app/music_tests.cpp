// Music and sounds: the scene table's music after each load, the player's volumes on every
// source, one-shots silent at an effects volume of 0, and presses within a tenth of a second
// gathered into one select sound. Asserted on the audio recording, which notes every play,
// stop and volume change with its source and time.

#include "tests/app/AppWorld.h"
#include "tests/support/NamedCase.h"

#include "app/AppController.h"
#include "app/AudioClipWrapper.h"
#include "app/ConsentController.h"
#include "app/MusicController.h"
#include "progression/Options.h"
#include "progression/OptionsController.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmorratest {
namespace {

using velmorra::MusicController;
using velmorra::SceneConfig;

// Must match the recording's source text exactly. With a wrong name Calls returns an empty list,
// which the tests that expect silence would accept.
constexpr const char* UISource = "Music Controller/UI Source";
constexpr const char* MusicSource = "Music Controller/Music Source";

class MusicTest : public ::testing::Test {
 protected:
  MusicTest() {
    device.World().GetPreferences().SetString(velmorra::ConsentController::ConsentKey, "False");
    // EXPECT and not ASSERT, since GoogleTest's fatal assertions return from the function and
    // cannot be used in a constructor.
    EXPECT_TRUE(device.BootInto("MainMenu"));
    music = MusicController::SharedController();
    options = &velmorra::OptionsController::SharedController()->Options();
  }
  engine::AudioSystem& Audio() { return engine::AudioSystem::Of(device.World()); }
  /// The recorded calls of one kind on one source, as "Kind 'clip'" or "Kind value".
  std::vector<std::string> Calls(const std::string& source, engine::AudioEvent::Kind kind) {
    std::vector<std::string> calls;
    for (const auto& event : Audio().Recording()) {
      // Events without a clip are shown by their value through to_string, so a value of 0.25 reads
      // 0.250000.
      if (event.source == source && event.kind == kind) calls.push_back(event.clip.Name().empty() ? std::to_string(event.value) : event.clip.Name());
    }
    return calls;
  }
  void SetVolumes(float master, float effects, float musicVolume, float ui) {
    // The setters run one after another, so a change is heard while the later volumes still have
    // their old values. Tests should judge the state after the last call.
    options->SetMasterVolume(master);
    options->SetSoundEffectsVolume(effects);
    options->SetMusicVolume(musicVolume);
    options->SetUIVolume(ui);
  }

  // Declared before the device, whose initialiser needs the path, and destroyed after it, so the
  // folder is there for the device's whole life.
  testsupport::ScratchFolder folder{"app"};
  AppDevice device{folder.Path()};
  MusicController* music = nullptr;
  velmorra::Options* options = nullptr;
};

TEST_F(MusicTest, TheMainMenuPlaysItsMusicAndTheBattleItsOwn) {
  // The recording has not been cleared since the boot, so this and the later checks compare the
  // whole history of plays. An unwanted restart would show as a second Menu Theme.
  EXPECT_EQ(Calls(MusicSource, engine::AudioEvent::Kind::Play), std::vector<std::string>{"Menu Theme"});
  velmorra::AppController::SharedController()->LoadScene(SceneConfig::Scenes::Consent);
  device.World().Step();
  EXPECT_EQ(Calls(MusicSource, engine::AudioEvent::Kind::Play), std::vector<std::string>{"Menu Theme"})
      << "a scene with the clip that plays lets it run on";
  velmorra::AppController::SharedController()->LoadScene(SceneConfig::Scenes::Play);
  device.World().Step();
  EXPECT_EQ(Calls(MusicSource, engine::AudioEvent::Kind::Play), (std::vector<std::string>{"Menu Theme", "Battle Theme"}));
}

// --- one-shots ------------------------------------------------------------------------------------

struct OneShotCase : testsupport::NamedCase {
  float master, effects, ui;
  bool plays;
};

class OneShots : public MusicTest, public ::testing::WithParamInterface<OneShotCase> {};

TEST_P(OneShots, PlayOnlyWhileTheEffectsVolumeIsNotZero) {
  const OneShotCase& c = GetParam();
  SetVolumes(c.master, c.effects, 1, c.ui);
  Audio().ClearRecording();
  music->PlayMenuCancelSFX();
  music->PlayBattleVictoryMusic();
  music->PlayBattleDefeatMusic();
  // The bank's name differs from its clip's: Level Up is asked for, and the recording shows Level
  // Up Chime.
  music->PlayOneShotSFX(velmorra::AudioClipWrapper::MainWrapper()->GetAudioClip("Level Up", false));
  const std::vector<std::string> expected =
      c.plays ? std::vector<std::string>{"Menu Cancel", "Victory Fanfare", "Defeat Lament", "Level Up Chime"} : std::vector<std::string>{};
  EXPECT_EQ(Calls(UISource, engine::AudioEvent::Kind::PlayOneShot), expected);
}

// The effects volume alone decides whether a call is made. With the interface or the master at 0
// the one-shots are still recorded, though they are not heard.
INSTANTIATE_TEST_SUITE_P(Volumes, OneShots,
                         ::testing::Values(OneShotCase{{"AllUp"}, 1, 1, 1, true}, OneShotCase{{"EffectsAtZero"}, 1, 0, 1, false},
                                           OneShotCase{{"EffectsAtZeroWhateverTheInterface"}, 1, 0, 0.8f, false},
                                           OneShotCase{{"InterfaceAtZeroStillPlaysMuted"}, 1, 1, 0, true},
                                           OneShotCase{{"MasterAtZeroStillPlaysMuted"}, 0, 1, 1, true}),
                         testsupport::CaseName());

// Covers two ways of having nothing to play: a lookup by a name no bank has, and an empty argument
// that never went through the wrapper.
TEST_F(MusicTest, AnUnknownOrEmptyBankPlaysNothing) {
  Audio().ClearRecording();
  music->PlayOneShotSFX(velmorra::AudioClipWrapper::MainWrapper()->GetAudioClip("No Such Bank", false));
  music->PlayOneShotSFX({});
  EXPECT_TRUE(Calls(UISource, engine::AudioEvent::Kind::PlayOneShot).empty());
}

// At 60 frames a second the second press comes 0.05 s after the first. Cancel is recorded at once
// while the select sound still waits, and ten more frames, about 0.17 s, are enough for that wait
// to end.
TEST_F(MusicTest, PressesWithinATenthOfASecondGiveOneSelectSoundAndCancelIsNeverDelayed) {
  Audio().ClearRecording();
  music->PlayMenuSelectSFX();
  device.World().Run(3);  // 0.05 s later
  music->PlayMenuSelectSFX();
  music->PlayMenuCancelSFX();
  EXPECT_EQ(Calls(UISource, engine::AudioEvent::Kind::PlayOneShot), std::vector<std::string>{"Menu Cancel"});
  device.World().Run(10);
  const auto played = Calls(UISource, engine::AudioEvent::Kind::PlayOneShot);
  // One cancel and one select make 2; a sound for each press would make 3. It is an ASSERT because
  // the next line reads the second element.
  ASSERT_EQ(played.size(), 2u) << "one select sound for both presses";
  // Either clip is accepted, as the select sound may come out as one or the other.
  EXPECT_TRUE(played[1] == "Menu Select" || played[1] == "Menu Select Soft") << played[1];
  music->PlayMenuSelectSFX();
  device.World().Run(10);
  EXPECT_EQ(Calls(UISource, engine::AudioEvent::Kind::PlayOneShot).size(), 3u) << "a later press sounds again";
}

// --- volumes --------------------------------------------------------------------------------------

TEST_F(MusicTest, MasterAtZeroSilencesSceneSourcesWithoutMutingThemButMutesTheInterface) {
  engine::SceneObject* object = device.World().CreateObject("Block Sounds");
  auto* source = object->AddComponent<engine::AudioSource>();
  // Added by hand because the object is made after the scene's load, when the controller has
  // already gathered its sources.
  music->AddAudioSource(source);
  SetVolumes(0, 1, 1, 1);
  EXPECT_EQ(source->Volume(), 0.0f);
  EXPECT_FALSE(source->Mute());
  EXPECT_TRUE(music->UISource()->Mute());
  // Master at 0 brought the volume to 0 but left the source unmuted; effects at 0 does mute it.
  SetVolumes(1, 0, 1, 1);
  EXPECT_TRUE(source->Mute()) << "the player's own effects volume mutes";
  // A scene source plays at master times effects, here 0.5 × 0.5 = 0.25, and raising the effects
  // volume again must also lift the mute.
  SetVolumes(0.5f, 0.5f, 1, 1);
  EXPECT_FLOAT_EQ(source->Volume(), 0.25f);
  EXPECT_FALSE(source->Mute());
}

TEST_F(MusicTest, MusicAtZeroWaitsWithTheClipAndStartsWhenTheVolumeRises) {
  SetVolumes(1, 1, 0, 1);
  EXPECT_TRUE(music->MusicSource()->Mute());
  // Stops the menu's music first, so that a playing source after the load could only come from the
  // battle's own start.
  music->StopMusic();
  Audio().ClearRecording();
  velmorra::AppController::SharedController()->LoadScene(SceneConfig::Scenes::Play);
  device.World().Step();
  EXPECT_EQ(music->MusicSource()->Clip().Name(), "Battle Theme");
  EXPECT_FALSE(music->MusicSource()->IsPlaying());
  // No step follows before the check: the change of volume itself must start the waiting clip.
  options->SetMusicVolume(0.6f);
  EXPECT_TRUE(music->MusicSource()->IsPlaying());
  // The recording was cleared before the load, so a single entry shows that the load set the clip
  // without playing it.
  EXPECT_EQ(Calls(MusicSource, engine::AudioEvent::Kind::Play), std::vector<std::string>{"Battle Theme"});
  EXPECT_FLOAT_EQ(music->MusicSource()->Volume(), 0.6f);
  EXPECT_FALSE(music->MusicSource()->Mute());
}

TEST_F(MusicTest, TheScenesSourcesAreFoundAfterEachLoadAndDroppedAtTheNext) {
  velmorra::AppController::SharedController()->LoadScene(SceneConfig::Scenes::Play);
  device.World().Step();
  const std::size_t inBattle = music->AudioSources().size();
  engine::SceneObject* object = device.World().CreateObject("Unit Sounds");
  music->AddAudioSource(object->AddComponent<engine::AudioSource>());
  EXPECT_EQ(music->AudioSources().size(), inBattle + 1);
  velmorra::AppController::SharedController()->LoadScene(SceneConfig::Scenes::MainMenu);
  device.World().Step();
  // The count is compared with the battle's before the extra source, so the check also relies on
  // the menu scene giving as many sources as the battle scene did.
  EXPECT_EQ(music->AudioSources().size(), inBattle) << "the battle's unit is gone with its scene";
  // The controller's own two sources must stay out of the list, since they follow the music and
  // interface volumes and not the effects volume.
  for (const auto& source : music->AudioSources()) {
    EXPECT_NE(source.Get(), music->MusicSource());
    EXPECT_NE(source.Get(), music->UISource());
  }
}

TEST_F(MusicTest, OnceDestroyedTheSharedControllerIsNotCreatedAgain) {
  device.World().Destroy(&music->GetSceneObject());
  device.World().Step();
  // Asked for before the check below, so that check also proves that the request itself created
  // nothing.
  EXPECT_EQ(MusicController::SharedController(), nullptr);
  EXPECT_FALSE(MusicController::IsSharedControllerCreated());
}

}  // namespace
}  // namespace velmorratest
