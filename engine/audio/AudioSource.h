#pragma once
/// A source of sound on a scene object: it plays its clip (from the start, after a delay, or
/// looping), plays one-shots over it, and has a volume and a mute switch that act at once on
/// what it plays. Sound runs in real time (unscaled): a paused game still plays its music.
/// Disabling or destroying a source stops it.

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  const AudioClip& Clip() const { return clip; }
  /// The clip Play uses; what plays now goes on until it is stopped or played again.
  void SetClip(AudioClip value) { clip = std::move(value); }
  float Volume() const { return volume; }
  /// Takes a volume in [0, 1] (outside values are clamped; NaN is refused with a log line).
  void SetVolume(float value);
  bool Mute() const { return mute; }
  void SetMute(bool value);
  bool Loop() const { return loop; }
  void SetLoop(bool value) { loop = value; }

  /// Plays the clip from its start, replacing what the clip played before (one-shots go on).
  /// Nothing without a clip.
  void Play();
  /// Plays the clip after `delay` real seconds (a negative or NaN delay is none).
  void PlayDelayed(float delay);
  /// Plays a clip once over whatever plays, at `volumeScale` times this source's volume.
  void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
  /// Stops the clip and every one-shot.
  void Stop();
  /// Holds everything this source plays; UnPause goes on from there.
  void Pause();
  void UnPause();
  /// True while the clip plays, waits for its delay, or is paused; one-shots do not count.
  bool IsPlaying() const;

  static void Reflect(TypeBuilder<AudioSource>& type);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  AudioClip clip;
  float volume = 1.0f;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;
};

}  // namespace engine
