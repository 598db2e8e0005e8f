#pragma once
/// A grid: lays the children of its object out in cells of one size, row by row (or column
/// by column), `maxPerLine` to a line (0: all on one line). The block of cells is placed so
/// that its pivot point is at the grid's origin, and each child stands at the centre of its
/// cell (children with a centred pivot fill their cells). Children are taken in their order,
/// by name, or by a custom comparer (sorted with the engine's stable insertion sort, so a
/// comparer that answers 0 keeps the children's order); inactive children are skipped unless
/// told otherwise. The layout is made when the grid starts and at every Reposition().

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

/// The children a layout places, in its order.
std::vector<SceneObject*> ChildrenToLayOut(const SceneObject& parent, bool hideInactive, ChildSorting sorting,
                                           const ChildComparer& comparer);

class Grid : public Component {
 public:
  enum class Arrangement { Horizontal, Vertical };

  float CellWidth() const { return cellWidth; }
  float CellHeight() const { return cellHeight; }
  void SetCellSize(float width, float height);
  Arrangement GetArrangement() const { return arrangement; }
  void SetArrangement(Arrangement value) { arrangement = value; }
  int MaxPerLine() const { return maxPerLine; }
  void SetMaxPerLine(int value) { maxPerLine = value; }
  Pivot GetPivot() const { return pivot; }
  void SetPivot(Pivot value) { pivot = value; }
  ChildSorting Sorting() const { return sorting; }
  void SetSorting(ChildSorting value) { sorting = value; }
  bool HideInactive() const { return hideInactive; }
  void SetHideInactive(bool value) { hideInactive = value; }
  /// Installs a custom order (and makes it the grid's sorting); null goes back to none.
  void SetCustomSort(ChildComparer comparer);

  /// Lays the children out now.
  void Reposition();

  static void Reflect(TypeBuilder<Grid>& type);

 protected:
  void OnStart() override;

  Arrangement arrangement = Arrangement::Horizontal;
  float cellWidth = 100.0f;
  float cellHeight = 100.0f;
  int maxPerLine = 0;
  Pivot pivot = Pivot::TopLeft;
  ChildSorting sorting = ChildSorting::None;
  bool hideInactive = true;

 private:
  ChildComparer comparer_;
};

}  // namespace engine
