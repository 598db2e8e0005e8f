/*
 * Keeps a list of voices, each a clip with a start time on the unscaled clock, and adds them into
 * a sample buffer on request. Where a voice has got to is not stored: it follows from the mixer's
 * position minus the start time, so a delay is a start in the future and resuming from a pause
 * shifts the start. Finished voices leave the list in Forget, which runs after each mix and before
 * HasMainVoice answers, so the answer is right even when nothing is ever mixed. The recording is
 * separate and does not affect what sounds.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace engine {

namespace {
// A long headless run records at most this many calls, then says so once and stops recording.
constexpr std::size_t kMaxRecorded = 200000;

const char* KindName(AudioEvent::Kind kind) {
  switch (kind) {
    case AudioEvent::Kind::Play: return "Play";
    case AudioEvent::Kind::PlayDelayed: return "PlayDelayed";
    case AudioEvent::Kind::PlayOneShot: return "PlayOneShot";
    case AudioEvent::Kind::Stop: return "Stop";
    case AudioEvent::Kind::Pause: return "Pause";
    case AudioEvent::Kind::UnPause: return "UnPause";
    case AudioEvent::Kind::Volume: return "Volume";
    case AudioEvent::Kind::Mute: return "Mute";
  }
  return "?";
}
}  // namespace

// The value is written only for kinds that give it a meaning, and a one-shot at scale 1 leaves it
// out. A delay of 0.5 ends the line with "after 0.5", a one-shot at half volume with "x0.5".
std::string AudioEvent::Describe() const {
  std::string text = fmt::format("{:.2f} {} {}", time, KindName(kind), source);
  if (!clip.IsNone()) text += " '" + clip.Name() + "'";
  switch (kind) {
    case Kind::PlayDelayed: text += fmt::format(" after {:g}", value); break;
    case Kind::PlayOneShot: if (value != 1.0f) text += fmt::format(" x{:g}", value); break;
    case Kind::Volume: text += fmt::format(" {:g}", value); break;
    case Kind::Mute: text += value != 0.0f ? " on" : " off"; break;
    default: break;
  }
  return text;
}

AudioSystem& AudioSystem::Of(World& world) { return world.State<AudioSystem>(); }

std::string AudioSystem::RecordingText() const {
  std::string text;
  for (const AudioEvent& e : recording_) text += e.Describe() + "\n";
  return text;
}

void AudioSystem::Record(World& world, AudioEvent::Kind kind, const AudioSource& source, AudioClip clip, float value) {
  if (!recordingOn_) return;
  if (recording_.size() >= kMaxRecorded) {
    // The flag keeps the warning to one line, however many calls arrive after the limit.
    if (!recordingFull_) Log::Warning("audio: {} calls recorded; recording stops here", kMaxRecorded);
    recordingFull_ = true;
    return;
  }
  recording_.push_back({kind, source.GetSceneObject().Path(), std::move(clip), world.Time().unscaledTime, value});
}

void AudioSystem::StartVoice(World& world, AudioSource& source, const AudioClip& clip, double start, bool loop, bool oneShot, float scale) {
  AudioClips& clips = AudioClips::Of(world);
  // An unknown clip is only warned about; its voice is still added, and Mix skips it if no samples
  // are found.
  if (!clips.Contains(clip.Name())) {
    Log::Warning("audio: '{}' plays the clip '{}', which data/audio/clips.json does not describe", source.GetSceneObject().Path(), clip.Name());
  }
  if (!oneShot) {
    // Removes the source's earlier main voice, so at most one exists per source. This also
    // replaces a clip still waiting for its delay.
    std::erase_if(voices_, [&](const Voice& v) { return v.owner == &source && !v.oneShot; });
  }
  Voice voice;
  voice.source = &source;
  voice.owner = &source;
  voice.clip = clip;
  voice.start = start;
  // Forget never ends a looping voice while its source lives, so a clip without length is not
  // allowed to loop; it would count as playing until stopped.
  voice.loop = loop && clips.Length(clip.Name()) > 0.0f;
  voice.oneShot = oneShot;
  voice.scale = scale;
  voices_.push_back(std::move(voice));
}

void AudioSystem::StopVoices(const AudioSource& source) {
  std::erase_if(voices_, [&](const Voice& v) { return v.owner == &source; });
}

void AudioSystem::PauseVoices(const AudioSource& source, bool paused, double now) {
  for (Voice& v : voices_) {
    if (v.owner != &source) continue;
    // A second Pause keeps the first time; overwriting it would lose the time already spent
    // paused.
    if (paused && v.pausedAt < 0.0) v.pausedAt = now;
    if (!paused && v.pausedAt >= 0.0) {
      // Started at 10, paused at 12 and resumed at 15, the start moves to 13, so the clip goes on
      // 2 seconds in. A delay still running keeps its remainder in the same way.
      v.start += now - v.pausedAt;  // goes on from where it was held
      v.pausedAt = -1.0;
    }
  }
}

void AudioSystem::Forget(World& world, double now) {
  AudioClips& clips = AudioClips::Of(world);
  std::erase_if(voices_, [&](const Voice& v) {
    if (!v.source) return true;
    // Looping and paused voices have no end to reach, so they stay until stopped or until their
    // source is gone.
    if (v.loop || v.pausedAt >= 0.0) return false;
    return now >= v.start + clips.Length(v.clip.Name());
  });
}

bool AudioSystem::HasMainVoice(World& world, const AudioSource& source) {
  Forget(world, world.Time().unscaledTime);
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.owner == &source && !v.oneShot; });
}

void AudioSystem::Mix(World& world, float* out, int frames) {
  if (frames <= 0) return;
  const double now = world.Time().unscaledTime;
  // With the mixer at 4.0 and the clock at 5.0, mixing jumps to 5.0 and the missed second is never
  // heard. A lag of 0.1 is mixed through without a gap.
  if (mixedUntil_ < now - 0.25) mixedUntil_ = now;  // the device starved: start again at the present
  const double from = mixedUntil_;
  AudioClips& clips = AudioClips::Of(world);
  for (const Voice& v : voices_) {
    const AudioSource* source = v.source.Get();
    // A muted voice is skipped but its time runs on, so unmuting joins the clip where it would
    // have been.
    if (source == nullptr || v.pausedAt >= 0.0 || source->Mute()) continue;
    const ClipSamples* samples = clips.Find(v.clip.Name());
    if (samples == nullptr || samples->samples.empty()) continue;
    const float gain = source->Volume() * v.scale;
    const auto length = static_cast<long long>(samples->samples.size());
    // The voice's sample at the first frame of this block.
    long long at = std::llround((from - v.start) * ClipSamples::SampleRate);
    for (int i = 0; i < frames; ++i, ++at) {
      // The voice starts later than this frame, possibly within this block, so a delay ends on the
      // exact sample.
      if (at < 0) continue;
      long long k = at;
      if (v.loop) {
        // In a loop of 1000 samples, position 2500 reads sample 500.
        k %= length;
      } else if (k >= length) {
        break;
      }
      // Adds to what is there: the caller must clear the buffer first and limit the sum, which can
      // pass 1 when voices overlap.
      out[i] += samples->samples[static_cast<std::size_t>(k)] * gain;
    }
  }
  mixedUntil_ = from + static_cast<double>(frames) / ClipSamples::SampleRate;
  // The mixer may run ahead of the clock or behind it. Taking the earlier of the two keeps a voice
  // until both have passed its end.
  Forget(world, std::min(now, mixedUntil_));
}

}  // namespace engine
