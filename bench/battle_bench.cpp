// The standard battle from the data: the quick match with mirrored turrets, both played by the
// scripted turret players, stepped headless at the fixed 1/60 s from the boot to the end of the
// battle. Reported as simulated seconds per wall second ("x_realtime"; the goal is 5,000 or more).

#include "tests/support/BattleFromData.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using velmorratest::BattleFromData;
using velmorratest::BattleSetup;

void StandardBattle(benchmark::State& state) {
  double simulated = 0;
  double battle = 0;
  std::uint64_t frames = 0;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    BattleSetup setup;
    setup.seed = seed++;
    setup.record = false;
    auto fight = std::make_unique<BattleFromData>(setup);
    if (!fight->Start()) {
      state.SkipWithError("the battle could not start");
      return;
    }
    state.ResumeTiming();
    while (fight->Step()) {
    }
    state.PauseTiming();
    simulated += fight->World().Time().time;
    battle += fight->Result().battleSeconds;
    frames += fight->Result().frames;
    fight.reset();
    state.ResumeTiming();
  }
  state.counters["x_realtime"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["battle_s"] = benchmark::Counter(battle, benchmark::Counter::kAvgIterations);
  state.counters["frame_us"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(StandardBattle)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
