// Grids and tables: the order of their children and where each one stands.

#include "engine/ui/Grid.h"
#include "engine/ui/Table.h"
#include "tests/engine/ui/UITestWorld.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using uitest::UITestWorld;

namespace {

/// Where the children stand, in sibling order: "name(x,y)".
std::string Places(const engine::SceneObject& parent) {
  // Default stream formatting prints whole floats without decimals, so a position reads as
  // "50,-25" and can be matched as text. Inactive children are listed as well.
  std::ostringstream out;
  for (int i = 0; i < parent.ChildCount(); ++i) {
    const engine::SceneObject* child = parent.GetChild(i);
    if (i > 0) out << " ";
    out << child->Name() << "(" << child->GetTransform().LocalPosition().x << "," << child->GetTransform().LocalPosition().y
        << ")";
  }
  return out.str();
}

/// The number at the end of a name ("Floor 3" is 3).
int Number(const engine::SceneObject& o) { return std::atoi(o.Name().substr(o.Name().rfind(' ') + 1).c_str()); }

// The cases fill this by position: the name for the base first, then the fields in this order, so
// moving a field means rewriting the cases.
struct GridCase : testsupport::NamedCase {
  std::vector<const char*> children;  // a name starting with '-' is an inactive child
  engine::Grid::Arrangement arrangement;
  // Counted along the filling direction: children per row when Horizontal, per column when
  // Vertical. The horizontal cases with 0 stay in one row.
  int maxPerLine;
  engine::Pivot pivot;
  engine::ChildSorting sorting;
  int custom;  // 1: higher numbers first; 2: only "Pinned" goes first, every other pair is equal
  // When true, an inactive child takes no cell and keeps its old position; when false, it takes a
  // cell like the others.
  bool hideInactive;
  const char* expected;  // Places() after Reposition(), cells of 100 × 50
};


class GridOrderTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridOrderTest, ChildrenTakeTheirCellsInOrder) {
  const GridCase& c = GetParam();
  UITestWorld ui;
  engine::SceneObject* holder = ui.Object("Grid");
  for (const char* name : c.children) {
    const bool inactive = name[0] == '-';
    // (7,7) is no cell centre in these cases, so a child the grid left alone shows up in the
    // result. The leading '-' is only a marker and is cut from the name.
    engine::SceneObject* child = ui.Object(inactive ? name + 1 : name, holder, {7, 7});
    if (inactive) child->SetActive(false);
  }
  auto* grid = holder->AddComponent<engine::Grid>();
  ui.world.Step();  // the grid lays its children out when it starts
  grid->SetCellSize(100, 50);
  grid->SetArrangement(c.arrangement);
  grid->SetMaxPerLine(c.maxPerLine);
  grid->SetPivot(c.pivot);
  grid->SetHideInactive(c.hideInactive);
  grid->SetSorting(c.sorting);
  if (c.custom == 1) {
    // A negative answer puts a first. "Floor 3" therefore takes the first cell at x = 50 and
    // "Floor 1" the last at 250, although sorting is None in that case.
    grid->SetCustomSort([](const engine::SceneObject& a, const engine::SceneObject& b) {
      return Number(a) > Number(b) ? -1 : (Number(a) < Number(b) ? 1 : 0);
    });
  } else if (c.custom == 2) {
    // Not a strict weak ordering: "Pinned" before anything, everything else "equal".
    grid->SetCustomSort([](const engine::SceneObject& a, const engine::SceneObject& b) {
      // From d, Pinned, a, c the cells go to Pinned, d, a, c: the equal ones must keep their
      // sibling order.
      return a.Name() == "Pinned" && b.Name() != "Pinned" ? -1 : (b.Name() == "Pinned" && a.Name() != "Pinned" ? 1 : 0);
    });
  }
  // Sorting decides cells, not sibling order, so the expected text still lists the children as
  // they were created.
  grid->Reposition();
  EXPECT_EQ(Places(*holder), c.expected);
}

using A = engine::Grid::Arrangement;
using P = engine::Pivot;
using S = engine::ChildSorting;

// From the top left, cell centres lie at x = 50, 150, 250 and y = -25, -75. Other pivots shift the
// whole block: three children in rows of two fill 200 × 100, so Center moves them by (-100, 50)
// and the first lands on (-50, 25).
INSTANTIATE_TEST_SUITE_P(
    Cases, GridOrderTest,
    ::testing::Values(
        GridCase{"OneRowInSiblingOrder", {"c", "a", "b"}, A::Horizontal, 0, P::TopLeft, S::None, 0, true,
                 "c(50,-25) a(150,-25) b(250,-25)"},
        GridCase{"ByName", {"c", "a", "b"}, A::Horizontal, 0, P::TopLeft, S::Alphabetic, 0, true,
                 "c(250,-25) a(50,-25) b(150,-25)"},
        GridCase{"CustomComparer", {"Floor 1", "Floor 3", "Floor 2"}, A::Horizontal, 0, P::TopLeft, S::None, 1, true,
                 "Floor 1(250,-25) Floor 3(50,-25) Floor 2(150,-25)"},
        GridCase{"EqualAnswersKeepTheOrder", {"d", "Pinned", "a", "c"}, A::Horizontal, 0, P::TopLeft, S::None, 2, true,
                 "d(150,-25) Pinned(50,-25) a(250,-25) c(350,-25)"},
        GridCase{"RowsOfTwoAroundTheCentre", {"a", "b", "c"}, A::Horizontal, 2, P::Center, S::None, 0, true,
                 "a(-50,25) b(50,25) c(-50,-25)"},
        GridCase{"ColumnsOfTwo", {"a", "b", "c"}, A::Vertical, 2, P::TopLeft, S::None, 0, true,
                 "a(50,-25) b(50,-75) c(150,-25)"},
        GridCase{"FromTheBottomRight", {"a", "b"}, A::Horizontal, 0, P::BottomRight, S::None, 0, true,
                 "a(-150,25) b(-50,25)"},
        GridCase{"InactiveChildrenAreSkipped", {"a", "-b", "c"}, A::Horizontal, 0, P::TopLeft, S::None, 0, true,
                 "a(50,-25) b(7,7) c(150,-25)"},
        GridCase{"OrInPlaceWhenAskedTo", {"a", "-b", "c"}, A::Horizontal, 0, P::TopLeft, S::None, 0, false,
                 "a(50,-25) b(150,-25) c(250,-25)"}),
    testsupport::CaseName());

TEST(GridStart, AGridLaysItsChildrenOutWhenItStarts) {
  UITestWorld ui;
  engine::SceneObject* holder = ui.Object("Grid");
  ui.Object("a", holder);
  ui.Object("b", holder);
  auto* grid = holder->AddComponent<engine::Grid>();
  // Set before the first step, so the starting layout already uses it: centres at 20 and 60.
  // Adding the component alone moves nothing.
  grid->SetCellSize(40, 40);
  EXPECT_EQ(Places(*holder), "a(0,0) b(0,0)");
  ui.world.Step();
  EXPECT_EQ(Places(*holder), "a(20,-20) b(60,-20)");
}

TEST(TableLayout, CellsAreAsLargeAsTheirWidgetsPlusPadding) {
  UITestWorld ui;
  engine::SceneObject* holder = ui.Object("Table");
  ui.Add("Wide", holder, {}, 100, 20);
  // With a top-left pivot its position is its corner, not its centre: x = 110 + 5 and y = -5.
  ui.Add("Tall", holder, {}, 20, 60)->SetPivot(engine::Pivot::TopLeft);
  ui.Add("Small", holder, {}, 10, 10);
  auto* table = holder->AddComponent<engine::Table>();
  table->SetColumns(2);
  table->SetPadding({5, 5});
  table->Reposition();
  // Columns 110 and 30 wide, rows 70 and 20 high, from the table's top-left corner.
  EXPECT_EQ(Places(*holder), "Wide(55,-15) Tall(115,-5) Small(10,-80)");

  // Rows now stack upwards from the bottom edge, but widgets still align to the top of their row.
  // The first row spans 0 to 70, so Wide's centre is at 70 - 5 - 10 = 55; the second spans 70 to
  // 90, which puts Small at 80.
  table->SetDirection(engine::Table::Direction::Up);
  table->SetPivot(engine::Pivot::BottomLeft);
  table->Reposition();
  EXPECT_EQ(Places(*holder), "Wide(55,55) Tall(115,65) Small(10,80)");
}

}  // namespace
