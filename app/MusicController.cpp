/*
 * Drives one music source and one interface source, and applies the options' volumes to them and
 * to the scene's other audio sources. On creation it applies the current music volume and then
 * subscribes to option changes; each scene load rebuilds the source list before the scene's music
 * is looked up. Volumes are read from the options whenever they are needed and are not cached
 * here. Menu, victory and defeat sounds take another path, from a named clip bank to a one-shot on
 * the interface source.
 */
#include "app/MusicController.h"

#include "app/AppController.h"
#include "app/AudioClipWrapper.h"
#include "foundation/SingletonUtility.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"

#include <algorithm>

namespace velmorra {

static engine::Registration<MusicController> registration("MusicController");

void MusicController::Reflect(engine::TypeBuilder<MusicController>& type) {
  type.Base<engine::Component>()
      .Field("menuSelectClipName", &MusicController::menuSelectClipName)
      .Field("menuCancelClipName", &MusicController::menuCancelClipName)
      .Field("battleVictoryClipName", &MusicController::battleVictoryClipName)
      .Field("battleDefeatClipName", &MusicController::battleDefeatClipName)
      .Field("musicSource", &MusicController::musicSource)
      .Field("uiSource", &MusicController::uiSource)
      .Method(std::string(PlaySelectSFXMethodName), &MusicController::PlaySelectSFX);
}

MusicController* MusicController::SharedController() { return SingletonUtility::Shared<MusicController>(SharedControllerPrefabName); }

bool MusicController::IsSharedControllerCreated() { return SingletonUtility::IsCreated<MusicController>(); }

void MusicController::OnCreate() {
  engine::World& world = GetWorld();
  world.KeepAlive(&GetSceneObject());
  // Placed in the boot scene, the controller is the shared one before anyone asks for it.
  auto& state = world.State<SingletonState<MusicController>>();
  if (!state.instance && !state.creating) state.instance = this;
  BattleServices::Of(world).music = static_cast<IBattleMusic*>(this);
  // Applied directly, so that the current levels hold before the first options change arrives.
  MusicSettingsChanged(SharedOptionsController());
  BeginListeningToOptionsEvents();
}

void MusicController::OnDestroy() {
  EndListeningToOptionsEvents();
  SingletonUtility::NoteDestroyed(*this);
}

void MusicController::OnSceneLoaded(const std::string& sceneName) {
  // The list is emptied first because FindAudioSources only appends; a source that survived the
  // scene change would otherwise be listed twice.
  RemoveAllAudioSources();
  FindAudioSources();
  PlayLevelMusic(sceneName);
}

// --- volumes --------------------------------------------------------------------------------------

void MusicController::MusicSettingsChanged(OptionsController* options) {
  VolumeLevels volumes;
  if (!ReadVolumeLevels(options, volumes)) return;
  engine::AudioSource* source = musicSource.Get();
  if (source == nullptr) return;
  // Master 0.5 and music 0.5 give 0.25. If either is 0 the product is 0 and the source is muted as
  // well.
  const float effective = volumes.master * volumes.music;
  source->SetVolume(effective);
  source->SetMute(effective == 0);
  // Starts a source that holds a clip but is not playing, which picks up a clip that PlayMusic set
  // while the music volume was 0.
  if (!source->IsPlaying() && source->Clip()) source->Play();
}

void MusicController::SoundEffectsSettingsChanged(OptionsController* options) {
  VolumeLevels volumes;
  if (!ReadVolumeLevels(options, volumes)) return;
  if (engine::AudioSource* source = uiSource.Get()) {
    const float effective = volumes.master * volumes.ui;
    source->SetVolume(effective);
    source->SetMute(effective == 0);
  }
  // Walks a copy, so the loop stays valid even if audioSources changes while the volumes are
  // applied.
  const auto sources = audioSources;
  for (const auto& source : sources) {
    if (source) SetAudioSource(source.Get());
  }
}

void MusicController::SetAudioSource(engine::AudioSource* source) {
  VolumeLevels volumes;
  if (source == nullptr || !ReadVolumeLevels(SharedOptionsController(), volumes)) return;
  // With master 0 and effects 0.8 the volume is 0 but the source is not muted; with effects 0 it
  // is muted at any master level.
  source->SetVolume(volumes.master * volumes.soundEffects);
  // Muted by the player's own effects volume, not by the master volume.
  source->SetMute(volumes.soundEffects == 0);
}

void MusicController::OptionsVolumeLevelsChanged(OptionsController& options) {
  MusicSettingsChanged(&options);
  SoundEffectsSettingsChanged(&options);
}

void MusicController::AddAudioSource(engine::AudioSource* source) {
  if (source == nullptr) return;
  audioSources.emplace_back(source);
  SetAudioSource(source);
}

void MusicController::RemoveAudioSource(engine::AudioSource* source) {
  if (source == nullptr) return;
  // Takes out the first match only, so a source added twice needs two removals.
  auto it = std::ranges::find_if(audioSources, [source](const auto& s) { return s.Get() == source; });
  if (it != audioSources.end()) audioSources.erase(it);
}

void MusicController::FindAudioSources() {
  for (engine::AudioSource* source : GetWorld().FindActiveComponents<engine::AudioSource>()) {
    // The controller's own two sources follow the music and ui volumes; listing them here would
    // overwrite those with the effects volume.
    if (source == musicSource.Get() || source == uiSource.Get()) continue;
    audioSources.emplace_back(source);
  }
  SoundEffectsSettingsChanged(SharedOptionsController());
}

// --- music ----------------------------------------------------------------------------------------

void MusicController::PlayLevelMusic(const std::string& sceneName) {
  AppController* app = AppController::SharedController();
  if (app == nullptr) return;
  const std::vector<SceneConfig> rows = app->SceneConfigs();
  for (const SceneConfig& row : rows) {
    // A scene without a row leaves the current music running.
    if (row.Name() == sceneName) PlayMusic(row.BackgroundMusic(), 0);
  }
}

void MusicController::PlayMusic(const engine::AudioClip& clip, float delay) {
  engine::AudioSource* source = musicSource.Get();
  if (delay < 0 || !clip || source == nullptr) return;
  // Music shared by two scenes runs on across the change instead of starting over.
  if (source->IsPlaying() && source->Clip() == clip) return;
  source->SetClip(clip);
  VolumeLevels volumes;
  // With the music at 0 the clip only waits; the next volume change starts it.
  if (ReadVolumeLevels(SharedOptionsController(), volumes) && volumes.music == 0) return;
  if (delay > 0) {
    source->PlayDelayed(delay);
  } else {
    source->Play();
  }
}

void MusicController::StopMusic() {
  if (engine::AudioSource* source = musicSource.Get()) source->Stop();
}

// --- one-shots ------------------------------------------------------------------------------------

void MusicController::PlayOneShotSFX(const engine::AudioClip& clip) {
  engine::AudioSource* source = uiSource.Get();
  if (!clip || source == nullptr) return;
  VolumeLevels volumes;
  if (ReadVolumeLevels(SharedOptionsController(), volumes) && volumes.soundEffects == 0) return;
  source->PlayOneShot(clip);
}

void MusicController::PlayMenuSelectSFX() {
  // A pending call means a select sound is already on its way. The delay counts from the first
  // press, so presses at 0, 0.04 and 0.08 s give one sound at about 0.1 s.
  if (GetWorld().HasPendingCall(*this, std::nullopt)) return;
  Invoke(std::string(PlaySelectSFXMethodName), SelectSoundDelay);
}

void MusicController::PlaySelectSFX() { PlayRandomClipOfBank(menuSelectClipName); }
void MusicController::PlayMenuCancelSFX() { PlayRandomClipOfBank(menuCancelClipName); }
// Victory and defeat play as one-shots on the interface source, so the clip set on the music
// source stays as it is, and the sound-effects volume decides whether they are heard.
void MusicController::PlayBattleVictoryMusic() { PlayRandomClipOfBank(battleVictoryClipName); }
void MusicController::PlayBattleDefeatMusic() { PlayRandomClipOfBank(battleDefeatClipName); }

void MusicController::PlayRandomClipOfBank(const std::string& bankName) {
  AudioClipWrapper* wrapper = AudioClipWrapper::MainWrapper();
  if (wrapper == nullptr) return;
  PlayOneShotSFX(wrapper->GetAudioClip(bankName, false));
}

}  // namespace velmorra
