/*
 * Works out where UI objects stand and how large they are, in the units of their root. A
 * placement, the position and scale folded down from the nearest root, combines with a widget's
 * integer size and pivot into a rectangle. ApplyAnchors runs that sum backwards, from wanted edges
 * to a size and local position, and overwrites the stored ones. It reads an anchor target as it
 * stands at that moment, so the order of layout matters.
 */
#include "engine/ui/Widget.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/ComponentOfType.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIRoot.h"

#include <algorithm>
#include <cmath>

namespace engine {

static Registration<Widget> registration("Widget");

[[maybe_unused]] static const bool pivotNames = RegisterEnumNames<Pivot>({
    {"TopLeft", Pivot::TopLeft},
    {"Top", Pivot::Top},
    {"TopRight", Pivot::TopRight},
    {"Left", Pivot::Left},
    {"Center", Pivot::Center},
    {"Right", Pivot::Right},
    {"BottomLeft", Pivot::BottomLeft},
    {"Bottom", Pivot::Bottom},
    {"BottomRight", Pivot::BottomRight},
});

int RoundedSize(float units) {
  // Sizes are small and positive; anything else (NaN, huge, negative) is no size at all.
  if (!(units > 0.0f) || units > 1.0e8f) return 0;
  // Adding a half before truncating rounds to the nearest: 99.5 gives 100, 99.4 gives 99. The
  // upper limit above also keeps the cast within int, outside which it is undefined.
  return static_cast<int>(units + 0.5f);
}

UIRect UIRect::Intersection(const UIRect& a, const UIRect& b) {
  UIRect r{std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right), std::min(a.top, b.top)};
  // Rectangles that don't meet give an empty one rather than a negative size: 0..10 and 20..30
  // give left 20 and right 10, and right is pulled to 20.
  if (r.right < r.left) r.right = r.left;
  if (r.top < r.bottom) r.top = r.bottom;
  return r;
}

Vector2 PivotPoint(Pivot pivot) {
  const int index = static_cast<int>(pivot);
  // An unknown value counts as the centre. Value 5 is column 2, row 1, giving (1, 0.5), with y
  // counted up from the bottom.
  if (index < 0 || index > 8) return {0.5f, 0.5f};
  const int column = index % 3;
  const int row = index / 3;  // 0 top, 2 bottom
  return {static_cast<float>(column) * 0.5f, 1.0f - static_cast<float>(row) * 0.5f};
}

void Anchor::Reflect(StructBuilder<Anchor>& type) {
  type.Field("target", &Anchor::target).Field("relative", &Anchor::relative).Field("absolute", &Anchor::absolute);
}

namespace {

/// The placement of `object`, folded down from its root (recursion instead of a list: this
/// runs for every anchor in every frame).
void Place(const SceneObject& object, UIPlacement& placement) {
  // The nearest root ends the climb, and its own transform is left out. Without a root the fold
  // starts at the topmost object from the placement passed in.
  if (auto* root = ComponentOfType<UIRoot>(object)) {
    placement = UIPlacement{{}, {1.0f, 1.0f}, root};
    return;
  }
  if (const SceneObject* parent = object.Parent()) Place(*parent, placement);
  const Transform& t = object.GetTransform();
  placement.position += Vector2::Scale(placement.scale, {t.LocalPosition().x, t.LocalPosition().y});
  placement.scale = Vector2::Scale(placement.scale, {t.LocalScale().x, t.LocalScale().y});
}

}  // namespace

UIPlacement PlacementInRoot(const SceneObject& object) {
  UIPlacement placement;
  Place(object, placement);
  return placement;
}

// A negative scale mirrors the widget across its pivot, so the edges are put back in order: width
// 100 at scale -1 with pivot x 0 and position 0 gives left 0 and left + w = -100, returned as
// -100..0.
UIRect WidgetRectAt(const Widget& widget, const UIPlacement& placement) {
  const Vector2 pivot = PivotPoint(widget.GetPivot());
  const float w = static_cast<float>(widget.Width()) * placement.scale.x;
  const float h = static_cast<float>(widget.Height()) * placement.scale.y;
  const float left = placement.position.x - pivot.x * w;
  const float bottom = placement.position.y - pivot.y * h;
  return {std::min(left, left + w), std::min(bottom, bottom + h), std::max(left, left + w), std::max(bottom, bottom + h)};
}

// A widget's rectangle wins over a panel's clip area, and that over the root's screen. A panel
// that doesn't clip falls through, and an object with none of these counts as a point: a rectangle
// of zero size at its position.
UIRect AnchorRectOf(const SceneObject& target) {
  const UIPlacement placement = PlacementInRoot(target);
  if (const auto* widget = ComponentOfType<Widget>(target)) return WidgetRectAt(*widget, placement);
  if (const auto* panel = ComponentOfType<Panel>(target); panel != nullptr && panel->Clipping()) {
    return panel->ClipRectAt(placement);
  }
  if (const auto* root = ComponentOfType<UIRoot>(target)) {
    const float halfWidth = root->ActiveWidth() * 0.5f;
    const float halfHeight = root->ActiveHeight() * 0.5f;
    return {-halfWidth, -halfHeight, halfWidth, halfHeight};
  }
  return {placement.position.x, placement.position.y, placement.position.x, placement.position.y};
}

// --- the widget -----------------------------------------------------------------------------------

void Widget::Reflect(TypeBuilder<Widget>& type) {
  type.Base<Component>()
      .Field("pivot", &Widget::pivot)
      .Field("width", &Widget::width)
      .Field("height", &Widget::height)
      .Field("depth", &Widget::depth)
      .Field("color", &Widget::color)
      .Field("leftAnchor", &Widget::leftAnchor)
      .Field("rightAnchor", &Widget::rightAnchor)
      .Field("bottomAnchor", &Widget::bottomAnchor)
      .Field("topAnchor", &Widget::topAnchor);
}

void Widget::OnAfterRestore() {
  // Restored values bypass the setters, so the limit is applied again.
  width = std::max(width, 0);
  height = std::max(height, 0);
}

void Widget::SetWidth(int value) { width = std::max(value, 0); }
void Widget::SetHeight(int value) { height = std::max(value, 0); }
void Widget::SetDimensions(int newWidth, int newHeight) {
  SetWidth(newWidth);
  SetHeight(newHeight);
}

// Pins the four edges to the target's with no offset. Only the anchors change here; size and
// position follow at the next ApplyAnchors.
void Widget::SetAnchor(SceneObject* target) {
  leftAnchor = {target, 0.0f, 0};
  rightAnchor = {target, 1.0f, 0};
  bottomAnchor = {target, 0.0f, 0};
  topAnchor = {target, 1.0f, 0};
}

bool Widget::IsAnchored() const {
  return leftAnchor.IsSet() || rightAnchor.IsSet() || bottomAnchor.IsSet() || topAnchor.IsSet();
}

UIRect Widget::Rect() const { return WidgetRectAt(*this, PlacementInRoot(GetSceneObject())); }

UIRoot* Widget::Root() const { return PlacementInRoot(GetSceneObject()).root; }

void Widget::Draw(const DrawContext&) const {}

void Widget::PrepareLayout(float, Vector2, const TextMeasurer&) {}

namespace {

/// The rectangles of anchor targets, each taken once per layout of a widget.
struct TargetRects {
  explicit TargetRects(const SceneObject& widget) : self(&widget) {}
  const SceneObject* self;
  const SceneObject* targets[4] = {};
  UIRect rects[4];
  int count = 0;

  const UIRect* Of(const SceneObject* target) {
    // A widget anchored to itself would measure against the very size being set, so it counts as
    // having no target.
    if (target == nullptr || target == self) return nullptr;
    for (int i = 0; i < count; ++i) {
      if (targets[i] == target) return &rects[i];
    }
    targets[count] = target;
    rects[count] = AnchorRectOf(*target);
    return &rects[count++];
  }
};

/// The edge of an anchor on one axis; nothing when it has no usable target.
std::optional<float> AnchorEdge(const Anchor& anchor, TargetRects& rects, bool horizontal) {
  const UIRect* r = rects.Of(anchor.target.Get());
  if (r == nullptr) return std::nullopt;
  // Half way along a target from 100 to 300 with an offset of 10 gives 100 + 0.5 * 200 + 10 = 210.
  return horizontal ? r->left + anchor.relative * r->Width() + static_cast<float>(anchor.absolute)
                    : r->bottom + anchor.relative * r->Height() + static_cast<float>(anchor.absolute);
}

}  // namespace

void Widget::ApplyAnchors(const UIPlacement& parent) {
  SceneObject& self = GetSceneObject();
  Transform& transform = self.GetTransform();
  const Vector3 local = transform.LocalPosition();
  const Vector2 scale = Vector2::Scale(parent.scale, {transform.LocalScale().x, transform.LocalScale().y});
  UIPlacement own{parent.position + Vector2::Scale(parent.scale, {local.x, local.y}), scale, parent.root};
  const UIRect current = WidgetRectAt(*this, own);
  const Vector2 pivotPoint = PivotPoint(pivot);
  Vector3 position = local;
  TargetRects rects(self);

  auto fit = [&](const Anchor& low, const Anchor& high, bool horizontal) {
    std::optional<float> a = AnchorEdge(low, rects, horizontal);
    std::optional<float> b = AnchorEdge(high, rects, horizontal);
    if (!a && !b) return;
    const float axisScale = horizontal ? scale.x : scale.y;
    if (axisScale == 0.0f) return;
    const float span = std::fabs(axisScale) * static_cast<float>(horizontal ? width : height);
    // One anchored edge moves the widget at its present size; two stretch it. With only the high
    // edge, at 300, and a span of 80 the low edge is 220.
    float lowEdge = a ? *a : (b ? *b - span : (horizontal ? current.left : current.bottom));
    float highEdge = b ? *b : lowEdge + span;
    // Sizes are stored before scaling, hence the division: edges 100 and 300 at scale 2 give 100.
    // Crossed edges give 0.
    const int size = RoundedSize((highEdge - lowEdge) / std::fabs(axisScale));
    // Measured with the rounded size, so the rounding falls on the high edge. In the same example
    // a centre pivot lands at 100 + 0.5 * 100 * 2 = 200; with the parent at 40 and scale 2 the
    // local position is 80.
    const float pivotAt = lowEdge + (horizontal ? pivotPoint.x : pivotPoint.y) * static_cast<float>(size) * std::fabs(axisScale);
    const float parentScale = horizontal ? parent.scale.x : parent.scale.y;
    const float parentPosition = horizontal ? parent.position.x : parent.position.y;
    if (parentScale == 0.0f) return;
    if (horizontal) {
      width = size;
      position.x = (pivotAt - parentPosition) / parentScale;
    } else {
      height = size;
      position.y = (pivotAt - parentPosition) / parentScale;
    }
  };
  fit(leftAnchor, rightAnchor, true);
  fit(bottomAnchor, topAnchor, false);
  // Written only on a change; z is carried over untouched.
  if (position != local) transform.SetLocalPosition(position);
}

}  // namespace engine
