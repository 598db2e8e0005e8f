#pragma once
/// A widget: a rectangle of the UI with a pivot, an integer size, a depth, a colour and anchors.
/// Sprites, textures and labels are widgets that draw; a plain widget only holds a place
/// (a frame other widgets anchor to, a collider's area).
///
/// The UI's space. Every UI root maps its space onto the whole screen: UI units, origin at the
/// screen's centre, x to the right and y up; the root's manual height is the height of the
/// screen in units (UIRoot). An object's place in that space is its local position (x, y) and
/// scale added and multiplied down from the root; rotation is not used by the UI. The pivot is
/// the point of the rectangle that stands at the object's position.
///
/// Layout (the UI pass, once per frame after the late updates; see UISystem): top-down from
/// each root, every anchored widget first moves and sizes itself from its anchor targets,
/// then labels measure their text, then every widget's rectangle is known and its alpha is its
/// own times the alpha of the nearest widget or panel above it. An anchor follows a target
/// laid out earlier in the same pass (an ancestor, an earlier sibling, a root); one laid out
/// later is followed with a frame's delay.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <optional>

namespace engine {

class Canvas2D;
class SceneObject;
class SpriteAtlases;
class TextMeasurer;
class UIRoot;
class UISystem;
struct DrawCommand2D;
template <typename S>
class StructBuilder;

/// A rectangle in a UI root's space (units, y up).
struct UIRect {
  float left = 0.0f;
  float bottom = 0.0f;
  float right = 0.0f;
  float top = 0.0f;

  float Width() const { return right - left; }
  float Height() const { return top - bottom; }
  Vector2 Center() const { return {(left + right) * 0.5f, (bottom + top) * 0.5f}; }
  /// True when the point lies inside or on the border.
  bool Contains(Vector2 p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
  /// True when the rectangles overlap or touch.
  bool Touches(const UIRect& other) const {
    return left <= other.right && other.left <= right && bottom <= other.top && other.bottom <= top;
  }
  /// The overlap of two rectangles; zero-sized where they do not overlap.
  static UIRect Intersection(const UIRect& a, const UIRect& b);

  friend bool operator==(const UIRect&, const UIRect&) = default;
};

/// The nine points of a rectangle, in reading order.
enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

/// Where a pivot lies in its rectangle: (0, 0) at the bottom-left corner, (1, 1) at the top-right.
Vector2 PivotPoint(Pivot pivot);

/// One edge's anchor: the edge sits at a point of the target's rectangle (`relative`: 0 the
/// target's left or bottom edge, 1 its right or top edge) plus `absolute` units. The target is
/// a widget (its rectangle), a clipping panel (its clip area), a UI root (the screen) or any
/// other object (the point where it stands). No target: the edge is not anchored.
struct Anchor {
  Ref<SceneObject> target;
  float relative = 0.0f;
  int absolute = 0;

  static void Reflect(StructBuilder<Anchor>& type);
  bool IsSet() const { return target.Get() != nullptr; }
};

/// Where an object stands in its UI root's space.
struct UIPlacement {
  Vector2 position;
  Vector2 scale{1.0f, 1.0f};
  /// The nearest UI root at or above the object, or null.
  UIRoot* root = nullptr;
};
/// The object's placement, from its transform and those of its ancestors up to its UI root.
UIPlacement PlacementInRoot(const SceneObject& object);
/// The rectangle an anchor uses of `target` (see Anchor).
UIRect AnchorRectOf(const SceneObject& target);

class Widget : public Component {
 public:
  Pivot GetPivot() const { return pivot; }
  void SetPivot(Pivot value) { pivot = value; }
  int Width() const { return width; }
  int Height() const { return height; }
  /// Sizes below 0 are 0.
  void SetWidth(int value);
  void SetHeight(int value);
  void SetDimensions(int newWidth, int newHeight);
  /// Drawing order inside the widget's panel (higher is drawn later, over lower).
  int Depth() const { return depth; }
  void SetDepth(int value) { depth = value; }
  /// The tint; its alpha is the widget's own alpha.
  Color GetColor() const { return color; }
  void SetColor(Color value) { color = value; }
  float Alpha() const { return color.a; }
  void SetAlpha(float value) { color.a = value; }
  /// The alpha drawn at the last UI pass: the own alpha times the alphas of the widgets and
  /// panels above.
  float FinalAlpha() const { return finalAlpha_; }

  const Anchor& LeftAnchor() const { return leftAnchor; }
  const Anchor& RightAnchor() const { return rightAnchor; }
  const Anchor& BottomAnchor() const { return bottomAnchor; }
  const Anchor& TopAnchor() const { return topAnchor; }
  void SetLeftAnchor(Anchor anchor) { leftAnchor = std::move(anchor); }
  void SetRightAnchor(Anchor anchor) { rightAnchor = std::move(anchor); }
  void SetBottomAnchor(Anchor anchor) { bottomAnchor = std::move(anchor); }
  void SetTopAnchor(Anchor anchor) { topAnchor = std::move(anchor); }
  /// Anchors all four edges onto the target's edges with no offsets: the widget covers it.
  void SetAnchor(SceneObject* target);
  bool IsAnchored() const;

  /// The rectangle in the root's space from the transforms as they are now.
  UIRect Rect() const;
  /// The nearest UI root at or above the widget, or null.
  UIRoot* Root() const;

  static void Reflect(TypeBuilder<Widget>& type);
  /// Keeps sizes read from data at 0 or more.
  void OnAfterRestore();

 protected:
  /// What a drawing widget needs to add its commands.
  struct DrawContext {
    /// Rectangle, clip and tint (with the final alpha) already set.
    const DrawCommand2D& base;
    /// The root's UI units per screen pixel.
    float unitsPerPixel;
    /// The widget's accumulated scale.
    Vector2 scale;
    Canvas2D& canvas;
    const SpriteAtlases& atlases;
  };
  /// Adds the widget's draw commands; a plain widget draws nothing.
  virtual void Draw(const DrawContext& context) const;
  /// Called by the UI pass before the widget's rectangle is taken: a widget whose size follows
  /// its content (a label) sizes itself here.
  virtual void PrepareLayout(float unitsPerPixel, Vector2 scale, const TextMeasurer& measurer);

  Pivot pivot = Pivot::Center;
  int width = 100;
  int height = 100;
  int depth = 0;
  Color color = Color::White();
  Anchor leftAnchor;
  Anchor rightAnchor;
  Anchor bottomAnchor;
  Anchor topAnchor;

 private:
  friend class UISystem;
  /// Moves and sizes the widget from its anchors, given where its parent stands.
  void ApplyAnchors(const UIPlacement& parent);

  float finalAlpha_ = 1.0f;
};

/// A size in whole units: rounded to the nearest, 0 for anything not a positive number.
int RoundedSize(float units);

/// The rectangle of a widget standing at `placement` (its own placement in the root).
UIRect WidgetRectAt(const Widget& widget, const UIPlacement& placement);

}  // namespace engine
