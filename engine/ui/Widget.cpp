#include "engine/ui/Widget.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIRoot.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

UIRect UIRect::Intersection(const UIRect& a, const UIRect& b) {
  UIRect r{std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right), std::min(a.top, b.top)};
  if (r.right < r.left) r.right = r.left;
  if (r.top < r.bottom) r.top = r.bottom;
  return r;
}

Vector2 PivotPoint(Pivot pivot) {
  const int index = static_cast<int>(pivot);
  if (index < 0 || index > 8) return {0.5f, 0.5f};
  const int column = index % 3;
  const int row = index / 3;  // 0 top, 2 bottom
  return {static_cast<float>(column) * 0.5f, 1.0f - static_cast<float>(row) * 0.5f};
}

void Anchor::Reflect(StructBuilder<Anchor>& type) {
  type.Field("target", &Anchor::target).Field("relative", &Anchor::relative).Field("absolute", &Anchor::absolute);
}

UIPlacement PlacementInRoot(const SceneObject& object) {
  // Up to the root first, then down again: positions add and scales multiply from the top.
  std::vector<const SceneObject*> chain;
  UIRoot* root = nullptr;
  for (const SceneObject* o = &object; o != nullptr; o = o->Parent()) {
    if (auto* r = o->GetComponent<UIRoot>()) {
      root = r;
      break;
    }
    chain.push_back(o);
  }
  UIPlacement placement;
  placement.root = root;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Transform& t = (*it)->GetTransform();
    placement.position += Vector2::Scale(placement.scale, {t.LocalPosition().x, t.LocalPosition().y});
    placement.scale = Vector2::Scale(placement.scale, {t.LocalScale().x, t.LocalScale().y});
  }
  return placement;
}

UIRect WidgetRectAt(const Widget& widget, const UIPlacement& placement) {
  const Vector2 pivot = PivotPoint(widget.GetPivot());
  const float w = static_cast<float>(widget.Width()) * placement.scale.x;
  const float h = static_cast<float>(widget.Height()) * placement.scale.y;
  const float left = placement.position.x - pivot.x * w;
  const float bottom = placement.position.y - pivot.y * h;
  return {std::min(left, left + w), std::min(bottom, bottom + h), std::max(left, left + w), std::max(bottom, bottom + h)};
}

UIRect AnchorRectOf(const SceneObject& target) {
  const UIPlacement placement = PlacementInRoot(target);
  if (const auto* widget = target.GetComponent<Widget>()) return WidgetRectAt(*widget, placement);
  if (const auto* panel = target.GetComponent<Panel>(); panel != nullptr && panel->Clipping()) {
    return panel->ClipRectAt(placement);
  }
  if (const auto* root = target.GetComponent<UIRoot>()) {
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
  width = std::max(width, 0);
  height = std::max(height, 0);
}

void Widget::SetWidth(int value) { width = std::max(value, 0); }
void Widget::SetHeight(int value) { height = std::max(value, 0); }
void Widget::SetDimensions(int newWidth, int newHeight) {
  SetWidth(newWidth);
  SetHeight(newHeight);
}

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

void Widget::PrepareLayout(float, Vector2) {}

namespace {

/// The edge of an anchor on one axis; nothing when it has no usable target.
std::optional<float> AnchorEdge(const Anchor& anchor, const SceneObject& self, bool horizontal) {
  const SceneObject* target = anchor.target.Get();
  if (target == nullptr || target == &self) return std::nullopt;
  const UIRect r = AnchorRectOf(*target);
  return horizontal ? r.left + anchor.relative * r.Width() + static_cast<float>(anchor.absolute)
                    : r.bottom + anchor.relative * r.Height() + static_cast<float>(anchor.absolute);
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

  auto fit = [&](const Anchor& low, const Anchor& high, bool horizontal) {
    std::optional<float> a = AnchorEdge(low, self, horizontal);
    std::optional<float> b = AnchorEdge(high, self, horizontal);
    if (!a && !b) return;
    const float axisScale = horizontal ? scale.x : scale.y;
    if (axisScale == 0.0f) return;
    const float span = std::fabs(axisScale) * static_cast<float>(horizontal ? width : height);
    float lowEdge = a ? *a : (b ? *b - span : (horizontal ? current.left : current.bottom));
    float highEdge = b ? *b : lowEdge + span;
    const int size = std::max(Mathf::RoundToInt((highEdge - lowEdge) / std::fabs(axisScale)).value_or(0), 0);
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
  if (position != local) transform.SetLocalPosition(position);
}

}  // namespace engine
