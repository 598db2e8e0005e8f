/*
 * Flattens the object trees of a world's active roots into one sorted list, which drawing reads
 * from back to front and touch lookup from front to back. Collect rebuilds the list: Visit walks
 * each tree with an inherited Context, adding layers and entries, which are then sorted.
 * LayOutAndDraw, HitTest and ScreenPointOf call Collect first, so they work on fresh anchors and
 * sizes; entries_, layers_ and the cached screen size belong to the latest such call.
 */
#include "engine/ui/UISystem.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/InputRouter.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/TextMeasurer.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetCollider.h"

#include <algorithm>
#include <numeric>

namespace engine {

UISystem& UISystem::Of(World& world) {
  UISystem& ui = world.State<UISystem>();
  // A null world_ marks the first use, so the pass and the touch layer are hooked up just once.
  // The pass captures this object by reference, so it must not move.
  if (ui.world_ == nullptr) {
    ui.world_ = &world;
    world.AddFramePass(World::FrameStage::Interface, [&ui] { ui.LayOutAndDraw(); });
    InputRouter::Of(world).SetUILayer(&ui);
  }
  return ui;
}

// --- registries ---------------------------------------------------------------------------------

void UISystem::AddRoot(UIRoot& root) {
  if (std::find(roots_.begin(), roots_.end(), &root) == roots_.end()) roots_.emplace_back(&root);
}

void UISystem::RemoveRoot(UIRoot& root) {
  std::erase_if(roots_, [&root](const Ref<UIRoot>& r) { return r == &root || r == nullptr; });
}

void UISystem::AddToggle(Toggle& toggle) {
  if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) toggles_.emplace_back(&toggle);
}

void UISystem::RemoveToggle(Toggle& toggle) {
  std::erase_if(toggles_, [&toggle](const Ref<Toggle>& t) { return t == &toggle || t == nullptr; });
}

std::vector<Toggle*> UISystem::TogglesInGroup(int group) const {
  std::vector<Toggle*> found;
  if (group == 0) return found;
  for (const auto& ref : toggles_) {
    if (Toggle* t = ref.Get(); t != nullptr && t->Group() == group) found.push_back(t);
  }
  return found;
}

// --- conversions --------------------------------------------------------------------------------

Vector2 UISystem::ToScreen(const UIRoot& root, Vector2 point) const {
  const Canvas2D& canvas = Canvas2D::Of(*world_);
  // The y axis turns over, since UI y runs up and pixel y down. On a 2560 x 1440 canvas with a
  // manual height of 720 a pixel is 0.5 units, so the point (100, 50) lands at (1280 + 200, 720 -
  // 100) = (1480, 620).
  const float unitsPerPixel = root.PixelSizeAdjustment();
  return {static_cast<float>(canvas.Width()) * 0.5f + point.x / unitsPerPixel,
          static_cast<float>(canvas.Height()) * 0.5f - point.y / unitsPerPixel};
}

Vector2 UISystem::FromScreen(const UIRoot& root, Vector2 screenPoint) const {
  const Canvas2D& canvas = Canvas2D::Of(*world_);
  const float unitsPerPixel = root.PixelSizeAdjustment();
  return {(screenPoint.x - static_cast<float>(canvas.Width()) * 0.5f) * unitsPerPixel,
          (static_cast<float>(canvas.Height()) * 0.5f - screenPoint.y) * unitsPerPixel};
}

PixelRect UISystem::ToScreen(const UIRoot& root, const UIRect& rect) const {
  const Vector2 topLeft = ToScreen(root, Vector2{rect.left, rect.top});
  const float unitsPerPixel = root.PixelSizeAdjustment();
  return {topLeft.x, topLeft.y, rect.Width() / unitsPerPixel, rect.Height() / unitsPerPixel};
}

// Uses the screen size cached by Collect instead of asking the canvas for each rectangle, so it is
// valid only after Collect has run.
PixelRect UISystem::ToPixels(const UIRect& rect, float unitsPerPixel) const {
  return {screenWidth_ * 0.5f + rect.left / unitsPerPixel, screenHeight_ * 0.5f - rect.top / unitsPerPixel,
          rect.Width() / unitsPerPixel, rect.Height() / unitsPerPixel};
}

// --- layout ---------------------------------------------------------------------------------------

int UISystem::AddLayer(int depth, std::uint64_t id, bool modal) {
  // Returns an index because a later push_back may move the layers. The rank stays 0 until Collect
  // has gathered them all.
  layers_.push_back({depth, id, modal});
  return static_cast<int>(layers_.size()) - 1;
}

void UISystem::Collect() {
  layers_.clear();
  entries_.clear();
  const Canvas2D& canvas = Canvas2D::Of(*world_);
  screenWidth_ = static_cast<float>(canvas.Width());
  screenHeight_ = static_cast<float>(canvas.Height());
  measurer_ = &TextMeasurerOf(*world_);
  std::erase(roots_, nullptr);
  std::vector<UIRoot*> roots;
  for (const auto& ref : roots_) {
    if (UIRoot* r = ref.Get(); r != nullptr && r->IsActiveAndEnabled()) roots.push_back(r);
  }
  for (UIRoot* root : roots) {
    Context context{root, root->PixelSizeAdjustment(), UIPlacement{{}, {1.0f, 1.0f}, root},
                    AddLayer(0, root->InstanceId(), false), 1.0f, std::nullopt};
    Visit(root->GetSceneObject(), context);
  }

  // Layers by depth, then by age; entries by layer, then depth, then the order they were found.
  std::vector<int> order(layers_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
    const Layer& la = layers_[static_cast<std::size_t>(a)];
    const Layer& lb = layers_[static_cast<std::size_t>(b)];
    return la.depth != lb.depth ? la.depth < lb.depth : la.id < lb.id;
  });
  // The place of a layer in the sorted order becomes its rank: depths 5, -1 and 2 get ranks 2, 0
  // and 1.
  for (std::size_t rank = 0; rank < order.size(); ++rank) layers_[static_cast<std::size_t>(order[rank])].rank = static_cast<int>(rank);
  // Sorted as small keys (layer rank, then depth; the index keeps the tree order of equals)
  // rather than as whole entries.
  order_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const auto rank = static_cast<std::uint64_t>(layers_[static_cast<std::size_t>(entries_[i].layer)].rank);
    // Adding 2^31 maps signed depths onto unsigned ones in the same order: -1 becomes 0x7FFFFFFF
    // and 0 becomes 0x80000000. Without it negative depths would sort above positive ones.
    const auto depth = static_cast<std::uint64_t>(static_cast<std::int64_t>(entries_[i].depth) + 0x80000000LL) & 0xFFFFFFFFu;
    order_.emplace_back((rank << 32) | depth, static_cast<std::uint32_t>(i));
  }
  std::sort(order_.begin(), order_.end());
  sorted_.clear();
  for (const auto& [key, index] : order_) sorted_.push_back(entries_[index]);
  entries_.swap(sorted_);
}

// Takes the context by value, so what an object adds for its subtree doesn't reach its siblings. A
// parent is finished before its children, whose anchors, alpha and clip build on it.
void UISystem::Visit(SceneObject& object, Context context) {
  // By the reflected types (a walk of base pointers) rather than dynamic_cast: this runs for
  // every component of the UI in every frame.
  static const TypeInfo& widgetType = TypeInfoOf<Widget>();
  static const TypeInfo& panelType = TypeInfoOf<Panel>();
  static const TypeInfo& colliderType = TypeInfoOf<WidgetCollider>();
  static const TypeInfo& rootType = TypeInfoOf<UIRoot>();
  Widget* widget = nullptr;
  Panel* panel = nullptr;
  WidgetCollider* collider = nullptr;
  bool isRoot = false;
  for (const auto& c : object.Components()) {
    Component* component = c.get();
    const TypeInfo& type = component->GetTypeInfo();
    if (widget == nullptr && type.IsA(widgetType)) {
      widget = static_cast<Widget*>(component);
    } else if (panel == nullptr && type.IsA(panelType)) {
      panel = static_cast<Panel*>(component);
    } else if (collider == nullptr && type.IsA(colliderType)) {
      collider = static_cast<WidgetCollider*>(component);
    } else if (type.IsA(rootType)) {
      isRoot = true;
    }
  }
  const bool topOfTree = &object == &context.root->GetSceneObject();
  if (isRoot && !topOfTree) return;  // a root of its own, laid out from there

  // `context.placement` is the parent's; the root's own transform does not move its space.
  if (!topOfTree) {
    // Anchors come first, as they may rewrite the local position read just below.
    if (widget != nullptr && widget->IsAnchored()) widget->ApplyAnchors(context.placement);
    const Transform& t = object.GetTransform();
    // The local position is measured in the parent's scale, so it is added before the scale is
    // updated: a parent at 100 with scale 2 and a local x of 10 give 120.
    context.placement.position += Vector2::Scale(context.placement.scale, {t.LocalPosition().x, t.LocalPosition().y});
    context.placement.scale = Vector2::Scale(context.placement.scale, {t.LocalScale().x, t.LocalScale().y});
  }

  // A disabled panel opens no layer and adds no alpha or clip, yet its children are still visited,
  // in the layer they inherit.
  if (panel != nullptr && panel->Enabled()) {
    context.layer = AddLayer(panel->Depth(), panel->InstanceId(), panel->IsModal());
    context.alpha *= panel->Alpha();
    if (panel->Clipping()) {
      const UIRect area = panel->ClipRectAt(context.placement);
      context.clip = context.clip ? UIRect::Intersection(*context.clip, area) : area;
    }
  }

  UIRect rect;
  if (widget != nullptr) {
    // Runs before the rectangle is taken, so a size changed here counts in this pass. A disabled
    // widget still goes through this and still dims its children; it just isn't listed for
    // drawing. Under a panel alpha of 0.5 a widget of 0.5 passes 0.25 on.
    widget->PrepareLayout(context.unitsPerPixel, context.placement.scale, *measurer_);
    widget->finalAlpha_ = widget->Alpha() * context.alpha;
    context.alpha = widget->finalAlpha_;
    rect = WidgetRectAt(*widget, context.placement);
    if (widget->Enabled()) {
      entries_.push_back({&object, widget, nullptr, context.root, context.layer, widget->Depth(), rect,
                          context.clip.has_value(), context.clip.value_or(UIRect{}), context.alpha,
                          context.placement.scale, context.unitsPerPixel});
    }
  }
  if (collider != nullptr && collider->Enabled()) {
    // A collider beside a widget takes that widget's rectangle and depth; alone it uses its own
    // bounds at depth 0.
    const UIRect box = widget != nullptr ? rect : collider->BoundsAt(context.placement);
    entries_.push_back({&object, nullptr, collider, context.root, context.layer, widget != nullptr ? widget->Depth() : 0,
                        box, context.clip.has_value(), context.clip.value_or(UIRect{}), context.alpha,
                        context.placement.scale, context.unitsPerPixel});
  }

  for (int i = 0; i < object.ChildCount(); ++i) {
    SceneObject* child = object.GetChild(i);
    if (child != nullptr && child->ActiveInHierarchy()) Visit(*child, context);
  }
}

PixelRect UISystem::VisibleScreenRect(const Entry& entry) const {
  PixelRect r = ToPixels(entry.rect, entry.unitsPerPixel);
  if (entry.clipped) r = PixelRect::Intersection(r, ToPixels(entry.clip, entry.unitsPerPixel));
  return r;
}

// --- drawing ----------------------------------------------------------------------------------------

void UISystem::LayOutAndDraw() {
  Canvas2D& canvas = Canvas2D::Of(*world_);
  canvas.Clear();
  Collect();
  const SpriteAtlases& atlases = SpriteAtlases::Of(*world_);
  for (const Entry& entry : entries_) {
    // The negated test also skips a NaN alpha.
    if (entry.widget == nullptr || !(entry.alpha > 0.0f)) continue;
    DrawCommand2D command;
    command.rect = ToPixels(entry.rect, entry.unitsPerPixel);
    if (entry.clipped) {
      command.clipped = true;
      command.clip = ToPixels(entry.clip, entry.unitsPerPixel);
      // Only a widget wholly outside its clip is dropped; a partly visible one sends its full
      // rectangle along with the clip.
      const PixelRect visible = PixelRect::Intersection(command.rect, command.clip);
      if (visible.width <= 0.0f || visible.height <= 0.0f) continue;
    }
    const Color tint = entry.widget->GetColor();
    // The entry's alpha replaces the tint's own, being the product of the alphas down the tree.
    command.color = {tint.r, tint.g, tint.b, entry.alpha};
    entry.widget->Draw({command, entry.unitsPerPixel, entry.scale, canvas, atlases});
  }
}

// --- touches ----------------------------------------------------------------------------------------

UIHit UISystem::HitTest(Vector2 screenPoint) {
  Collect();
  // The topmost modal layer sets the floor: with ranks 0 to 2 and a modal layer at 1, colliders of
  // ranks 2 and 1 are tried and the search stops at the first entry of rank 0. Without a modal
  // layer it stays -1 and nothing is blocked.
  int modalRank = -1;
  for (const Layer& layer : layers_) {
    if (layer.modal) modalRank = std::max(modalRank, layer.rank);
  }
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (layers_[static_cast<std::size_t>(it->layer)].rank < modalRank) break;
    if (it->collider == nullptr) continue;
    if (VisibleScreenRect(*it).Contains(screenPoint.x, screenPoint.y)) return {it->object, false};
  }
  return {nullptr, modalRank >= 0};
}

std::optional<Vector2> UISystem::ScreenPointOf(const SceneObject& object) {
  Collect();
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (it->collider == nullptr || it->object != &object) continue;
    // Aims at the centre of the visible part: x 100 with width 80, cut at 140, gives 120. A
    // collider clipped away entirely has no point.
    const PixelRect r = VisibleScreenRect(*it);
    if (r.width <= 0.0f || r.height <= 0.0f) return std::nullopt;
    return Vector2{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  }
  return std::nullopt;
}

}  // namespace engine
