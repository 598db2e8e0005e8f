#pragma once
/// The sound banks: named containers of clips below one long-lived object, from which callers
/// draw a clip by bank name, at random or round-robin.

#include "foundation/ChildComponentList.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <optional>
#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
template <typename T>
class TypeBuilder;
}  // namespace engine

namespace velmorra {

/// One sound bank; its name is its object's name.
class AudioClipContainer : public engine::Component {
 public:
  const std::vector<engine::AudioClip>& AudioClips() const { return audioClips; }
  void SetAudioClips(std::vector<engine::AudioClip> value) { audioClips = std::move(value); }
  static void Reflect(engine::TypeBuilder<AudioClipContainer>& type);

 private:
  std::vector<engine::AudioClip> audioClips;
};

/// The bank registry ("Audio Clip Wrapper").
class AudioClipWrapper : public engine::Component {
 public:
  static constexpr std::string_view AudioManagerPrefabName = "Audio Clip Wrapper";

  /// The shared instance, found or created whenever none is alive.
  static AudioClipWrapper* MainWrapper();

  /// The banks below this object at any depth, by natural order of names.
  ChildComponentList<AudioClipContainer>& AudioClips();
  /// A clip of the bank named `clipName` (a later bank of the same name wins): the next one in
  /// order with `selectMultiClipsInOrder`, else one at random. None for an unknown or empty bank.
  engine::AudioClip GetAudioClip(std::string_view clipName, bool selectMultiClipsInOrder);
  engine::AudioClip GetOrdinalAudioClip(const AudioClipContainer* container);
  engine::AudioClip GetRandomAudioClip(const AudioClipContainer* container);

  /// The wrapper's own set of sources.
  void AddAudioSource(engine::AudioSource* source);
  void RemoveAudioSource(engine::AudioSource* source);
  void StopAudioSources();
  void PauseAudioSources();
  /// Plays again every source of the set that the pause stopped.
  void ResumeAudioSources();

  static void Reflect(engine::TypeBuilder<AudioClipWrapper>& type);

 protected:
  void OnCreate() override;

 private:
  std::optional<ChildComponentList<AudioClipContainer>> audioClips;
  std::vector<engine::Ref<engine::AudioSource>> audioSources;
  int lastIndex = 0;
};

}  // namespace velmorra
