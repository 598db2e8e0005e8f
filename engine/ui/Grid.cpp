/*
 * Places children in equal cells by turning each index into a column and row. The list from
 * ChildrenInOrder fixes the cell order, and the pivot shifts the whole block around the layout's
 * origin. Setters only store values; positions change at the next Reposition.
 */
#include "engine/ui/Grid.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace engine {

static Registration<Grid> registration("Grid");

[[maybe_unused]] static const bool arrangementNames = RegisterEnumNames<Grid::Arrangement>(
    {{"Horizontal", Grid::Arrangement::Horizontal}, {"Vertical", Grid::Arrangement::Vertical}});
void Grid::Reflect(TypeBuilder<Grid>& type) {
  type.Base<ChildLayout>()
      .Field("arrangement", &Grid::arrangement)
      .Field("cellWidth", &Grid::cellWidth)
      .Field("cellHeight", &Grid::cellHeight)
      .Field("maxPerLine", &Grid::maxPerLine);
}

void Grid::SetCellSize(float width, float height) {
  cellWidth = width;
  cellHeight = height;
}

void Grid::Reposition() {
  const std::vector<SceneObject*> children = ChildrenInOrder();
  if (children.empty()) return;
  const int count = static_cast<int>(children.size());
  // Capping at the count keeps the block as wide as its content: 2 children with a limit of 5 make
  // 2 columns. The early return for no children keeps this above zero.
  const int perLine = maxPerLine > 0 ? std::min(maxPerLine, count) : count;
  // Rounds up: 7 children at 3 per line give 9 / 3 = 3 lines.
  const int lines = (count + perLine - 1) / perLine;
  const int columns = arrangement == Arrangement::Horizontal ? perLine : lines;
  const int rows = arrangement == Arrangement::Horizontal ? lines : perLine;
  const Vector2 pivotPoint = PivotPoint(pivot);
  // With a pivot x of 0.5 and 3 columns of 100, the left edge is -150 and the first centre -100.
  const float blockLeft = -pivotPoint.x * cellWidth * static_cast<float>(columns);
  const float blockTop = (1.0f - pivotPoint.y) * cellHeight * static_cast<float>(rows);
  for (int i = 0; i < count; ++i) {
    const int along = i % perLine;
    const int across = i / perLine;
    const int column = arrangement == Arrangement::Horizontal ? along : across;
    const int row = arrangement == Arrangement::Horizontal ? across : along;
    Transform& t = children[static_cast<std::size_t>(i)]->GetTransform();
    const Vector3 old = t.LocalPosition();
    // Rows go down as y decreases; z is kept.
    t.SetLocalPosition({blockLeft + (static_cast<float>(column) + 0.5f) * cellWidth,
                        blockTop - (static_cast<float>(row) + 0.5f) * cellHeight, old.z});
  }
}

}  // namespace engine
