#pragma once
/// A panel: a drawing layer of the UI. Every widget is drawn with the panel nearest above it
/// (or with its root when there is none); panels are drawn by depth, lower first, across all
/// roots, and a panel's widgets by their own depth. A panel multiplies the alpha of what lies
/// under it, may clip it to a rectangle, and may be modal: while a modal panel is on the
/// screen, no touch reaches what is drawn before it (the battlefield included), even where
/// none of its widgets takes the touch.
///
/// The clip area is `clipSize` units around `clipCenter` + `clipOffset` in the panel's own
/// space; a scroll view moves the panel and the clip offset the other way, so the area stays
/// where it is on the screen while the content moves. Nested clipping panels clip to the
/// overlap of their areas.

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/ui/Widget.h"

namespace engine {

class Panel : public Component {
 public:
  int Depth() const { return depth; }
  void SetDepth(int value) { depth = value; }
  float Alpha() const { return alpha; }
  void SetAlpha(float value) { alpha = value; }
  bool IsModal() const { return modal; }
  void SetModal(bool value) { modal = value; }

  /// True when the panel clips (to a non-empty area).
  bool Clipping() const { return clipping && clipSize.x > 0.0f && clipSize.y > 0.0f; }
  void SetClipping(bool value) { clipping = value; }
  Vector2 ClipCenter() const { return clipCenter; }
  Vector2 ClipSize() const { return clipSize; }
  void SetClipArea(Vector2 center, Vector2 size);
  Vector2 ClipOffset() const { return clipOffset; }
  void SetClipOffset(Vector2 value) { clipOffset = value; }

  /// The clip area in the root's space, for the panel standing at `placement`.
  UIRect ClipRectAt(const UIPlacement& placement) const;
  /// What the panel shows, in the root's space: its clip area when it clips, else its root's
  /// screen.
  UIRect VisibleRect() const;
  /// The size of VisibleRect() in units.
  Vector2 VisibleSize() const;

  /// Moves `target` (an object with a widget) by the least amount that brings its rectangle
  /// inside VisibleRect() (its top-left corner first when it is larger); true when it moved.
  bool ConstrainInside(SceneObject& target) const;

  static void Reflect(TypeBuilder<Panel>& type);

 protected:
  int depth = 0;
  float alpha = 1.0f;
  bool clipping = false;
  Vector2 clipCenter;
  Vector2 clipSize;
  Vector2 clipOffset;
  bool modal = false;
};

}  // namespace engine
