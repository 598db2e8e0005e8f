/*
 * Resolves a bank name to one of its clips and applies stop, pause and resume to a set of
 * registered audio sources. GetAudioClip searches the child banks, then hands the match to the
 * ordinal or the random draw. The two halves share no state: the draws use the bank list and
 * lastIndex, while the source calls use only audioSources. Sources are held as weak references
 * that are tested before use, so one may be destroyed without being removed first.
 */
#include "app/AudioClipWrapper.h"

#include "foundation/SingletonUtility.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"

#include <algorithm>

namespace velmorra {

static engine::Registration<AudioClipContainer> containerRegistration("AudioClipContainer");
static engine::Registration<AudioClipWrapper> registration("AudioClipWrapper");

void AudioClipContainer::Reflect(engine::TypeBuilder<AudioClipContainer>& type) {
  type.Base<engine::Component>().Field("audioClips", &AudioClipContainer::audioClips);
}

void AudioClipWrapper::Reflect(engine::TypeBuilder<AudioClipWrapper>& type) { type.Base<engine::Component>(); }

AudioClipWrapper* AudioClipWrapper::MainWrapper() { return SingletonUtility::Shared<AudioClipWrapper>(AudioManagerPrefabName); }

void AudioClipWrapper::OnCreate() { GetWorld().KeepAlive(&GetSceneObject()); }

// Built on first use because the list needs the scene object; later calls return the same list.
ChildComponentList<AudioClipContainer>& AudioClipWrapper::AudioClips() {
  if (!audioClips) audioClips.emplace(&GetSceneObject(), false);
  return *audioClips;
}

engine::AudioClip AudioClipWrapper::GetAudioClip(std::string_view clipName, bool selectMultiClipsInOrder) {
  const AudioClipContainer* found = nullptr;
  for (AudioClipContainer* container : AudioClips()) {
    // The loop runs on after a match, which is what lets a later bank of the same name win.
    if (container != nullptr && container->Name() == clipName) found = container;
  }
  if (found == nullptr) return {};
  return selectMultiClipsInOrder ? GetOrdinalAudioClip(found) : GetRandomAudioClip(found);
}

engine::AudioClip AudioClipWrapper::GetOrdinalAudioClip(const AudioClipContainer* container) {
  // Returning here, before the position moves, means an empty bank does not advance the order for
  // the others.
  if (container == nullptr || container->AudioClips().empty()) return {};
  // One position for every bank: the first draw in order gives a bank's second clip.
  ++lastIndex;
  // Wraps at the end of the bank and also covers a switch to a shorter one. After index 3 in a
  // five-clip bank, a draw from a two-clip bank computes 4, which is out of range, and gives clip
  // 0.
  if (lastIndex < 0 || lastIndex >= static_cast<int>(container->AudioClips().size())) lastIndex = 0;
  return container->AudioClips()[static_cast<std::size_t>(lastIndex)];
}

engine::AudioClip AudioClipWrapper::GetRandomAudioClip(const AudioClipContainer* container) {
  if (container == nullptr || container->AudioClips().empty()) return {};
  const int count = static_cast<int>(container->AudioClips().size());
  const int index = GetWorld().GetRandom().Range(0, count);
  // The clamp keeps the index valid whatever Range returns: with three clips, a 3 would become 2.
  // It relies on the empty check above, since a count of 0 would give it an upper bound below the
  // lower one.
  return container->AudioClips()[static_cast<std::size_t>(std::clamp(index, 0, count - 1))];
}

void AudioClipWrapper::AddAudioSource(engine::AudioSource* source) {
  if (source == nullptr) return;
  // Keeps each live source in the set once, so a stop or pause reaches it a single time.
  if (std::ranges::find_if(audioSources, [source](const auto& s) { return s.Get() == source; }) != audioSources.end()) return;
  audioSources.emplace_back(source);
}

void AudioClipWrapper::RemoveAudioSource(engine::AudioSource* source) {
  // Also sweeps out references whose source is gone, so passing null just tidies the set.
  std::erase_if(audioSources, [source](const auto& s) { return !s || s.Get() == source; });
}

void AudioClipWrapper::StopAudioSources() {
  for (const auto& source : audioSources) {
    if (source) source->Stop();
  }
}

void AudioClipWrapper::PauseAudioSources() {
  for (const auto& source : audioSources) {
    if (source) source->Pause();
  }
}

void AudioClipWrapper::ResumeAudioSources() {
  for (const auto& source : audioSources) {
    if (source) source->UnPause();
  }
}

}  // namespace velmorra
