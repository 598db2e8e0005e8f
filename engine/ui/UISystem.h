#pragma once
/// The UI of one world: its active roots, the UI pass that lays them out and fills the world's
/// draw list (Canvas2D) once per frame, after the late updates, and the touch layer that tells
/// the input router which widget takes a touch.
///
/// The UI pass. For every active root, top-down through its active objects: a panel opens a
/// drawing layer (its depth, its alpha, its clip area overlapped with those above); an
/// anchored widget moves and sizes itself; a widget's alpha becomes its own times the alpha
/// above it; every enabled widget and collider is listed with its rectangle and clip. The list
/// is put in drawing order (layers by depth across all roots, then widgets by depth, then
/// tree order) and drawn: each widget that is visible (some alpha, inside its clip) adds its
/// commands in screen pixels, with its alpha already multiplied down the tree. A hit test
/// lists the roots the same way at the moment of the touch and takes the last collider in
/// drawing order under the point; a modal layer stops the search below it.

#include "engine/core/Object.h"
#include "engine/input/UITouchLayer.h"
#include "engine/math/Vector.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/Widget.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

class TextMeasurer;
class Toggle;
class UIRoot;
class Widget;
class WidgetCollider;
class World;

class UISystem final : public UITouchLayer {
 public:
  /// The UI of a world, created on first use; it then runs its pass in every frame and answers
  /// the world's input router.
  static UISystem& Of(World& world);

  UISystem() = default;
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  /// Lays every active root out and refills the world's canvas (the frame's interface pass).
  void LayOutAndDraw();

  UIHit HitTest(Vector2 screenPoint) override;
  std::optional<Vector2> ScreenPointOf(const SceneObject& object) override;

  /// A point of a root's space in screen pixels, and back.
  Vector2 ToScreen(const UIRoot& root, Vector2 point) const;
  Vector2 FromScreen(const UIRoot& root, Vector2 screenPoint) const;
  /// A rectangle of a root's space in screen pixels.
  PixelRect ToScreen(const UIRoot& root, const UIRect& rect) const;

  /// Roots register themselves while they are active.
  void AddRoot(UIRoot& root);
  void RemoveRoot(UIRoot& root);
  /// Toggles register themselves while they live, for their groups.
  void AddToggle(Toggle& toggle);
  void RemoveToggle(Toggle& toggle);
  /// The live toggles of a group (never group 0), in the order they registered.
  std::vector<Toggle*> TogglesInGroup(int group) const;

 private:
  struct Layer {
    int depth;
    std::uint64_t id;
    bool modal;
    int rank = 0;
  };
  struct Entry {
    SceneObject* object;
    Widget* widget;            // a widget to draw, or null
    WidgetCollider* collider;  // a collider to hit, or null
    const UIRoot* root;
    int layer;
    int depth;
    UIRect rect;
    bool clipped;
    UIRect clip;
    float alpha;
    Vector2 scale;
    float unitsPerPixel;
  };
  struct Context {
    const UIRoot* root;
    float unitsPerPixel;
    UIPlacement placement;
    int layer;
    float alpha;
    std::optional<UIRect> clip;
  };

  /// Lists every active root in drawing order into entries_.
  void Collect();
  void Visit(SceneObject& object, Context context);
  int AddLayer(int depth, std::uint64_t id, bool modal);
  /// A rectangle of a root's space in screen pixels, at `unitsPerPixel` on this pass's screen.
  PixelRect ToPixels(const UIRect& rect, float unitsPerPixel) const;
  PixelRect VisibleScreenRect(const Entry& entry) const;

  World* world_ = nullptr;
  // Looked up once per pass rather than once per widget.
  const TextMeasurer* measurer_ = nullptr;
  float screenWidth_ = 1.0f;
  float screenHeight_ = 1.0f;
  std::vector<Ref<UIRoot>> roots_;
  std::vector<Ref<Toggle>> toggles_;
  // Reused from pass to pass, so that a frame allocates nothing once the UI is built.
  std::vector<Layer> layers_;
  std::vector<Entry> entries_;
  std::vector<Entry> sorted_;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> order_;
};

}  // namespace engine
