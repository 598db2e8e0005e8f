#pragma once
// The 2,000-widget screen of the UI and render benchmarks: panels of list cells like the
// game's menus.

#include "engine/core/World.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/WidgetCollider.h"

#include <string>

namespace benchscreen {

constexpr int kPanels = 20;
constexpr int kCellsPerPanel = 25;  // four widgets a cell: 20 × 25 × 4 = 2,000

/// A screen like the game's lists: panels of cells, each cell a background sprite with a
/// collider and a button, an icon with a fill, a title and an anchored cost label.
inline void BuildScreen(engine::World& world) {
  engine::Canvas2D::Of(world).SetSize(1280, 720);
  auto* root = world.CreateObject("UI Root")->AddComponent<engine::UIRoot>();
  root->SetManualHeight(720);
  for (int p = 0; p < kPanels; ++p) {
    engine::SceneObject* list = world.CreateObject("List " + std::to_string(p), &root->GetSceneObject());
    list->GetTransform().SetLocalPosition({-600.0f + 60.0f * static_cast<float>(p), 0, 0});
    auto* panel = list->AddComponent<engine::Panel>();
    panel->SetDepth(p % 3);
    panel->SetAlpha(0.9f);
    panel->SetClipping(p % 2 == 0);
    panel->SetClipArea({0, 0}, {120, 700});
    for (int c = 0; c < kCellsPerPanel; ++c) {
      engine::SceneObject* cell = world.CreateObject(std::to_string(c) + " Item", list);
      cell->GetTransform().SetLocalPosition({0, 340.0f - 28.0f * static_cast<float>(c), 0});
      auto* background = cell->AddComponent<engine::Sprite>();
      background->SetDimensions(110, 26);
      background->SetAtlas("Menu");
      background->SetSpriteName("Cell");
      cell->AddComponent<engine::WidgetCollider>();
      cell->AddComponent<engine::Button>();

      auto* icon = world.CreateObject("Icon", cell)->AddComponent<engine::Sprite>();
      icon->GetTransform().SetLocalPosition({-42, 0, 0});
      icon->SetDimensions(22, 22);
      icon->SetAtlas("Menu");
      icon->SetSpriteName("Block " + std::to_string(c % 6));
      icon->SetType(engine::Sprite::Type::Filled);
      icon->SetFillAmount(static_cast<float>(c % 10) / 10.0f);
      icon->SetDepth(1);

      auto* title = world.CreateObject("Title", cell)->AddComponent<engine::Label>();
      title->GetTransform().SetLocalPosition({8, 4, 0});
      title->SetDimensions(70, 14);
      title->SetFontSize(11);
      title->SetText("Archery Range level " + std::to_string(c));
      title->SetDepth(2);

      auto* cost = world.CreateObject("Cost", cell)->AddComponent<engine::Label>();
      cost->SetFontSize(10);
      cost->SetText(std::to_string(40 * c));
      cost->SetDepth(2);
      cost->SetLeftAnchor({cell, 1.0f, -30});
      cost->SetRightAnchor({cell, 1.0f, -2});
      cost->SetBottomAnchor({cell, 0.0f, 2});
      cost->SetTopAnchor({cell, 0.0f, 14});
    }
  }
}

}  // namespace benchscreen
