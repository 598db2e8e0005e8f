#pragma once
/// The game's music and menu sounds. It owns the background-music source and the source every
/// one-shot plays on, keeps the volume and mute state of the current scene's audio sources in
/// line with the player's options, plays the scene table's music after every scene load, and
/// plays menu, victory and defeat sounds. It is the battle's music service.

#include "battle/gameplay/BattleServices.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
template <typename T>
class TypeBuilder;
}  // namespace engine

namespace velmorra {

class OptionsController;

/// The four volumes of the options, as the music controller reads them.
struct VolumeLevels {
  float master = 1;
  float soundEffects = 1;
  float music = 1;
  float ui = 1;
};

/// The music controller ("Music Controller").
class MusicController : public engine::Component, public IBattleMusic {
 public:
  static constexpr std::string_view SharedControllerPrefabName = "Music Controller";
  /// The delayed call that plays the menu select sound.
  static constexpr std::string_view PlaySelectSFXMethodName = "PlaySelectSFX";
  /// How long presses are gathered into one select sound, in seconds of game time.
  static constexpr float SelectSoundDelay = 0.1f;

  /// The shared instance, created on first use; null once the shared instance was destroyed.
  static MusicController* SharedController();
  static bool IsSharedControllerCreated();

  const std::string& MenuSelectClipName() const { return menuSelectClipName; }
  const std::string& MenuCancelClipName() const { return menuCancelClipName; }
  const std::string& BattleVictoryClipName() const { return battleVictoryClipName; }
  const std::string& BattleDefeatClipName() const { return battleDefeatClipName; }
  engine::AudioSource* MusicSource() const { return musicSource.Get(); }
  void SetMusicSource(engine::AudioSource* value) { musicSource = value; }
  engine::AudioSource* UISource() const { return uiSource.Get(); }
  void SetUISource(engine::AudioSource* value) { uiSource = value; }
  /// The scene's registered sources.
  const std::vector<engine::Ref<engine::AudioSource>>& AudioSources() const { return audioSources; }

  /// One select sound 0.1 s later, however many presses come in between.
  void PlayMenuSelectSFX();
  void PlayMenuCancelSFX();
  void PlayBattleVictoryMusic() override;
  void PlayBattleDefeatMusic() override;
  void StopMusic() override;
  /// Plays `clip` once on the one-shot source; nothing while the sound-effects volume is 0.
  void PlayOneShotSFX(const engine::AudioClip& clip);
  /// Sets the music and starts it after `delay` unless the music volume is 0; nothing for a
  /// negative delay, no clip, or the clip already playing.
  void PlayMusic(const engine::AudioClip& clip, float delay = 0);

  void AddAudioSource(engine::AudioSource* source);
  void RemoveAudioSource(engine::AudioSource* source);

  void MusicSettingsChanged(OptionsController* options);
  void SoundEffectsSettingsChanged(OptionsController* options);
  void SetAudioSource(engine::AudioSource* source);
  void OptionsVolumeLevelsChanged(OptionsController& options);
  void RemoveAllAudioSources() { audioSources.clear(); }
  void FindAudioSources();
  void PlayLevelMusic(const std::string& sceneName);
  void PlaySelectSFX();

  static void Reflect(engine::TypeBuilder<MusicController>& type);

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnSceneLoaded(const std::string& sceneName) override;

 private:
  void PlayRandomClipOfBank(const std::string& bankName);
  void BeginListeningToOptionsEvents();
  void EndListeningToOptionsEvents();

  std::string menuSelectClipName;
  std::string menuCancelClipName;
  std::string battleVictoryClipName;
  std::string battleDefeatClipName;
  engine::Ref<engine::AudioSource> musicSource;
  engine::Ref<engine::AudioSource> uiSource;
  std::vector<engine::Ref<engine::AudioSource>> audioSources;
};

/// The options' volumes (reading them loads the options); null options give nothing.
bool ReadVolumeLevels(OptionsController* options, VolumeLevels& out);
/// The shared options controller, null when none can be had.
OptionsController* SharedOptionsController();

}  // namespace velmorra
