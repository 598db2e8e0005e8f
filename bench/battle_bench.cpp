// What a battle costs. The standard battle from the data: the quick match with mirrored turrets,
// both played by the scripted turret players, stepped headless at the fixed 1/60 s from the boot
// to the end of the battle, reported as simulated seconds per wall second ("x_realtime"; the
// goal is 5,000 or more). Then a field of 10, 100 and 1,000 soldiers: the cost of a frame per
// soldier, and the worst single frame at 1,000 (below).

#include "battle/abilities/Ability.h"
#include "battle/abilities/AbilityActivationCoordinator.h"
#include "battle/abilities/UnitCreationEffect.h"
#include "battle/model/CombatActor.h"
#include "battle/model/ICombatZone.h"
#include "battle/model/Unit.h"
#include "foundation/NotificationCenter.h"
#include "tests/support/BattleFromData.h"
#include "tests/support/TestZone.h"

#include "engine/core/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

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

// A field of N soldiers from the data (Prefabs/Units/Soldier), each made by a barracks' creation
// ability (whose activation lives as long as its soldier) and striking through its own cooldown
// and automatic activation at a target that never falls. One benchmark iteration is one frame;
// "per_unit" is the frame's cost divided by the soldiers on the field, which must stay flat
// from 100 to 1,000 soldiers (at most 1.5 times). All soldiers join in one frame, so they strike
// in the same frames: "worst_ms" is the longest single frame over 5 simulated seconds (under
// 16 ms at 1,000 soldiers), on the wall clock and ("worst_cpu_ms") in processor time.

/// The barracks: its creation ability spawns into the field zone.
class FieldBarracks : public velmorra::CombatActor {
 public:
  engine::Ref<velmorratest::TestZone> unitZone;
  velmorra::ICombatZone* UnitZone() override { return unitZone.Get(); }
};

/// A world holding one barracks, `units` soldiers it trained in one frame and their target.
class Field {
 public:
  explicit Field(int units) : world_(Options()), scope_(world_) {
    using namespace velmorra;
    world_.CreateObject("Notification Center")->AddComponent<NotificationCenter>();
    auto* coordinator = world_.CreateObject("Coordinator")->AddComponent<AbilityActivationCoordinator>();
    auto* zone = world_.CreateObject("Field")->AddComponent<velmorratest::TestZone>();
    zone->coordinator = coordinator;
    auto* target = world_.CreateObject("Wall")->AddComponent<CombatActor>();
    target->SetToughness(1e30f);
    zone->autoTarget = target;
    zone->opposing = CombatActorList{target};
    zone->AddActor(target);

    const auto* soldier = world_.GetResources().LoadTemplateComponent<Unit>("Prefabs/Units/Soldier");
    if (soldier == nullptr) return;
    auto* barracks = world_.CreateObject("Barracks")->AddComponent<FieldBarracks>();
    barracks->unitZone = zone;
    engine::SceneObject* train = world_.CreateObject("Train Soldier", &barracks->GetSceneObject());
    auto* muster = world_.CreateObject("Muster", train)->AddComponent<UnitCreationEffect>();
    muster->SetUnitPrefab(const_cast<Unit*>(soldier));
    auto* ability = train->AddComponent<Ability>();
    ability->SetEffects({muster});
    barracks->SetAbilities({ability});
    zone->AddActor(barracks);
    for (int i = 0; i < units; ++i) coordinator->AddAbilityActivationContext(barracks, ability);
    ready_ = static_cast<int>(zone->actors.size()) == units + 2;
    // The soldiers' abilities start after their begin delay; from then on they strike.
    for (int i = 0; i < 120; ++i) world_.Step();
  }
  ~Field() { world_.Quit(); }

  bool Ready() const { return ready_; }
  engine::World& World() { return world_; }

 private:
  static engine::World::Options Options() {
    engine::World::Options options;
    options.dataFolder = velmorratest::DataFolder();
    return options;
  }

  engine::World world_;
  engine::WorldScope scope_;
  bool ready_ = false;
};

void FieldFrame(benchmark::State& state) {
  const int units = static_cast<int>(state.range(0));
  Field field(units);
  if (!field.Ready()) {
    state.SkipWithError("the soldiers could not take the field");
    return;
  }
  for (auto _ : state) field.World().Step();
  state.counters["units"] = units;
  // Seconds per soldier and frame (printed with an SI prefix: "520n" is 520 ns).
  state.counters["per_unit"] = benchmark::Counter(static_cast<double>(state.iterations()) * units,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// 600 frames (10 simulated seconds) per run: every soldier strikes several times in each.
BENCHMARK(FieldFrame)->Arg(10)->Arg(100)->Arg(1000)->Iterations(600)->Unit(benchmark::kMicrosecond);

// Processor time of the process in milliseconds; the benchmark runs on one thread.
double ProcessorMilliseconds() { return static_cast<double>(std::clock()) * 1e3 / CLOCKS_PER_SEC; }

void WorstFieldFrame(benchmark::State& state) {
  const int units = static_cast<int>(state.range(0));
  double worst = 0;
  double worstCpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto field = std::make_unique<Field>(units);
    if (!field->Ready()) {
      state.SkipWithError("the soldiers could not take the field");
      return;
    }
    state.ResumeTiming();
    for (int frame = 0; frame < 300; ++frame) {
      const auto begin = std::chrono::steady_clock::now();
      const double cpuBegin = ProcessorMilliseconds();
      field->World().Step();
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begin;
      worst = std::max(worst, took.count());
      worstCpu = std::max(worstCpu, ProcessorMilliseconds() - cpuBegin);
    }
    state.PauseTiming();
    field.reset();
    state.ResumeTiming();
  }
  state.counters["worst_ms"] = worst;
  // The same frame in processor time, which a busy machine's other processes do not lengthen.
  state.counters["worst_cpu_ms"] = worstCpu;
}
BENCHMARK(WorstFieldFrame)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
