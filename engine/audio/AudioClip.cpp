/*
 * Turns the audio clip table into mono float samples, on demand and at most once per description.
 * Load checks the JSON and keeps only descriptions. Find later synthesizes a clip's tones or
 * decodes its WAV file, and stores the result, failures included, in made_. Descriptions and made
 * samples are two maps under the same names, so whatever replaces a description must also drop or
 * replace its samples. AudioClips::Of gives each world its table and loads it on the first call.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/Resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>

namespace engine {

namespace {

constexpr float kMaxToneSeconds = 600.0f;
constexpr float kFadeSeconds = 0.005f;  // at both ends of a tone, so it does not click

enum class Wave { Sine, Square, Triangle, Saw, Noise, Silence };

// Load matches a tone's "wave" against these names exactly. Its error message lists the same
// names, so a new wave needs an entry here, a word there and a case in Find's switch.
const std::pair<const char*, Wave> kWaves[] = {{"sine", Wave::Sine},   {"square", Wave::Square}, {"triangle", Wave::Triangle},
                                               {"saw", Wave::Saw},     {"noise", Wave::Noise},   {"silence", Wave::Silence}};

struct AudioClipsState {
  AudioClips clips;
  bool loaded = false;
};

// Nothing means the file could not be opened; an empty file gives an empty vector, which the
// callers then reject as bad JSON or as not a WAV file.
std::optional<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The values here stand for the fields a tone leaves out, except endFrequency, which Load first
// sets to the tone's own frequency.
struct AudioClips::Tone {
  Wave wave = Wave::Sine;
  float frequency = 440.0f;
  float endFrequency = 440.0f;
  float duration = 0.1f;
  float volume = 1.0f;
};

// The header only declares this type; holding it through std::shared_ptr lets other files create
// and destroy an AudioClips without seeing the definition.
struct AudioClips::Description {
  std::vector<Tone> tones;
  std::string file;  // under the audio folder; empty for tones
  std::string label;  // for messages
};

namespace {

// Reads a number field in [low, high]; false (logged) otherwise.
bool ReadNumber(const nlohmann::json& j, const char* field, float low, float high, float& out, const std::string& where) {
  // A missing field counts as success and leaves `out` as it was, so the caller's default stands.
  // The test must also come first because operator[] on a const json needs the key to exist.
  if (!j.contains(field)) return true;
  const nlohmann::json& value = j[field];
  if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < low || value.get<double>() > high) {
    Log::Error("data: {}: field '{}': expected a number from {} to {}", where, field, low, high);
    return false;
  }
  out = value.get<float>();
  return true;
}

}  // namespace

void AudioClips::Load(std::string_view text, const std::string& fileLabel, const std::filesystem::path& audioFolder) {
  audioFolder_ = audioFolder;
  // With exceptions turned off, malformed text comes back as a discarded value instead of a throw.
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    Log::Error("data: {}: expected an object of clips by name", fileLabel);
    return;
  }
  for (const auto& [name, entry] : document.items()) {
    const std::string where = fileLabel + ": clip '" + name + "'";
    auto description = std::make_shared<Description>();
    description->label = where;
    bool ok = entry.is_object();
    if (!ok) Log::Error("data: {}: expected {{\"tones\": [...]}} or {{\"file\": \"...\"}}", where);
    if (ok) {
      // This loop does not stop at the first unknown field, so one run logs them all.
      for (const auto& [field, value] : entry.items()) {
        if (field == "tones" || field == "file") continue;
        Log::Error("data: {}: field '{}': unknown field", where, field);
        ok = false;
      }
    }
    // Equal answers mean both fields are there or neither is, and both cases are refused.
    if (ok && entry.contains("file") == entry.contains("tones")) {
      Log::Error("data: {}: give either \"tones\" or \"file\"", where);
      ok = false;
    }
    if (ok && entry.contains("file")) {
      const nlohmann::json& file = entry["file"];
      // The type test comes first because get<std::string>() throws on any other type. The path
      // has to pass IsSafePath here, since Find joins it to the audio folder without another
      // check.
      if (!file.is_string() || !Resources::IsSafePath(file.get<std::string>())) {
        Log::Error("data: {}: field 'file': expected a relative path under data/audio", where);
        ok = false;
      } else {
        description->file = file.get<std::string>();
      }
    }
    if (ok && entry.contains("tones")) {
      const nlohmann::json& tones = entry["tones"];
      if (!tones.is_array() || tones.empty()) {
        Log::Error("data: {}: field 'tones': expected a list of tones", where);
        ok = false;
      }
      for (std::size_t i = 0; ok && i < tones.size(); ++i) {
        const std::string at = where + ": tone " + std::to_string(i + 1);
        const nlohmann::json& t = tones[i];
        Tone tone;
        if (!t.is_object()) {
          Log::Error("data: {}: expected an object", at);
          ok = false;
          break;
        }
        for (const auto& [field, value] : t.items()) {
          if (field != "wave" && field != "frequency" && field != "endFrequency" && field != "duration" && field != "volume") {
            Log::Error("data: {}: field '{}': unknown field", at, field);
            ok = false;
          }
        }
        if (t.contains("wave")) {
          // A value that is not a string equals none of the names, so it ends in the same error as
          // a misspelt wave.
          const auto* known = std::find_if(std::begin(kWaves), std::end(kWaves), [&](const auto& w) { return t["wave"] == w.first; });
          if (known == std::end(kWaves)) {
            Log::Error("data: {}: field 'wave': expected sine, square, triangle, saw, noise or silence", at);
            ok = false;
          } else {
            tone.wave = known->second;
          }
        }
        // ReadNumber stands before `&& ok` so that it still runs after an earlier failure, and
        // each bad field of the tone gets its own message.
        ok = ReadNumber(t, "frequency", 1.0f, 20000.0f, tone.frequency, at) && ok;
        // This must sit between the two reads: without an endFrequency the tone then holds its
        // pitch instead of sweeping to the default 440 Hz.
        tone.endFrequency = tone.frequency;
        ok = ReadNumber(t, "endFrequency", 1.0f, 20000.0f, tone.endFrequency, at) && ok;
        ok = ReadNumber(t, "duration", 0.001f, kMaxToneSeconds, tone.duration, at) && ok;
        ok = ReadNumber(t, "volume", 0.0f, 1.0f, tone.volume, at) && ok;
        description->tones.push_back(tone);
      }
    }
    // A broken entry changes nothing, so a good clip loaded earlier under the same name stays. A
    // good one erases the samples made from the old description, or Find would go on returning
    // them.
    if (ok) {
      made_.erase(name);
      descriptions_.insert_or_assign(name, std::move(description));
    }
  }
}

// The description has neither tones nor a file; it is there so that Contains and Names know the
// clip. Find and Length reach the samples through made_ before they would look at it.
void AudioClips::Add(std::string name, ClipSamples samples) {
  auto description = std::make_shared<Description>();
  description->label = "clip '" + name + "'";
  descriptions_.insert_or_assign(name, std::move(description));
  made_.insert_or_assign(std::move(name), std::move(samples));
}

std::vector<std::string> AudioClips::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, description] : descriptions_) names.push_back(name);
  return names;
}

// The pointer leads into a map node, so adding other clips does not move it. It stops being usable
// when Load replaces this clip, and Add under the same name changes the samples behind it.
const ClipSamples* AudioClips::Find(std::string_view name) {
  // An empty entry marks a clip that already failed: it gives null at once, without reading the
  // file or logging again.
  if (auto made = made_.find(name); made != made_.end()) return made->second ? &*made->second : nullptr;
  auto it = descriptions_.find(name);
  if (it == descriptions_.end()) return nullptr;
  const Description& description = *it->second;
  std::optional<ClipSamples> samples;
  if (!description.file.empty()) {
    const std::filesystem::path path = audioFolder_ / description.file;
    std::string error;
    if (auto bytes = ReadBytes(path)) {
      samples = DecodeWav(*bytes, error);
    } else {
      error = "cannot read the file";
    }
    if (!samples) Log::Error("audio: {}: {}: {}; it plays as silence", description.label, description.file, error);
  } else {
    // The tones one after the other. The noise has its own fixed seed: a clip sounds the same
    // every time and the game's random stream is untouched.
    ClipSamples made;
    std::uint32_t noise = 0x12345678u;
    // The phase is a fraction of one cycle and carries on from tone to tone, so neither a sweep
    // nor a change of pitch makes the wave jump. At 441 Hz each sample adds 441 / 44100 = 0.01, a
    // cycle every 100 samples.
    double phase = 0.0;
    for (const Tone& tone : description.tones) {
      const auto count = static_cast<std::size_t>(std::lround(tone.duration * ClipSamples::SampleRate));
      const auto fade = std::max<std::size_t>(1, static_cast<std::size_t>(kFadeSeconds * ClipSamples::SampleRate));
      for (std::size_t i = 0; i < count; ++i) {
        const float progress = static_cast<float>(i) / static_cast<float>(count);
        const float frequency = tone.frequency + (tone.endFrequency - tone.frequency) * progress;
        phase += frequency / ClipSamples::SampleRate;
        phase -= std::floor(phase);
        const float p = static_cast<float>(phase);
        float value = 0.0f;
        switch (tone.wave) {
          case Wave::Sine: value = std::sin(2.0f * std::numbers::pi_v<float> * p); break;
          case Wave::Square: value = p < 0.5f ? 1.0f : -1.0f; break;
          case Wave::Triangle: value = 4.0f * std::abs(p - 0.5f) - 1.0f; break;
          case Wave::Saw: value = 2.0f * p - 1.0f; break;
          case Wave::Noise:
            // A xorshift step never turns a nonzero state into zero, so the noise cannot get
            // stuck. Dividing by 2^31 and subtracting 1 brings the 32-bit value into [-1, 1].
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            value = static_cast<float>(noise) / 2147483648.0f - 1.0f;
            break;
          case Wave::Silence: break;
        }
        // The gain rises over the first 220 samples (0.005 s) and falls over the last 220: sample
        // 0 is silent, sample 110 is at half. A tone shorter than both fades never reaches full
        // volume; one of 88 samples peaks at 44 / 220 = 0.2.
        const float envelope = std::min({1.0f, static_cast<float>(i) / static_cast<float>(fade), static_cast<float>(count - i) / static_cast<float>(fade)});
        made.samples.push_back(value * tone.volume * envelope);
      }
    }
    samples = std::move(made);
  }
  auto& slot = made_[std::string(name)];
  slot = std::move(samples);
  return slot ? &*slot : nullptr;
}

float AudioClips::Length(std::string_view name) {
  // Tones know their length without being made: a headless run that only asks whether a
  // source still plays never synthesizes its music.
  if (made_.find(name) == made_.end()) {
    auto it = descriptions_.find(name);
    if (it != descriptions_.end() && it->second->file.empty()) {
      std::size_t count = 0;
      // Rounding tone by tone, exactly as Find does, makes this total equal the number of samples
      // Find would produce.
      for (const Tone& tone : it->second->tones) count += static_cast<std::size_t>(std::lround(tone.duration * ClipSamples::SampleRate));
      return static_cast<float>(count) / ClipSamples::SampleRate;
    }
  }
  const ClipSamples* samples = Find(name);
  return samples ? samples->Length() : 0.0f;
}

AudioClips& AudioClips::Of(World& world) {
  AudioClipsState& state = world.State<AudioClipsState>();
  if (!state.loaded) {
    // Set before reading, so a missing or broken table is tried once and the world then keeps an
    // empty one.
    state.loaded = true;
    const std::filesystem::path folder = world.DataFolder() / "audio";
    if (!world.DataFolder().empty()) {
      if (auto bytes = ReadBytes(folder / "clips.json")) {
        state.clips.Load(std::string(bytes->begin(), bytes->end()), "audio/clips.json", folder);
      }
    }
  }
  return state.clips;
}

bool FieldCodec<AudioClip>::Read(AudioClip& out, const Json& j, LoadContext& ctx) {
  if (j.is_null()) {
    out = AudioClip();
    return true;
  }
  // Only the type is checked here; a name that no clip has is accepted and shows up later as a
  // null from Find.
  if (!j.is_string()) {
    ctx.Error("expected the name of an audio clip");
    return false;
  }
  out = AudioClip(j.get<std::string>());
  return true;
}

// --- WAV ----------------------------------------------------------------------------------------

std::optional<ClipSamples> DecodeWav(const std::vector<std::uint8_t>& bytes, std::string& error) {
  // These helpers read little-endian values without checking bounds, so each call needs a size
  // test before it. The bytes 44 AC give 0xAC44, which is 44100.
  auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(bytes[at] | (bytes[at + 1] << 8)); };
  auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
  auto tag = [&](std::size_t at, const char* name) { return std::memcmp(bytes.data() + at, name, 4) == 0; };
  if (bytes.size() < 12 || !tag(0, "RIFF") || !tag(8, "WAVE")) {
    error = "not a WAV file";
    return std::nullopt;
  }
  std::uint32_t format = 0, channels = 0, rate = 0, bits = 0;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  // Chunks may come in any order, as decoding waits until the walk is over; unknown ones are
  // skipped.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::size_t size = u32(at + 4);
    const std::size_t body = at + 8;
    // The loop condition guarantees body <= bytes.size(), so the subtraction cannot wrap, while
    // body + size is never trusted before this test.
    if (size > bytes.size() - body) {
      error = "a chunk runs past the end of the file";
      return std::nullopt;
    }
    if (tag(at, "fmt ") && size >= 16) {
      format = u16(body);
      channels = u16(body + 2);
      rate = u32(body + 4);
      bits = u16(body + 14);
      if (format == 0xFFFE && size >= 26) format = u16(body + 24);  // extensible: the sub-format
    } else if (tag(at, "data")) {
      data = bytes.data() + body;
      dataSize = size;
    }
    // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
    at = body + size + (size & 1u);
  }
  const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool floats = format == 3 && bits == 32;
  if (!pcm && !floats) {
    error = "only PCM or 32-bit float WAV files can be played";
    return std::nullopt;
  }
  if (channels == 0 || channels > 16 || rate < 1000 || rate > 384000 || data == nullptr) {
    error = "the WAV file has no usable format or data";
    return std::nullopt;
  }
  const std::size_t frameBytes = channels * (bits / 8);
  // The checks above keep frameBytes above zero. An incomplete last frame is dropped: 10 bytes of
  // 16-bit stereo make 2 frames. An empty data chunk gives a valid clip of length 0.
  const std::size_t frames = dataSize / frameBytes;
  auto sampleAt = [&](std::size_t frame, std::size_t channel) -> float {
    const std::uint8_t* p = data + frame * frameBytes + channel * (bits / 8);
    switch (bits) {
      // 8-bit WAV samples are unsigned with silence at 128; the wider integer formats are signed.
      case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
      case 16: return static_cast<float>(static_cast<std::int16_t>(p[0] | (p[1] << 8))) / 32768.0f;
      case 24: {
        std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
        // Extends the sign by hand: 0xFFFFFF becomes 16777215 - 16777216 = -1.
        if (v & 0x800000) v -= 0x1000000;
        return static_cast<float>(v) / 8388608.0f;
      }
      default: {
        const std::uint32_t raw = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        if (floats) {
          float f;
          std::memcpy(&f, &raw, sizeof f);
          // Float files may hold values beyond full scale, infinities or NaN; this keeps the [-1,
          // 1] that ClipSamples promises.
          return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
        }
        return static_cast<float>(static_cast<std::int32_t>(raw)) / 2147483648.0f;
      }
    }
  };
  // Channels averaged to mono, then resampled linearly to the mixer's rate.
  std::vector<float> mono(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    float sum = 0.0f;
    for (std::size_t c = 0; c < channels; ++c) sum += sampleAt(f, c);
    mono[f] = sum / static_cast<float>(channels);
  }
  ClipSamples out;
  if (rate == ClipSamples::SampleRate || mono.empty()) {
    out.samples = std::move(mono);
    return out;
  }
  // Source frames per output sample. At 22050 Hz it is 0.5, so 1000 frames become 2000 samples and
  // sample 3 lies at 1.5, halfway between frames 1 and 2.
  const double step = static_cast<double>(rate) / ClipSamples::SampleRate;
  const auto count = static_cast<std::size_t>(static_cast<double>(mono.size()) / step);
  out.samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double at = static_cast<double>(i) * step;
    const auto k = static_cast<std::size_t>(at);
    const float t = static_cast<float>(at - static_cast<double>(k));
    // Past the last frame there is nothing to blend towards, so its value is held.
    const float next = k + 1 < mono.size() ? mono[k + 1] : mono[k];
    out.samples[i] = mono[k] + (next - mono[k]) * t;
  }
  return out;
}

}  // namespace engine
