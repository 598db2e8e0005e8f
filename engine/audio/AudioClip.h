#pragma once
/// Sounds by name. A clip is described in data (data/audio/clips.json): synthesized tones and
/// noise, or a WAV file, so the game needs no sound files of its own. Fields of type AudioClip
/// are written in data as the clip's name.

#include "engine/core/FieldCodecs.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

/// A clip by name; the default clip is none.
class AudioClip {
 public:
  AudioClip() = default;
  explicit AudioClip(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  bool IsNone() const { return name_.empty(); }
  explicit operator bool() const { return !IsNone(); }
  friend bool operator==(const AudioClip&, const AudioClip&) = default;

 private:
  std::string name_;
};

/// The sound of a clip: mono samples in [-1, 1] at SampleRate.
struct ClipSamples {
  static constexpr int SampleRate = 44100;
  std::vector<float> samples;
  float Length() const { return static_cast<float>(samples.size()) / SampleRate; }
};

/// The clips of one world, read from data/audio/clips.json on first use:
///
///     {"Menu Select": {"tones": [{"wave": "sine", "frequency": 880, "duration": 0.08, "volume": 0.6}]},
///      "Hit":         {"tones": [{"wave": "noise", "duration": 0.1}]},
///      "Battle Theme": {"tones": [{"wave": "square", "frequency": 262, "endFrequency": 330, "duration": 0.4}, ...]},
///      "Fanfare":     {"file": "sounds/fanfare.wav"}}
///
/// A tone is a wave ("sine", "square", "triangle", "saw", "noise" or "silence") with a
/// frequency in Hz (optionally sweeping to endFrequency), a duration in seconds and a volume;
/// tones play one after the other. A file is a PCM WAV under data/audio/.
class AudioClips {
 public:
  /// The samples of a clip (made or read on first use), or null for an unknown or broken clip.
  const ClipSamples* Find(std::string_view name);
  /// Seconds a clip lasts (tones are not synthesized for it); 0 for an unknown or broken clip.
  float Length(std::string_view name);
  bool Contains(std::string_view name) const { return descriptions_.count(name) > 0; }
  /// Every clip name, for the content checker.
  std::vector<std::string> Names() const;

  /// Reads a clip table document; broken entries are logged (naming file, clip and field) and
  /// left out. `audioFolder` is where WAV files are found.
  void Load(std::string_view text, const std::string& fileLabel, const std::filesystem::path& audioFolder);
  /// Adds clips from code (tests, tools).
  void Add(std::string name, ClipSamples samples);

  static AudioClips& Of(World& world);

 private:
  struct Tone;
  struct Description;
  std::map<std::string, std::shared_ptr<const Description>, std::less<>> descriptions_;
  std::map<std::string, std::optional<ClipSamples>, std::less<>> made_;  // empty: broken
  std::filesystem::path audioFolder_;
};

/// A clip field: the clip's name in data, or null for none.
template <>
struct FieldCodec<AudioClip> : PlainCodec<AudioClip> {
  static bool Read(AudioClip& out, const Json& j, LoadContext& ctx);
};

/// Reads a PCM WAV file (8, 16, 24 or 32-bit integers, or 32-bit floats; any channel count and
/// rate) into mono samples at ClipSamples::SampleRate; nothing, with `error` set, when the bytes
/// are not such a file.
std::optional<ClipSamples> DecodeWav(const std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace engine
