#pragma once
/// A grid: lays the children of its object out in cells of one size, row by row (or column
/// by column), `maxPerLine` to a line (0: all on one line); each child stands at the centre of
/// its cell (children with a centred pivot fill their cells). Order, pivot and timing as for
/// every child layout (see ChildLayout).

#include "engine/ui/ChildLayout.h"

namespace engine {

class Grid : public ChildLayout {
 public:
  enum class Arrangement { Horizontal, Vertical };

  float CellWidth() const { return cellWidth; }
  float CellHeight() const { return cellHeight; }
  void SetCellSize(float width, float height);
  Arrangement GetArrangement() const { return arrangement; }
  void SetArrangement(Arrangement value) { arrangement = value; }
  int MaxPerLine() const { return maxPerLine; }
  void SetMaxPerLine(int value) { maxPerLine = value; }

  void Reposition() override;

  static void Reflect(TypeBuilder<Grid>& type);

 protected:
  Arrangement arrangement = Arrangement::Horizontal;
  float cellWidth = 100.0f;
  float cellHeight = 100.0f;
  int maxPerLine = 0;
};

}  // namespace engine
