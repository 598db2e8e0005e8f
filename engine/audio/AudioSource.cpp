/*
 * Turns each call on a source into work for the world's AudioSystem: an entry in its recording
 * and, for playing, stopping and pausing, a change to the voices this source owns. Volume and mute
 * touch no voice, because Mix reads both from the source for every block. Voices are timed by the
 * unscaled clock, and enabling or disabling the source goes through the same calls.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

static Registration<AudioSource> audioSourceRegistration("AudioSource");

void AudioSource::Reflect(TypeBuilder<AudioSource>& type) {
  type.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("mute", &AudioSource::mute)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

void AudioSource::SetVolume(float value) {
  if (std::isnan(value)) {
    Log::Warning("audio source '{}' refused a volume that is not a number", GetSceneObject().Path());
    return;
  }
  value = std::clamp(value, 0.0f, 1.0f);
  // The comparison follows the clamp, so asking for 1.5 at volume 1 changes and records nothing.
  if (value == volume) return;
  volume = value;
  AudioSystem::Of(GetWorld()).Record(GetWorld(), AudioEvent::Kind::Volume, *this, {}, value);
}

void AudioSource::SetMute(bool value) {
  if (value == mute) return;
  mute = value;
  AudioSystem::Of(GetWorld()).Record(GetWorld(), AudioEvent::Kind::Mute, *this, {}, value ? 1.0f : 0.0f);
}

void AudioSource::Play() { PlayDelayed(0.0f); }

void AudioSource::PlayDelayed(float delay) {
  if (clip.IsNone() || !IsActiveAndEnabled()) return;
  // Written as a negation so that NaN, which fails every comparison, also becomes 0.
  if (!(delay > 0.0f) || !std::isfinite(delay)) delay = 0.0f;
  World& world = GetWorld();
  AudioSystem& audio = AudioSystem::Of(world);
  // The kind is chosen from the corrected delay: a call with -2 is recorded as Play with value 0.
  audio.Record(world, delay > 0.0f ? AudioEvent::Kind::PlayDelayed : AudioEvent::Kind::Play, *this, clip, delay);
  audio.StartVoice(world, *this, clip, world.Time().unscaledTime + delay, loop, false, 1.0f);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  if (oneShot.IsNone() || !IsActiveAndEnabled()) return;
  // There is no upper limit here: a scale of 2 doubles the gain.
  if (!std::isfinite(volumeScale) || volumeScale < 0.0f) volumeScale = 0.0f;
  World& world = GetWorld();
  AudioSystem& audio = AudioSystem::Of(world);
  audio.Record(world, AudioEvent::Kind::PlayOneShot, *this, oneShot, volumeScale);
  // One-shots ignore the loop field and leave the main voice in place.
  audio.StartVoice(world, *this, oneShot, world.Time().unscaledTime, false, true, volumeScale);
}

void AudioSource::Stop() {
  AudioSystem& audio = AudioSystem::Of(GetWorld());
  audio.Record(GetWorld(), AudioEvent::Kind::Stop, *this);
  audio.StopVoices(*this);
}

void AudioSource::Pause() {
  AudioSystem& audio = AudioSystem::Of(GetWorld());
  audio.Record(GetWorld(), AudioEvent::Kind::Pause, *this);
  audio.PauseVoices(*this, true, GetWorld().Time().unscaledTime);
}

void AudioSource::UnPause() {
  AudioSystem& audio = AudioSystem::Of(GetWorld());
  audio.Record(GetWorld(), AudioEvent::Kind::UnPause, *this);
  audio.PauseVoices(*this, false, GetWorld().Time().unscaledTime);
}

bool AudioSource::IsPlaying() const { return AudioSystem::Of(GetWorld()).HasMainVoice(GetWorld(), *this); }

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  // A source that goes away stops; only a source that played says so in the recording.
  if (IsPlaying()) {
    Stop();
  } else {
    // One-shots may still sound without a main voice; they are cut off here without a Stop entry.
    AudioSystem::Of(GetWorld()).StopVoices(*this);
  }
}

}  // namespace engine
