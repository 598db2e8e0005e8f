#include "engine/ui/Grid.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StableSort.h"

#include <algorithm>

namespace engine {

static Registration<Grid> registration("Grid");

[[maybe_unused]] static const bool arrangementNames = RegisterEnumNames<Grid::Arrangement>(
    {{"Horizontal", Grid::Arrangement::Horizontal}, {"Vertical", Grid::Arrangement::Vertical}});
[[maybe_unused]] static const bool sortingNames = RegisterEnumNames<ChildSorting>(
    {{"None", ChildSorting::None}, {"Alphabetic", ChildSorting::Alphabetic}, {"Custom", ChildSorting::Custom}});

std::vector<SceneObject*> ChildrenToLayOut(const SceneObject& parent, bool hideInactive, ChildSorting sorting,
                                           const ChildComparer& comparer) {
  std::vector<SceneObject*> children;
  for (int i = 0; i < parent.ChildCount(); ++i) {
    SceneObject* child = parent.GetChild(i);
    if (child != nullptr && (!hideInactive || child->ActiveSelf())) children.push_back(child);
  }
  if (sorting == ChildSorting::Alphabetic) {
    StableInsertionSort(children, [](const SceneObject* a, const SceneObject* b) { return a->Name() < b->Name(); });
  } else if (sorting == ChildSorting::Custom && comparer) {
    StableInsertionSort(children, [&comparer](const SceneObject* a, const SceneObject* b) { return comparer(*a, *b) < 0; });
  }
  return children;
}

void Grid::Reflect(TypeBuilder<Grid>& type) {
  type.Base<Component>()
      .Field("arrangement", &Grid::arrangement)
      .Field("cellWidth", &Grid::cellWidth)
      .Field("cellHeight", &Grid::cellHeight)
      .Field("maxPerLine", &Grid::maxPerLine)
      .Field("pivot", &Grid::pivot)
      .Field("sorting", &Grid::sorting)
      .Field("hideInactive", &Grid::hideInactive);
}

void Grid::OnStart() { Reposition(); }

void Grid::SetCellSize(float width, float height) {
  cellWidth = width;
  cellHeight = height;
}

void Grid::SetCustomSort(ChildComparer comparer) {
  comparer_ = std::move(comparer);
  sorting = comparer_ ? ChildSorting::Custom : ChildSorting::None;
}

void Grid::Reposition() {
  const std::vector<SceneObject*> children = ChildrenToLayOut(GetSceneObject(), hideInactive, sorting, comparer_);
  if (children.empty()) return;
  const int count = static_cast<int>(children.size());
  const int perLine = maxPerLine > 0 ? std::min(maxPerLine, count) : count;
  const int lines = (count + perLine - 1) / perLine;
  const int columns = arrangement == Arrangement::Horizontal ? perLine : lines;
  const int rows = arrangement == Arrangement::Horizontal ? lines : perLine;
  const Vector2 pivotPoint = PivotPoint(pivot);
  const float blockLeft = -pivotPoint.x * cellWidth * static_cast<float>(columns);
  const float blockTop = (1.0f - pivotPoint.y) * cellHeight * static_cast<float>(rows);
  for (int i = 0; i < count; ++i) {
    const int along = i % perLine;
    const int across = i / perLine;
    const int column = arrangement == Arrangement::Horizontal ? along : across;
    const int row = arrangement == Arrangement::Horizontal ? across : along;
    Transform& t = children[static_cast<std::size_t>(i)]->GetTransform();
    const Vector3 old = t.LocalPosition();
    t.SetLocalPosition({blockLeft + (static_cast<float>(column) + 0.5f) * cellWidth,
                        blockTop - (static_cast<float>(row) + 0.5f) * cellHeight, old.z});
  }
}

}  // namespace engine
