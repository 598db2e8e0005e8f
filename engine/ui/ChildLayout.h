#pragma once
/// The base of the layouts that place the children of their object (grids and tables): which
/// children they take and in what order, where the block of them stands (its pivot point at
/// the layout's origin), and when they lay out: when the layout starts and at every
/// Reposition(). Children are taken in their order, by name, or by a custom comparer, sorted
/// with the engine's stable insertion sort, so a comparer that answers 0 keeps the children's
/// order and one that is not a strict weak ordering is still safe; inactive children are
/// skipped unless told otherwise.

#include "engine/core/Component.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <vector>

namespace engine {

class SceneObject;

/// Orders two children: negative when `a` comes first, positive when `b` does, 0 when either
/// may (their order is kept).
using ChildComparer = std::function<int(const SceneObject& a, const SceneObject& b)>;

/// How a layout orders the children of its object.
enum class ChildSorting { None, Alphabetic, Custom };

class ChildLayout : public Component {
 public:
  Pivot GetPivot() const { return pivot; }
  void SetPivot(Pivot value) { pivot = value; }
  ChildSorting Sorting() const { return sorting; }
  void SetSorting(ChildSorting value) { sorting = value; }
  bool HideInactive() const { return hideInactive; }
  void SetHideInactive(bool value) { hideInactive = value; }
  /// Installs a custom order (and makes it the sorting); null goes back to none.
  void SetCustomSort(ChildComparer comparer);

  /// Lays the children out now.
  virtual void Reposition() = 0;

  static void Reflect(TypeBuilder<ChildLayout>& type);

 protected:
  void OnStart() override { Reposition(); }
  /// The children to place, in the layout's order.
  std::vector<SceneObject*> ChildrenInOrder() const;

  Pivot pivot = Pivot::TopLeft;
  ChildSorting sorting = ChildSorting::None;
  bool hideInactive = true;

 private:
  ChildComparer comparer_;
};

}  // namespace engine
