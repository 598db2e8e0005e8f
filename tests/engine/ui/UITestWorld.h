#pragma once
// A world with a UI for widget and input tests: an 800 × 600 screen and one root whose
// manual height is 600, so that one UI unit is one screen pixel. The root's space has its
// origin at the screen's centre with y up; screen pixel (400, 300) is the root's (0, 0).

#include "engine/core/World.h"
#include "engine/input/InputRouter.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetCollider.h"

#include <string>

namespace uitest {

struct UITestWorld {
  engine::World world{{}};
  engine::WorldScope scope{world};
  engine::UIRoot* root = nullptr;

  UITestWorld() {
    engine::Canvas2D::Of(world).SetSize(800, 600);
    root = world.CreateObject("UI Root")->AddComponent<engine::UIRoot>();
    root->SetManualHeight(600);
  }

  /// A new object under `parent` (the root when null) at a local position.
  engine::SceneObject* Object(const std::string& name, engine::SceneObject* parent = nullptr, engine::Vector2 at = {}) {
    engine::SceneObject* o = world.CreateObject(name, parent != nullptr ? parent : &root->GetSceneObject());
    o->GetTransform().SetLocalPosition({at.x, at.y, 0.0f});
    return o;
  }

  /// A widget of type T on a new object.
  template <typename T = engine::Widget>
  T* Add(const std::string& name, engine::SceneObject* parent = nullptr, engine::Vector2 at = {}, int width = 100,
         int height = 100) {
    T* w = Object(name, parent, at)->AddComponent<T>();
    w->SetDimensions(width, height);
    return w;
  }

  /// A widget with a collider, so that it takes touches.
  template <typename T = engine::Widget>
  T* Touchable(const std::string& name, engine::SceneObject* parent = nullptr, engine::Vector2 at = {}, int width = 100,
               int height = 100) {
    T* w = Add<T>(name, parent, at, width, height);
    w->GetSceneObject().template AddComponent<engine::WidgetCollider>();
    return w;
  }

  engine::UISystem& UI() { return engine::UISystem::Of(world); }
  engine::InputRouter& Input() { return engine::InputRouter::Of(world); }
  const engine::Canvas2D& Canvas() { return engine::Canvas2D::Of(world); }

  /// The root's point (x, y) on the screen.
  static engine::Vector2 Screen(float x, float y) { return {400.0f + x, 300.0f - y}; }

  /// Presses and releases at a root point, across two frames.
  void Tap(float x, float y) {
    Input().PointerDown(Screen(x, y));
    world.Step();
    Input().PointerUp(Screen(x, y));
    world.Step();
  }
};

}  // namespace uitest
