#pragma once
/// A table: lays the children of its object out in columns (`columns` to a row; 0: one row),
/// each cell as large as its child's widget plus `padding` on every side, every column as wide
/// as its widest cell and every row as high as its highest. Rows go down (or up) from the
/// first; each child's widget sits in the top-left corner of its cell inside the padding.
/// Order, pivot and timing as for every child layout (see ChildLayout).

#include "engine/math/Vector.h"
#include "engine/ui/ChildLayout.h"

namespace engine {

class Table : public ChildLayout {
 public:
  enum class Direction { Down, Up };

  int Columns() const { return columns; }
  void SetColumns(int value) { columns = value; }
  Direction GetDirection() const { return direction; }
  void SetDirection(Direction value) { direction = value; }
  Vector2 Padding() const { return padding; }
  void SetPadding(Vector2 value) { padding = value; }

  void Reposition() override;

  static void Reflect(TypeBuilder<Table>& type);

 protected:
  int columns = 0;
  Direction direction = Direction::Down;
  Vector2 padding;
};

}  // namespace engine
