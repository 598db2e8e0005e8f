// One frame of the UI with 2,000 widgets: layout (anchors, labels, alpha, clipping, drawing
// order) and the draw list it hands to the renderer. The goal is the whole frame, the
// renderer's rasterising included, at 300 frames per second or more on one core; this is the
// UI's share of it.

#include "bench/ListScreen.h"
#include "engine/ui/UISystem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using benchscreen::BuildScreen;
using benchscreen::kCellsPerPanel;
using benchscreen::kPanels;

/// The UI pass alone, as the frame runs it after the late updates.
void UILayoutAndDrawList(benchmark::State& state) {
  engine::World world({});
  engine::WorldScope scope(world);
  BuildScreen(world);
  world.Step();  // start hooks; labels wrap their texts once
  engine::UISystem& ui = engine::UISystem::Of(world);
  for (auto _ : state) {
    ui.LayOutAndDraw();
    benchmark::DoNotOptimize(engine::Canvas2D::Of(world).Commands().data());
  }
  state.counters["widgets"] = kPanels * kCellsPerPanel * 4;
  state.counters["commands"] = static_cast<double>(engine::Canvas2D::Of(world).Commands().size());
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(UILayoutAndDrawList)->Unit(benchmark::kMicrosecond);

/// A whole headless frame of that screen (input stage, hooks, the UI pass, end of frame),
/// without rasterising.
void UIFrame(benchmark::State& state) {
  engine::World world({});
  engine::WorldScope scope(world);
  BuildScreen(world);
  world.Step();
  for (auto _ : state) world.Step();
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(UIFrame)->Unit(benchmark::kMicrosecond);

/// Where a press lands among those widgets (every press lays the UI out afresh).
void UIHitTest(benchmark::State& state) {
  engine::World world({});
  engine::WorldScope scope(world);
  BuildScreen(world);
  world.Step();
  engine::UISystem& ui = engine::UISystem::Of(world);
  for (auto _ : state) benchmark::DoNotOptimize(ui.HitTest({640, 360}).object);
}
BENCHMARK(UIHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace
