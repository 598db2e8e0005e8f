/*
 * Collects and orders the children that a derived layout places. ChildrenInOrder builds a fresh
 * list on each call, so a Reposition picks up added, removed or toggled children, and sorting
 * never alters the object's own child order.
 */
#include "engine/ui/ChildLayout.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StableSort.h"

namespace engine {

static Registration<ChildLayout> registration("ChildLayout");

[[maybe_unused]] static const bool sortingNames = RegisterEnumNames<ChildSorting>(
    {{"None", ChildSorting::None}, {"Alphabetic", ChildSorting::Alphabetic}, {"Custom", ChildSorting::Custom}});

void ChildLayout::Reflect(TypeBuilder<ChildLayout>& type) {
  type.Base<Component>()
      .Field("pivot", &ChildLayout::pivot)
      .Field("sorting", &ChildLayout::sorting)
      .Field("hideInactive", &ChildLayout::hideInactive)
      .Method("Reposition", &ChildLayout::Reposition);
}

void ChildLayout::SetCustomSort(ChildComparer comparer) {
  comparer_ = std::move(comparer);
  // Keeps the mode and comparer in step: an empty comparer also drops the sorting back to None.
  sorting = comparer_ ? ChildSorting::Custom : ChildSorting::None;
}

std::vector<SceneObject*> ChildLayout::ChildrenInOrder() const {
  const SceneObject& parent = GetSceneObject();
  std::vector<SceneObject*> children;
  for (int i = 0; i < parent.ChildCount(); ++i) {
    SceneObject* child = parent.GetChild(i);
    if (child != nullptr && (!hideInactive || child->ActiveSelf())) children.push_back(child);
  }
  // Custom without a comparer, which SetSorting can leave behind, matches neither branch and keeps
  // the child order.
  if (sorting == ChildSorting::Alphabetic) {
    StableInsertionSort(children, [](const SceneObject* a, const SceneObject* b) { return a->Name() < b->Name(); });
  } else if (sorting == ChildSorting::Custom && comparer_) {
    StableInsertionSort(children, [this](const SceneObject* a, const SceneObject* b) { return comparer_(*a, *b) < 0; });
  }
  return children;
}

}  // namespace engine
