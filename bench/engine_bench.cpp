// One frame over 10,000 updating components against a plain loop doing the same work.

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kComponents = 10000;

/// The per-frame work of a small game component: integrate a position.
struct Mover {
  float position = 0;
  float velocity = 1;
  void Work(float delta) { position += velocity * delta; }
};

class MoverComponent : public engine::Component {
 public:
  Mover mover;
  /// The same work as OnUpdate, called directly by the plain loop. Kept out of line so the
  /// compiler cannot fold the plain loop into something no game loop over components could be.
  [[gnu::noinline]] virtual void Tick() { mover.Work(GetWorld().Time().deltaTime); }

 protected:
  void OnUpdate() override { mover.Work(GetWorld().Time().deltaTime); }
};

void EngineFrame(benchmark::State& state) {
  engine::World world({});
  engine::WorldScope scope(world);
  for (int i = 0; i < kComponents; ++i) world.CreateObject("Mover")->AddComponent<MoverComponent>();
  world.Step();  // start hooks
  for (auto _ : state) world.Step();
  state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(EngineFrame);

// The same components, their work called through a vector of pointers: what is left between
// the two is the engine's own cost per frame.
void PlainLoop(benchmark::State& state) {
  engine::World world({});
  engine::WorldScope scope(world);
  std::vector<MoverComponent*> pointers;
  for (int i = 0; i < kComponents; ++i) pointers.push_back(world.CreateObject("Mover")->AddComponent<MoverComponent>());
  for (auto _ : state) {
    for (MoverComponent* m : pointers) m->Tick();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(PlainLoop);

}  // namespace
