// One frame of the UI drawn headless into a 1280 × 720 picture, over a battlefield of a few
// boxes: the whole frame with 2,000 real widgets (layout, draw list, rasterising), and the
// rasteriser alone on 2,000 widgets' worth of draw commands. The goal: the whole frame at 300
// frames a second or more on one core. Then the blending loops on each path the processor
// has, for comparing them.

#include "bench/ListScreen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/PixelBlend.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAtlas.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

void FillCanvas(engine::Canvas2D& canvas, int widgets) {
  canvas.Clear();
  const char* shapes[] = {"Panel", "Icon", "Badge"};
  for (int i = 0; i < widgets; ++i) {
    // A grid of 40 columns of 32 × 18 pixel cells: widgets overlap a little, as lists do.
    const float x = static_cast<float>((i % 40) * 32);
    const float y = static_cast<float>((i / 40) * 14);
    engine::DrawCommand2D sprite;
    sprite.kind = engine::DrawCommand2D::Kind::Sprite;
    sprite.atlas = "Bench";
    sprite.sprite = shapes[i % 3];
    sprite.rect = {x, y, 30, 18};
    engine::DrawCommand2D label;
    label.kind = engine::DrawCommand2D::Kind::Text;
    label.text = "Lv " + std::to_string(i % 100);
    label.fontSize = 10;
    label.rect = {x + 2, y + 4, 28, 12};
    switch (i % 4) {
      case 0:
      case 1: canvas.Add(sprite); break;            // a sprite
      case 2: canvas.Add(label); break;             // a label
      case 3: canvas.Add(sprite), canvas.Add(label); break;  // a button
    }
  }
}

/// A camera, eight boxes and the sprites of both screens.
void BuildBattlefield(engine::World& world) {
  engine::Canvas2D::Of(world).SetSize(1280, 720);
  engine::SpriteAtlases::Of(world).Add(*engine::SpriteAtlases::Parse(R"({"sprites": {
      "Panel": {"shape": "roundedRect", "color": "#506070"},
      "Icon": {"shape": "rect", "color": "#c08040"},
      "Badge": {"shape": "circle", "color": "#40a040"}}})",
                                                                       "Bench", "bench"));
  engine::SpriteAtlases::Of(world).Add(*engine::SpriteAtlases::Parse(R"({"sprites": {
      "Cell": {"shape": "roundedRect", "color": "#304050"},
      "Block 0": {"shape": "rect", "color": "#c08040"}, "Block 1": {"shape": "circle", "color": "#40a040"},
      "Block 2": {"shape": "diamond", "color": "#4080c0"}, "Block 3": {"shape": "triangle", "color": "#c04040"},
      "Block 4": {"shape": "roundedRect", "color": "#a0a040", "glyph": "4"}, "Block 5": {"shape": "rect", "color": "#8040c0"}}})",
                                                                       "Menu", "bench"));
  world.CreateObject("Camera")->AddComponent<engine::Camera>();
  for (int i = 0; i < 8; ++i) {
    engine::SceneObject* block = world.CreateObject("Block");
    block->GetTransform().SetPosition({static_cast<float>(i - 4), -1.0f, 8.0f});
    auto* renderer = block->AddComponent<engine::MeshRenderer>();
    renderer->SetMesh(engine::Mesh::Find("box"));
  }
}

/// The whole headless frame of the 2,000-widget list screen: the world's step (input stage,
/// hooks, UI layout and draw list, end of frame), then the battlefield and the UI rasterised.
void BM_UIFrameRenderedHeadless(benchmark::State& state) {
  engine::World world{{}};
  engine::WorldScope scope(world);
  BuildBattlefield(world);
  benchscreen::BuildScreen(world);
  world.Step();  // start hooks; labels wrap their texts once
  engine::FrameRenderer renderer;
  engine::Image image;
  for (auto _ : state) {
    world.Step();
    renderer.Render(world, image);
    benchmark::DoNotOptimize(image.Pixels().data());
  }
  state.counters["widgets"] = benchscreen::kPanels * benchscreen::kCellsPerPanel * 4;
  state.counters["commands"] = static_cast<double>(engine::Canvas2D::Of(world).Commands().size());
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UIFrameRenderedHeadless)->Unit(benchmark::kMillisecond);

/// The rasteriser alone: 2,000 widgets' worth of sprites, labels and buttons as draw commands.
void BM_RasteriseDrawList(benchmark::State& state) {
  engine::World world{{}};
  engine::WorldScope scope(world);
  BuildBattlefield(world);
  const int widgets = static_cast<int>(state.range(0));
  engine::FrameRenderer renderer;
  engine::Image image;
  for (auto _ : state) {
    FillCanvas(engine::Canvas2D::Of(world), widgets);
    renderer.Render(world, image);
    benchmark::DoNotOptimize(image.Pixels().data());
  }
  state.counters["commands"] = static_cast<double>(engine::Canvas2D::Of(world).Commands().size());
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RasteriseDrawList)->Arg(2000)->Unit(benchmark::kMillisecond);

/// Translucent list cells' rows (110 pixels) over one band of the picture, on one path
/// (0 portable, 1 AVX2).
void BM_BlendCellRows(benchmark::State& state) {
  const auto path = state.range(0) == 0 ? engine::pixelblend::Path::Portable : engine::pixelblend::Path::Avx2;
  if (!engine::pixelblend::Available(path)) {
    state.SkipWithError("this processor has no AVX2");
    return;
  }
  constexpr int kWidth = 1280, kRows = 51;
  std::vector<engine::Rgba8> band(kWidth * kRows, engine::Rgba8{30, 40, 50, 255});
  for (auto _ : state) {
    for (int x = 0; x + 110 <= kWidth; x += 120) {
      engine::pixelblend::Span(band.data() + x, kWidth, 110, kRows, {48, 64, 80, 230}, path);
    }
    benchmark::DoNotOptimize(band.data());
  }
  state.SetItemsProcessed(state.iterations() * (kWidth / 120) * 110 * kRows);
}
BENCHMARK(BM_BlendCellRows)->Arg(0)->Arg(1);

/// Glyphs of the built-in font at size 11 (6 × 7 masks of 0 and 255) over one band, on one path.
void BM_BlendGlyphs(benchmark::State& state) {
  const auto path = state.range(0) == 0 ? engine::pixelblend::Path::Portable : engine::pixelblend::Path::Avx2;
  if (!engine::pixelblend::Available(path)) {
    state.SkipWithError("this processor has no AVX2");
    return;
  }
  constexpr int kWidth = 1280, kRows = 51;
  std::vector<engine::Rgba8> band(kWidth * kRows, engine::Rgba8{30, 40, 50, 255});
  std::uint8_t mask[6 * 7];
  for (int i = 0; i < 6 * 7; ++i) mask[i] = (i * 7) % 3 == 0 ? 255 : 0;
  std::int64_t glyphs = 0;
  for (auto _ : state) {
    for (int y = 0; y + 7 <= kRows; y += 12) {
      for (int x = 0; x + 6 <= kWidth; x += 7, ++glyphs) {
        engine::pixelblend::Coverage(band.data() + y * kWidth + x, kWidth, mask, 6, 6, 7, static_cast<std::size_t>(kWidth - x),
                                     {255, 255, 255, 230}, path);
      }
    }
    benchmark::DoNotOptimize(band.data());
  }
  state.SetItemsProcessed(glyphs);
}
BENCHMARK(BM_BlendGlyphs)->Arg(0)->Arg(1);

}  // namespace
