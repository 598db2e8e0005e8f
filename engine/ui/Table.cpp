/*
 * Places the children in two passes. The first measures each child and widens its column and row
 * to fit; the second turns the summed widths and heights into cell corners and sets the local
 * positions. The whole block is offset by the table's pivot, so the measuring has to be complete
 * before a child can be placed.
 */
#include "engine/ui/Table.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

static Registration<Table> registration("Table");

[[maybe_unused]] static const bool directionNames =
    RegisterEnumNames<Table::Direction>({{"Down", Table::Direction::Down}, {"Up", Table::Direction::Up}});

void Table::Reflect(TypeBuilder<Table>& type) {
  type.Base<ChildLayout>()
      .Field("columns", &Table::columns)
      .Field("direction", &Table::direction)
      .Field("padding", &Table::padding);
}

void Table::Reposition() {
  const std::vector<SceneObject*> children = ChildrenInOrder();
  if (children.empty()) return;
  const int count = static_cast<int>(children.size());
  // Capped at the child count so that unused columns add no width; a count of 0 or less means one
  // row. The early return for no children keeps this above zero for the division below.
  const int perRow = columns > 0 ? std::min(columns, count) : count;
  // Rounds up: 7 children at 3 to a row give (7 + 2) / 3 = 3 rows.
  const int rows = (count + perRow - 1) / perRow;

  // Cell sizes, in the table's own space (a child's scale enlarges its cell).
  std::vector<float> columnWidths(static_cast<std::size_t>(perRow), 0.0f);
  std::vector<float> rowHeights(static_cast<std::size_t>(rows), 0.0f);
  std::vector<Vector2> sizes(children.size());
  for (int i = 0; i < count; ++i) {
    const SceneObject& child = *children[static_cast<std::size_t>(i)];
    Vector2 size;
    if (const auto* widget = child.GetComponent<Widget>()) {
      const Vector3 scale = child.GetTransform().LocalScale();
      // A mirrored child has a negative scale but still takes up room, hence the absolute value. A
      // child without a widget keeps size zero, and its cell is just padding.
      size = {static_cast<float>(widget->Width()) * std::fabs(scale.x), static_cast<float>(widget->Height()) * std::fabs(scale.y)};
    }
    sizes[static_cast<std::size_t>(i)] = size;
    auto& w = columnWidths[static_cast<std::size_t>(i % perRow)];
    auto& h = rowHeights[static_cast<std::size_t>(i / perRow)];
    w = std::max(w, size.x + 2.0f * padding.x);
    h = std::max(h, size.y + 2.0f * padding.y);
  }
  float blockWidth = 0.0f;
  for (float w : columnWidths) blockWidth += w;
  float blockHeight = 0.0f;
  for (float h : rowHeights) blockHeight += h;

  const Vector2 pivotPoint = PivotPoint(pivot);
  // Puts the pivot at the local origin: a centred block 300 wide runs from -150 to 150.
  const float blockLeft = -pivotPoint.x * blockWidth;
  const float blockBottom = -pivotPoint.y * blockHeight;
  const float blockTop = blockBottom + blockHeight;
  std::vector<float> columnLefts(columnWidths.size(), blockLeft);
  for (std::size_t c = 1; c < columnWidths.size(); ++c) columnLefts[c] = columnLefts[c - 1] + columnWidths[c - 1];
  // Row tops, from the first row: down from the block's top, or up from its bottom.
  std::vector<float> rowTops(rowHeights.size());
  // For heights 60 and 40 around a centred pivot, Down gives tops 50 and -10, while Up gives 10
  // and 50. Going up, the height is added first because the stored edge is the row's top.
  float edge = direction == Direction::Down ? blockTop : blockBottom;
  for (std::size_t r = 0; r < rowHeights.size(); ++r) {
    if (direction == Direction::Down) {
      rowTops[r] = edge;
      edge -= rowHeights[r];
    } else {
      edge += rowHeights[r];
      rowTops[r] = edge;
    }
  }
  for (int i = 0; i < count; ++i) {
    SceneObject& child = *children[static_cast<std::size_t>(i)];
    const Vector2 size = sizes[static_cast<std::size_t>(i)];
    Vector2 childPivot{0.5f, 0.5f};
    if (const auto* widget = child.GetComponent<Widget>()) childPivot = PivotPoint(widget->GetPivot());
    const float left = columnLefts[static_cast<std::size_t>(i % perRow)] + padding.x;
    const float top = rowTops[static_cast<std::size_t>(i / perRow)] - padding.y;
    Transform& t = child.GetTransform();
    const Vector3 old = t.LocalPosition();
    // A position refers to the child's pivot, not its corner: with left 10, width 80 and a centred
    // pivot, x is 50. The old z is kept, so the layout does not disturb depth.
    t.SetLocalPosition({left + childPivot.x * size.x, top - (1.0f - childPivot.y) * size.y, old.z});
  }
}

}  // namespace engine
