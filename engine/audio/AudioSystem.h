#pragma once
/// The sound of one world: what every audio source plays (its voices), mixed into samples for
/// a backend that has speakers, and a recording of every play, stop, pause and volume change
/// with the source, the clip and the time, so tests can assert on sound without hearing it.
/// Times are the world's unscaled time: sound runs in real time.

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine {

class AudioSource;
class World;

/// One recorded call on an audio source.
struct AudioEvent {
  enum class Kind { Play, PlayDelayed, PlayOneShot, Stop, Pause, UnPause, Volume, Mute };
  Kind kind = Kind::Play;
  /// The source's object path ("Music Controller/Music Source").
  std::string source;
  /// The clip played (none for stops, pauses and volume changes).
  AudioClip clip;
  /// Unscaled seconds since the world started.
  double time = 0.0;
  /// The delay (PlayDelayed), the volume scale (PlayOneShot), the new volume (Volume) or
  /// 1 / 0 for muted / unmuted (Mute).
  float value = 0.0f;

  /// "1.50 Play Music Controller/Music Source 'Menu Theme'" and the like, for call-log tests.
  std::string Describe() const;
};

class AudioSystem {
 public:
  static AudioSystem& Of(World& world);

  /// Every recorded call so far, oldest first.
  const std::vector<AudioEvent>& Recording() const { return recording_; }
  /// The recording, one Describe() per line.
  std::string RecordingText() const;
  void ClearRecording() { recording_.clear(); }
  /// Backends that play sound for a long time may switch the recording off.
  void SetRecording(bool on) { recordingOn_ = on; }

  /// Mixes what plays from the mixer's position on into `frames` mono samples at
  /// ClipSamples::SampleRate, added to `out`, and moves the position on. A backend calls it
  /// with the number of samples its device needs; the position never falls behind `now`.
  void Mix(World& world, float* out, int frames);
  /// The mixer's position in unscaled seconds.
  double MixedUntil() const { return mixedUntil_; }
  /// Voices playing or waiting (for tests and the window's statistics).
  int VoiceCount() const { return static_cast<int>(voices_.size()); }

  // --- used by AudioSource --------------------------------------------------------------------
  void StartVoice(World& world, AudioSource& source, const AudioClip& clip, double start, bool loop, bool oneShot, float scale);
  void StopVoices(const AudioSource& source);
  void PauseVoices(const AudioSource& source, bool paused, double now);
  bool HasMainVoice(World& world, const AudioSource& source);
  void Record(World& world, AudioEvent::Kind kind, const AudioSource& source, AudioClip clip = {}, float value = 0.0f);

 private:
  struct Voice {
    Ref<AudioSource> source;
    const AudioSource* owner = nullptr;  // identity only, never dereferenced
    AudioClip clip;
    double start = 0.0;  // unscaled seconds
    double pausedAt = -1.0;
    bool loop = false;
    bool oneShot = false;
    float scale = 1.0f;
  };
  // Drops voices whose source is gone and those that have played to their end by `now`.
  void Forget(World& world, double now);

  std::vector<Voice> voices_;
  std::vector<AudioEvent> recording_;
  bool recordingOn_ = true;
  bool recordingFull_ = false;
  double mixedUntil_ = 0.0;
};

}  // namespace engine
