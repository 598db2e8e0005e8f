#pragma once
/// A table: lays the children of its object out in columns (`columns` to a row; 0: one row),
/// each cell as large as its child's widget plus `padding` on every side, every column as wide
/// as its widest cell and every row as high as its highest. Rows go down (or up) from the
/// first; the block is placed so that its pivot point is at the table's origin, and each
/// child's widget sits in the top-left corner of its cell inside the padding. Children are
/// ordered as a grid orders them (see Grid). The layout is made when the table starts and at
/// every Reposition().

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Widget.h"

namespace engine {

class Table : public Component {
 public:
  enum class Direction { Down, Up };

  int Columns() const { return columns; }
  void SetColumns(int value) { columns = value; }
  Direction GetDirection() const { return direction; }
  void SetDirection(Direction value) { direction = value; }
  Vector2 Padding() const { return padding; }
  void SetPadding(Vector2 value) { padding = value; }
  Pivot GetPivot() const { return pivot; }
  void SetPivot(Pivot value) { pivot = value; }
  ChildSorting Sorting() const { return sorting; }
  void SetSorting(ChildSorting value) { sorting = value; }
  bool HideInactive() const { return hideInactive; }
  void SetHideInactive(bool value) { hideInactive = value; }
  /// Installs a custom order (and makes it the table's sorting); null goes back to none.
  void SetCustomSort(ChildComparer comparer);

  /// Lays the children out now.
  void Reposition();

  static void Reflect(TypeBuilder<Table>& type);

 protected:
  void OnStart() override;

  int columns = 0;
  Direction direction = Direction::Down;
  Vector2 padding;
  Pivot pivot = Pivot::TopLeft;
  ChildSorting sorting = ChildSorting::None;
  bool hideInactive = true;

 private:
  ChildComparer comparer_;
};

}  // namespace engine
