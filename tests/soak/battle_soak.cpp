// The battle soak: seeded battles from the data, one world each, run under AddressSanitizer and
// LeakSanitizer by scripts/soak (never by the default test run). One line per battle:
//
//     seed 17 winner 1 seconds 203.5
//     seed 18 stalled seconds 600.0
//
// Options: --first-seed N (1), --count N (1), --match RESOURCE_PATH (the quick match),
// --picks "Block,Block,..." (the local player's blocks under Prefabs/Blocks; by default the
// opponent's), --limit SECONDS (600). Exits with 1 when a battle did not end within the limit
// or logged an error.

#include "tests/support/BattleFromData.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool ReadNumber(std::string_view text, std::uint64_t& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

int Usage() {
  std::fputs("usage: velmorra_battle_soak [--first-seed N] [--count N] [--match PATH] [--picks BLOCK,...] [--limit SECONDS]\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t firstSeed = 1;
  std::uint64_t count = 1;
  std::uint64_t limit = 600;
  std::string match = "Prefabs/Matches/Quick Match";
  std::vector<std::string> picks;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string_view value = argv[++i];
    if (option == "--first-seed") {
      if (!ReadNumber(value, firstSeed)) return Usage();
    } else if (option == "--count") {
      if (!ReadNumber(value, count)) return Usage();
    } else if (option == "--limit") {
      if (!ReadNumber(value, limit)) return Usage();
    } else if (option == "--match") {
      match = value;
    } else if (option == "--picks") {
      for (std::size_t start = 0; start <= value.size();) {
        const std::size_t comma = std::min(value.find(',', start), value.size());
        if (comma > start) picks.push_back("Prefabs/Blocks/" + std::string(value.substr(start, comma - start)));
        start = comma + 1;
      }
    } else {
      return Usage();
    }
  }

  bool sound = true;
  for (std::uint64_t seed = firstSeed; seed < firstSeed + count; ++seed) {
    velmorratest::BattleSetup setup;
    setup.matchTemplate = match;
    setup.playerPicks = picks;
    setup.seed = seed;
    setup.record = false;
    setup.timeLimit = static_cast<float>(limit);
    velmorratest::BattleResult result;
    engine::LogCapture capture;  // the missing later subsystems say so in every world
    {
      velmorratest::BattleFromData battle(setup);
      if (battle.Start()) result = battle.Run();
    }
    for (const auto& line : capture.Lines()) {
      if (line.level != engine::LogLevel::Error) continue;
      std::fprintf(stderr, "seed %llu: error: %s\n", static_cast<unsigned long long>(seed), line.text.c_str());
      sound = false;
    }
    if (result.ended) {
      std::printf("%s\n", fmt::format("seed {} winner {} seconds {:.1f}", seed, result.winnerTeam, result.battleSeconds).c_str());
    } else {
      std::printf("%s\n", fmt::format("seed {} stalled seconds {:.1f}", seed, result.battleSeconds).c_str());
      sound = false;
    }
    std::fflush(stdout);
  }
  return sound ? 0 : 1;
}
