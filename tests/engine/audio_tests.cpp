// Audio: clips described in data or read from WAV, sources and what they record, the mixer.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include "tests/support/Files.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using engine::AudioClip;
using engine::AudioClips;
using engine::AudioSource;
using engine::AudioSystem;
using engine::ClipSamples;

// Frames of a quarter second: times in the recording read exactly.
engine::World::Options QuarterSecondFrames() {
  // A quarter is a power of two, so adding it frame after frame builds up no rounding error. Three
  // steps give exactly 0.75, and the end of a half-second clip falls exactly on a frame boundary.
  engine::World::Options options;
  options.fixedDelta = 0.25f;
  return options;
}

// The lengths are chosen to fit the quarter-second frames: "Beep" lasts two of them and "Chord"
// four (0.25 + 0.75). At 44100 samples a second the 441 Hz square wave repeats every 100 samples,
// so even a block of 441 samples holds several full periods.
const char* const kClips = R"({
  "Beep": {"tones": [{"wave": "square", "frequency": 441, "duration": 0.5, "volume": 0.5}]},
  "Chord": {"tones": [{"wave": "sine", "frequency": 440, "duration": 0.25}, {"wave": "noise", "duration": 0.75}]},
  "Theme": {"tones": [{"wave": "triangle", "frequency": 220, "endFrequency": 330, "duration": 1.0}]}
})";

// Member order matters: the scope is built from the world, so the world must be declared first,
// and it is then destroyed last. The source pointer is only borrowed from the world and must not
// be used once its object has been destroyed.
struct AudioTest : ::testing::Test {
  engine::World world{QuarterSecondFrames()};
  engine::WorldScope scope{world};
  AudioSource* source = nullptr;

  AudioTest() {
    // The folder is left empty because none of these clips names a file.
    AudioClips::Of(world).Load(kClips, "audio/clips.json", {});
    // The parent is there for the recording, which names a source by its path: "Music
    // Controller/Music Source".
    engine::SceneObject* controller = world.CreateObject("Music Controller");
    source = world.CreateObject("Music Source", controller)->AddComponent<AudioSource>();
    source->SetClip(AudioClip("Beep"));
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Step();
  }
  // Reading also clears, so a call returns only what was recorded since the previous one. Tests
  // also call it just to discard lines they do not want to compare.
  std::string Recording() {
    std::string text = AudioSystem::Of(world).RecordingText();
    AudioSystem::Of(world).ClearRecording();
    return text;
  }
};

TEST_F(AudioTest, RecordsEveryCallWithSourceClipAndTime) {
  source->Play();
  Run(1);
  source->SetVolume(0.4f);
  source->SetVolume(0.4f);  // no change, nothing to record
  source->SetMute(true);
  source->PlayOneShot(AudioClip("Chord"), 0.5f);
  Run(2);
  source->Stop();
  source->PlayDelayed(1.5f);
  source->SetMute(false);
  // The first column is the time of the call: 0.00 at the start, 0.25 after one frame, 0.75 after
  // two more. PlayDelayed is therefore listed at 0.75 with its delay beside it, not at 2.25 when
  // the sound begins.
  EXPECT_EQ(Recording(),
            "0.00 Play Music Controller/Music Source 'Beep'\n"
            "0.25 Volume Music Controller/Music Source 0.4\n"
            "0.25 Mute Music Controller/Music Source on\n"
            "0.25 PlayOneShot Music Controller/Music Source 'Chord' x0.5\n"
            "0.75 Stop Music Controller/Music Source\n"
            "0.75 PlayDelayed Music Controller/Music Source 'Beep' after 1.5\n"
            "0.75 Mute Music Controller/Music Source off\n");
}

TEST_F(AudioTest, PlaysForTheClipsLengthInRealTimeOrForeverWhenLooping) {
  // At this scale two frames move scaled time by only 0.0005 s. A source that measured its clip in
  // scaled time would still be playing at the check after the second frame.
  world.SetTimeScale(0.001f);  // a pause menu does not hold the sound
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  Run(1);
  EXPECT_TRUE(source->IsPlaying());
  Run(1);
  EXPECT_FALSE(source->IsPlaying());  // 0.5 s have passed

  source->SetLoop(true);
  source->Play();
  // Ten frames are 2.5 s, five times the length of the clip.
  Run(10);
  EXPECT_TRUE(source->IsPlaying());
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, ADelayedPlayCountsAsPlayingAndEndsItsLengthAfterTheDelay) {
  source->PlayDelayed(1.0f);
  Run(5);  // 1.25 s: 0.25 s into the clip
  EXPECT_TRUE(source->IsPlaying());
  // The sixth frame reaches 1.5 s, which is the delay of 1.0 plus the clip's 0.5. A source counts
  // as finished at exactly its end, not one frame later.
  Run(1);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, PauseHoldsTheRestOfTheClip) {
  source->Play();
  Run(1);
  source->Pause();
  // The pause comes 0.25 s into the clip. These 2 s would outlast the remainder if it kept
  // running, and the next check shows that a paused source still counts as playing.
  Run(8);
  EXPECT_TRUE(source->IsPlaying());
  source->UnPause();
  // Only the held 0.25 s is left after UnPause, so a single frame finishes the clip.
  Run(1);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, OneShotsDoNotCountAsPlayingAndPlayOverTheClip) {
  source->PlayOneShot(AudioClip("Theme"));
  EXPECT_FALSE(source->IsPlaying());
  // No frame is stepped in this test, so no voice can run out by itself: each change in the count
  // comes from a call on the source.
  EXPECT_EQ(AudioSystem::Of(world).VoiceCount(), 1);
  source->Play();
  source->PlayOneShot(AudioClip("Chord"));
  EXPECT_EQ(AudioSystem::Of(world).VoiceCount(), 3);
  source->Play();  // replaces the clip, the one-shots go on
  EXPECT_EQ(AudioSystem::Of(world).VoiceCount(), 3);
  // Stop ends the one-shots along with the clip, unlike Play, which leaves them running.
  source->Stop();
  EXPECT_EQ(AudioSystem::Of(world).VoiceCount(), 0);
}

TEST_F(AudioTest, ASourceThatGoesAwayStopsAndSaysSoOnlyWhenItPlayed) {
  source->Play();
  // Discards the Play line so that the next comparison sees only what deactivation records.
  Recording();
  // Deactivation stops the sound at once, without waiting for a step, hence the time 0.00 below.
  source->GetSceneObject().SetActive(false);
  EXPECT_EQ(Recording(), "0.00 Stop Music Controller/Music Source\n");
  source->Play();  // an inactive source plays nothing
  EXPECT_EQ(Recording(), "");
  source->GetSceneObject().SetActive(true);
  source->Play();
  // Destroy only marks the object, and it goes at the end of the next step. After that step the
  // source pointer dangles, so the checks below go through the world alone.
  world.Destroy(&source->GetSceneObject());
  Run(1);
  // Only 0.25 s of the half-second clip has passed, so the voice is gone because its object was
  // destroyed and not because the clip ran out.
  EXPECT_EQ(AudioSystem::Of(world).VoiceCount(), 0);
  // Destruction happens at the end of the frame, a quarter second later.
  EXPECT_EQ(Recording(), "0.00 Play Music Controller/Music Source 'Beep'\n0.25 Stop Music Controller/Music Source\n");
}

TEST_F(AudioTest, RefusesANaNVolumeAndClampsTheRest) {
  engine::LogCapture log;
  // NaN compares false with every bound, so a plain range check can let it through. It is refused
  // with a message and the earlier volume stays, while out-of-range numbers are moved to the
  // nearest end of 0 to 1.
  source->SetVolume(NAN);
  EXPECT_EQ(source->Volume(), 1.0f);
  EXPECT_TRUE(log.Contains("refused a volume"));
  source->SetVolume(3.0f);
  EXPECT_EQ(source->Volume(), 1.0f);
  source->SetVolume(-1.0f);
  EXPECT_EQ(source->Volume(), 0.0f);
}

TEST_F(AudioTest, AnUndescribedClipIsReportedAndSilent) {
  engine::LogCapture log;
  source->SetClip(AudioClip("Nothing"));
  source->Play();
  EXPECT_TRUE(log.Contains("plays the clip 'Nothing', which data/audio/clips.json does not describe"));
  EXPECT_FALSE(source->IsPlaying());
}

// --- the mixer ----------------------------------------------------------------------------------

TEST_F(AudioTest, MixesVolumeMuteAndOverlappingSounds) {
  // Mixes into a zeroed block and returns the largest absolute sample, so it does not matter
  // whether the wave is in its high or low half.
  auto peak = [&](int frames) {
    std::vector<float> block(static_cast<std::size_t>(frames), 0.0f);
    AudioSystem::Of(world).Mix(world, block.data(), frames);
    float p = 0.0f;
    for (float s : block) p = std::max(p, std::abs(s));
    return p;
  };
  EXPECT_EQ(peak(441), 0.0f);
  source->Play();  // a square wave of amplitude 0.5
  EXPECT_NEAR(peak(441), 0.5f, 1e-3);
  source->SetVolume(0.5f);
  EXPECT_NEAR(peak(441), 0.25f, 1e-3);
  // The one-shot's share is clip amplitude 0.5 times source volume 0.5 times scale 2.0, which is
  // 0.5. The source's volume thus applies to one-shots too, and a scale above 1 is not cut down.
  source->PlayOneShot(AudioClip("Beep"), 2.0f);  // the same wave, in phase: 0.25 + 0.5
  EXPECT_NEAR(peak(441), 0.75f, 1e-3);
  // Mute silences the running one-shot as well as the clip.
  source->SetMute(true);
  EXPECT_EQ(peak(441), 0.0f);
}

TEST_F(AudioTest, TheMixerStartsADelayedSoundOnItsSample) {
  source->PlayDelayed(0.01f);  // 441 samples
  std::vector<float> block(882, 0.0f);
  AudioSystem::Of(world).Mix(world, block.data(), 882);
  // Covers samples 0 to 439, which leaves a sample of slack before the expected start at 441 in
  // case the delay rounds down. Sample 445 is safely past the start, and a square wave is not zero
  // there.
  EXPECT_TRUE(std::all_of(block.begin(), block.begin() + 440, [](float s) { return s == 0.0f; }));
  EXPECT_NE(block[445], 0.0f);
}

// --- clips --------------------------------------------------------------------------------------

TEST(AudioClips, TonesPlayOneAfterTheOther) {
  AudioClips clips;
  clips.Load(kClips, "audio/clips.json", {});
  EXPECT_NEAR(clips.Length("Chord"), 1.0f, 1e-4);
  const ClipSamples* chord = clips.Find("Chord");
  ASSERT_NE(chord, nullptr);
  // ASSERT ends the test at the first bad sample. EXPECT could report a failure for each of the
  // second's 44100 samples.
  for (float s : chord->samples) ASSERT_LE(std::abs(s), 1.0f);
  // The same clip sounds the same each time (its noise has its own seed).
  AudioClips again;
  again.Load(kClips, "audio/clips.json", {});
  // Compares sample for sample with a separately loaded set. Noise drawn from a generator shared
  // between sets would differ here.
  EXPECT_EQ(again.Find("Chord")->samples, chord->samples);
  EXPECT_EQ(clips.Find("Unknown"), nullptr);
  EXPECT_EQ(clips.Length("Unknown"), 0.0f);
}

// The first value in each braced case below fills the base, which supplies the name that CaseName
// gives the test.
struct BrokenClip : testsupport::NamedCase {
  const char* json;
  const char* message;
};

class BrokenClipTest : public ::testing::TestWithParam<BrokenClip> {};

TEST_P(BrokenClipTest, IsLeftOutWithAMessageNamingClipAndField) {
  engine::LogCapture log;
  AudioClips clips;
  clips.Load(GetParam().json, "audio/clips.json", {});
  EXPECT_FALSE(clips.Contains("Bad"));
  EXPECT_TRUE(log.Contains(GetParam().message)) << log.Text();
}

// Messages count tones from 1. In LoudVolume the empty first tone is accepted, because its fields
// have defaults, and the error names tone 2.
INSTANTIATE_TEST_SUITE_P(
    Clips, BrokenClipTest,
    ::testing::Values(
        BrokenClip{"NotAnObject", "[1]", "audio/clips.json: expected an object of clips by name"},
        BrokenClip{"NeitherTonesNorFile", R"({"Bad": {}})", "clip 'Bad': give either \"tones\" or \"file\""},
        BrokenClip{"UnknownWave", R"({"Bad": {"tones": [{"wave": "hum"}]}})", "clip 'Bad': tone 1: field 'wave'"},
        BrokenClip{"FrequencyOutOfRange", R"({"Bad": {"tones": [{"frequency": 0}]}})", "tone 1: field 'frequency': expected a number from 1 to 20000"},
        BrokenClip{"TooLong", R"({"Bad": {"tones": [{"duration": 7200}]}})", "field 'duration': expected a number from 0.001 to 600"},
        BrokenClip{"LoudVolume", R"({"Bad": {"tones": [{}, {"volume": 2}]}})", "tone 2: field 'volume'"},
        BrokenClip{"UnknownToneField", R"({"Bad": {"tones": [{"pitch": 3}]}})", "tone 1: field 'pitch': unknown field"},
        BrokenClip{"FileOutsideTheFolder", R"({"Bad": {"file": "../../etc/passwd"}})", "field 'file': expected a relative path under data/audio"},
        BrokenClip{"AbsoluteFile", R"({"Bad": {"file": "/tmp/x.wav"}})", "field 'file': expected a relative path under data/audio"}),
    testsupport::CaseName());

// --- WAV ----------------------------------------------------------------------------------------

std::vector<std::uint8_t> Wav(int channels, int rate, int bits, const std::vector<int>& samples, int format = 1) {
  // Builds a WAV file in memory: a 44-byte header followed by the samples. The samples are raw bit
  // patterns with the channels interleaved, so 16-bit stereo takes two entries per frame. Format 1
  // is PCM.
  std::vector<std::uint8_t> out;
  auto put = [&](std::uint32_t v, int bytes) {
    // Writes the lowest byte first, as WAV requires. Only the requested bytes are kept, so 0x8000
    // in two bytes becomes 00 80, which reads back as the signed value -32768.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  const int dataBytes = static_cast<int>(samples.size()) * bits / 8;
  tag("RIFF");
  // The RIFF size leaves out its own tag and size field: 44 header bytes minus 8 gives 36, plus
  // the data.
  put(static_cast<std::uint32_t>(36 + dataBytes), 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(static_cast<std::uint32_t>(format), 2);
  put(static_cast<std::uint32_t>(channels), 2);
  put(static_cast<std::uint32_t>(rate), 4);
  put(static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
  put(static_cast<std::uint32_t>(channels * bits / 8), 2);
  put(static_cast<std::uint32_t>(bits), 2);
  tag("data");
  put(static_cast<std::uint32_t>(dataBytes), 4);
  for (int s : samples) put(static_cast<std::uint32_t>(s), bits / 8);
  return out;
}

TEST(Wav, StereoIsAveragedAndOtherRatesAreResampled) {
  std::string error;
  // Two frames of 16-bit stereo at the mixer's rate: (16384, 0) and (-32768, -32768).
  auto same = engine::DecodeWav(Wav(2, 44100, 16, {16384, 0, 0x8000, 0x8000}), error);
  ASSERT_TRUE(same) << error;
  ASSERT_EQ(same->samples.size(), 2u);
  // 16384 / 32768 is 0.5, and averaging it with the silent right channel gives 0.25.
  EXPECT_FLOAT_EQ(same->samples[0], 0.25f);
  EXPECT_FLOAT_EQ(same->samples[1], -1.0f);
  // A second of 8-bit mono at 22050 Hz becomes a second at 44100 Hz.
  auto slow = engine::DecodeWav(Wav(1, 22050, 8, std::vector<int>(22050, 192)), error);
  ASSERT_TRUE(slow) << error;
  EXPECT_NEAR(slow->Length(), 1.0f, 1e-3);
  // 8-bit samples are unsigned with silence at 128, so 192 becomes (192 - 128) / 128 = 0.5. The
  // input is constant, so interpolating between neighbours leaves the value unchanged.
  EXPECT_FLOAT_EQ(slow->samples[100], 0.5f);
}

TEST(Wav, BrokenFilesAreRefusedWithAReason) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* error;
  };
  std::vector<std::uint8_t> truncated = Wav(1, 44100, 16, {1, 2, 3, 4});
  // The header still announces 8 bytes of data, but only 5 remain.
  truncated.resize(truncated.size() - 3);
  const Case cases[] = {
      {"Empty", {}, "not a WAV file"},
      {"Text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a WAV file"},
      {"Truncated", truncated, "runs past the end"},
      {"Compressed", Wav(1, 44100, 16, {1, 2}, 2), "only PCM"},
      {"NoChannels", Wav(0, 44100, 16, {}), "no usable format"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(engine::DecodeWav(c.bytes, error).has_value()) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
}

TEST(Wav, AClipFromAFileIsReadUnderTheAudioFolderAndABrokenOnePlaysAsSilence) {
  testsupport::ScratchFolder scratch("velmorra-audio");
  const std::filesystem::path folder = scratch.Path();
  std::filesystem::create_directories(folder / "sounds");
  const std::vector<std::uint8_t> wav = Wav(1, 44100, 16, std::vector<int>(4410, 1000));
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the clips read it. Binary mode keeps bytes that look like line ends from being
  // translated on some platforms.
  std::ofstream(folder / "sounds" / "click.wav", std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), static_cast<long>(wav.size()));
  std::ofstream(folder / "sounds" / "broken.wav") << "not a wav";
  AudioClips clips;
  clips.Load(R"({"Click": {"file": "sounds/click.wav"}, "Broken": {"file": "sounds/broken.wav"}})", "audio/clips.json", folder);
  EXPECT_NEAR(clips.Length("Click"), 0.1f, 1e-4);
  // The capture starts after Load, yet it sees the message about the broken file. A clip's file is
  // therefore read when the clip is first asked for, not when the description is loaded.
  engine::LogCapture log;
  EXPECT_EQ(clips.Find("Broken"), nullptr);
  EXPECT_TRUE(log.Contains("clip 'Broken': sounds/broken.wav: not a WAV file; it plays as silence"));
}

}  // namespace
