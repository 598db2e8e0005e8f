// One frame of the UI drawn headless into a 1280 × 720 picture: 2,000 widgets (sprites,
// labels and buttons of a sprite and a label) over a battlefield of a few boxes.

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAtlas.h"

#include <benchmark/benchmark.h>

#include <string>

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

void BM_RenderUiFrame(benchmark::State& state) {
  engine::World world{{}};
  engine::WorldScope scope(world);
  engine::Canvas2D::Of(world).SetSize(1280, 720);
  engine::SpriteAtlases::Of(world).Add(*engine::SpriteAtlases::Parse(R"({"sprites": {
      "Panel": {"shape": "roundedRect", "color": "#506070"},
      "Icon": {"shape": "rect", "color": "#c08040"},
      "Badge": {"shape": "circle", "color": "#40a040"}}})",
                                                                       "Bench", "bench"));
  world.CreateObject("Camera")->AddComponent<engine::Camera>();
  for (int i = 0; i < 8; ++i) {
    engine::SceneObject* block = world.CreateObject("Block");
    block->GetTransform().SetPosition({static_cast<float>(i - 4), -1.0f, 8.0f});
    auto* renderer = block->AddComponent<engine::MeshRenderer>();
    renderer->SetMesh(engine::Mesh::Find("box"));
  }
  const int widgets = static_cast<int>(state.range(0));
  engine::FrameRenderer renderer;
  engine::Image image;
  for (auto _ : state) {
    FillCanvas(engine::Canvas2D::Of(world), widgets);
    renderer.Render(world, image);
    benchmark::DoNotOptimize(image.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations());  // items per second: frames per second
  state.counters["commands"] = static_cast<double>(engine::Canvas2D::Of(world).Commands().size());
}
BENCHMARK(BM_RenderUiFrame)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
