// The UI pass: anchors, alpha down the tree, clipping, drawing order, the root's scale to the
// screen, labels and sprites as draw commands.

#include "engine/render/TextMeasurer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "tests/engine/ui/UITestWorld.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

using engine::Anchor;
using engine::DrawCommand2D;
using engine::PixelRect;
using engine::UIRect;
using uitest::UITestWorld;

namespace {

// Builds a small widget tree in a fresh UITestWorld, steps the world so that the UI pass runs, and
// reads the outcome from the widgets or the canvas's draw commands. Settings go in before the
// step, because rects, final alphas, clips and printed text are checked as that pass leaves them;
// hit testing and word wrapping are called directly instead. Widget rects are in root units,
// origin at the screen's centre and y up, while command rects are in pixels from the top left, y
// down. Rects are compared as text, so one check covers four numbers and a failure prints them.
std::string Describe(const UIRect& r) {
  std::ostringstream out;
  out << "(" << r.left << ", " << r.bottom << ")-(" << r.right << ", " << r.top << ")";
  return out.str();
}

// Gives corner and size instead of two corners, so {300, 250, 200, 100} reads "[300, 250
// 200x100]".
std::string Describe(const PixelRect& r) {
  std::ostringstream out;
  out << "[" << r.x << ", " << r.y << " " << r.width << "x" << r.height << "]";
  return out.str();
}

// --- anchors ---------------------------------------------------------------------------------------

/// One edge's anchor in a case: which object it follows, and where.
struct EdgeCase {
  // Null leaves this edge without an anchor.
  const char* target = nullptr;  // "Frame", "Root", "Mark" (a sibling widget), "Spot" (a plain object)
  // Fraction of the way across the target, from its left or bottom edge (0) to its right or top
  // edge (1).
  float relative = 0.0f;
  // Added after the fraction, in root units: {"Frame", 0, 10} on the left edge gives -100 + 10 =
  // -90.
  int absolute = 0;
};

// The case's name belongs to the base, so it comes first in the braces of each entry.
struct AnchorCase : testsupport::NamedCase {
  EdgeCase left, right, bottom, top;
  engine::Pivot pivot;
  int width, height;  // before anchoring
  // In root units: the 800 × 600 screen runs from (-400, -300) to (400, 300).
  UIRect expected;
};


class AnchorTest : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchorTest, EdgesFollowTheirTargets) {
  const AnchorCase& c = GetParam();
  UITestWorld ui;
  // A 200 × 100 frame at (0, 0); a 50 × 50 mark at (150, 0); a spot at (-100, 50); the root
  // is the 800 × 600 screen.
  engine::Widget* frame = ui.Add("Frame", nullptr, {0, 0}, 200, 100);
  // Covers x from 125 to 175, so anchors at its right edge plus 5 and plus 45 give 180 and 220.
  ui.Add("Mark", &frame->GetSceneObject(), {150, 0}, 50, 50);
  // A plain object has no size, so its position stands in for both edges and just the absolute
  // offset moves the result: -100 + 100 = 0 on the right.
  ui.Object("Spot", &frame->GetSceneObject(), {-100, 50});
  // The size given here survives only on an axis with a free edge; with both edges anchored, the
  // distance between them replaces it.
  engine::Widget* child = ui.Add("Child", &frame->GetSceneObject(), {0, 0}, c.width, c.height);
  child->SetPivot(c.pivot);
  auto anchor = [&](const EdgeCase& e) {
    // A default Anchor leaves the edge free. Returning here also keeps the null name out of the
    // std::string built below.
    if (e.target == nullptr) return Anchor{};
    // The root lies above the frame, so a search among the frame's children can't find it and it
    // needs its own branch.
    engine::SceneObject* target = std::string(e.target) == "Root" ? &ui.root->GetSceneObject()
                                                                  : frame->GetSceneObject().FindChild(e.target);
    // "Frame" ends up here, since the frame is not its own child. A misspelt name would quietly
    // mean the frame as well.
    if (target == nullptr) target = &frame->GetSceneObject();
    return Anchor{target, e.relative, e.absolute};
  };
  child->SetLeftAnchor(anchor(c.left));
  child->SetRightAnchor(anchor(c.right));
  child->SetBottomAnchor(anchor(c.bottom));
  child->SetTopAnchor(anchor(c.top));

  // The anchors are resolved in this pass, so all four must be set before it.
  ui.world.Step();
  EXPECT_EQ(Describe(child->Rect()), Describe(c.expected));
  // The reported size has to follow the anchored rect, also where the edges cross and the width
  // becomes 0.
  EXPECT_EQ(child->Width(), static_cast<int>(c.expected.Width()));
  EXPECT_EQ(child->Height(), static_cast<int>(c.expected.Height()));
}

constexpr engine::Pivot kCenter = engine::Pivot::Center;

// One anchored edge carries the whole widget along: left at -100 with width 40 puts the right edge
// at -60, and right at 100 - 20 = 80 puts the left edge at 40. The screen's top is 300, so a
// height of 60 reaches down to 240. Where the edges cross, left is 0 + 50 = 50 and right 0 - 50 =
// -50; the left edge wins and the rect closes up at 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorTest,
    ::testing::Values(
        AnchorCase{"StretchedOverItsParent", {"Frame", 0, 0}, {"Frame", 1, 0}, {"Frame", 0, 0}, {"Frame", 1, 0}, kCenter, 10, 10,
                   {-100, -50, 100, 50}},
        AnchorCase{"InsetByAbsoluteOffsets", {"Frame", 0, 10}, {"Frame", 1, -10}, {"Frame", 0, 5}, {"Frame", 1, -5}, kCenter, 10,
                   10, {-90, -45, 90, 45}},
        AnchorCase{"LeftEdgeOnlyKeepsTheWidth", {"Frame", 0, 0}, {}, {}, {}, kCenter, 40, 30, {-100, -15, -60, 15}},
        AnchorCase{"RightEdgeOnlyKeepsTheWidth", {}, {"Frame", 1, -20}, {}, {}, kCenter, 40, 30, {40, -15, 80, 15}},
        AnchorCase{"RelativePointOfTheScreen", {"Root", 0.5f, -25}, {"Root", 0.5f, 25}, {}, {}, kCenter, 10, 30, {-25, -15, 25, 15}},
        AnchorCase{"TopOfTheScreen", {}, {}, {}, {"Root", 1, 0}, kCenter, 40, 60, {-20, 240, 20, 300}},
        AnchorCase{"BesideASibling", {"Mark", 1, 5}, {"Mark", 1, 45}, {}, {}, kCenter, 10, 30, {180, -15, 220, 15}},
        AnchorCase{"AtAPlainObject", {"Spot", 0, 0}, {"Spot", 0, 100}, {"Spot", 0, -10}, {"Spot", 0, 10}, kCenter, 10, 10,
                   {-100, 40, 0, 60}},
        AnchorCase{"PivotDoesNotMoveTheEdges", {"Frame", 0, 0}, {"Frame", 1, 0}, {"Frame", 0, 0}, {"Frame", 1, 0},
                   engine::Pivot::TopLeft, 10, 10, {-100, -50, 100, 50}},
        AnchorCase{"CrossedEdgesGiveNoSize", {"Frame", 0.5f, 50}, {"Frame", 0.5f, -50}, {}, {}, kCenter, 10, 30, {50, -15, 50, 15}}),
    testsupport::CaseName());

TEST(AnchorFollowing, AnchoredWidgetsFollowTheirTargetInTheSamePass) {
  UITestWorld ui;
  engine::Widget* frame = ui.Add("Frame", nullptr, {0, 0}, 200, 100);
  engine::Widget* child = ui.Add("Child", &frame->GetSceneObject());
  // Ties all four edges to the frame without offsets, so the child's rect equals the frame's.
  child->SetAnchor(&frame->GetSceneObject());
  // Resolves the child against the old frame first, so a rect left over from this pass would show
  // up as a wrong result below.
  ui.world.Step();
  // Changes size and position together: 300 × 50 around (10, 20) runs from (-140, -5) to (160,
  // 45). One further step must bring the child there, without lagging a pass behind its target.
  frame->SetDimensions(300, 50);
  frame->GetTransform().SetLocalPosition({10, 20, 0});
  ui.world.Step();
  EXPECT_EQ(Describe(child->Rect()), Describe(UIRect{-140, -5, 160, 45}));
  // The anchored size is what the widget reports from then on.
  EXPECT_EQ(child->Width(), 300);
  EXPECT_EQ(child->Height(), 50);
}

// --- alpha down the tree ---------------------------------------------------------------------------

struct AlphaCase : testsupport::NamedCase {
  // Empty means that no panel is added at all, which is a different tree from a panel with alpha
  // 1.
  std::optional<float> outerPanel;  // a panel above everything, with that alpha
  std::optional<float> innerPanel;  // a panel between the parent and the child
  float parentAlpha;
  // Switches off the parent's own drawing; its alpha still counts for the child.
  bool parentEnabled;
  float childAlpha;
  float expected;    // the child's final alpha
  // False where the final alpha is 0, as such a child gets no draw command.
  bool childDrawn;
};


class AlphaTest : public ::testing::TestWithParam<AlphaCase> {};

// The tree is Top, Parent, Holder, Child, with optional panels on Top and Holder. The child's
// final alpha is the product along that path: 0.5 on the outer panel, 0.8 on the parent and 1 on
// the child give 0.4.
TEST_P(AlphaTest, ChildrenMultiplyTheAlphaAboveThem) {
  const AlphaCase& c = GetParam();
  UITestWorld ui;
  engine::SceneObject* top = ui.Object("Top");
  if (c.outerPanel) top->AddComponent<engine::Panel>()->SetAlpha(*c.outerPanel);
  auto* parent = ui.Add<engine::Sprite>("Parent", top);
  // The red also marks the parent's command: its green is 0, so the search below passes over it.
  parent->SetColor({1, 0, 0, c.parentAlpha});  // a red parent tints none of its children
  parent->SetEnabled(c.parentEnabled);
  // Present in each case, so the tree keeps its shape whether or not an inner panel is added.
  engine::SceneObject* holder = ui.Object("Holder", &parent->GetSceneObject());
  if (c.innerPanel) holder->AddComponent<engine::Panel>()->SetAlpha(*c.innerPanel);
  auto* child = ui.Add<engine::Sprite>("Child", holder);
  child->SetAlpha(c.childAlpha);

  ui.world.Step();
  EXPECT_FLOAT_EQ(child->FinalAlpha(), c.expected);
  // Points into the canvas's own command list, so the world must not be stepped again while it is
  // in use.
  const DrawCommand2D* drawn = nullptr;
  for (const auto& command : ui.Canvas().Commands()) {
    if (command.color.g == 1.0f) drawn = &command;  // the child is the white one
  }
  // Stays null when no white command turned up, which is what the transparent case expects.
  ASSERT_EQ(drawn != nullptr, c.childDrawn);
  // The case without a draw command passes the check above too, so the pointer still has to be
  // tested here.
  if (drawn != nullptr) {
    EXPECT_FLOAT_EQ(drawn->color.a, c.expected);
    // With green already matched, full red and blue show that the parent's colour was not
    // multiplied in, just its alpha.
    EXPECT_EQ(drawn->color.r, 1.0f);
    EXPECT_EQ(drawn->color.b, 1.0f);
  }
}

// The nested panels give 0.5 × 0.5 × 1 × 1 = 0.25. In the last case the parent is disabled and
// draws nothing, yet its 0.5 reaches the child.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlphaTest,
    ::testing::Values(AlphaCase{"OwnAlphaAlone", {}, {}, 1.0f, true, 0.5f, 0.5f, true},
                      AlphaCase{"HalfOfAHalf", {}, {}, 0.5f, true, 0.5f, 0.25f, true},
                      AlphaCase{"PanelThenParent", 0.5f, {}, 0.8f, true, 1.0f, 0.4f, true},
                      AlphaCase{"NestedPanels", 0.5f, 0.5f, 1.0f, true, 1.0f, 0.25f, true},
                      AlphaCase{"ATransparentParentHidesItsChildren", {}, {}, 0.0f, true, 1.0f, 0.0f, false},
                      AlphaCase{"AHiddenParentStillFadesItsChildren", {}, {}, 0.5f, false, 1.0f, 0.5f, true}),
    testsupport::CaseName());

// --- clipping --------------------------------------------------------------------------------------

struct ClipCase : testsupport::NamedCase {
  // Relative to the panel that holds it, so with a nested panel it counts from that panel's
  // centre.
  engine::Vector2 childAt;             // a 50 × 50 child of the clipping panel
  std::optional<engine::Vector2> innerAt;  // a nested 100 × 100 clipping panel, holding the child
  bool drawn;
  // Left empty for a child that isn't drawn, where the test returns before reading it.
  PixelRect clip;  // the clip of the child's command, in screen pixels
};


class ClipTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipTest, PanelsClipTheirWidgetsAndCullWhatLiesOutside) {
  const ClipCase& c = GetParam();
  UITestWorld ui;
  // A 200 × 100 clip area around the root's origin: screen pixels (300, 250) to (500, 350).
  engine::SceneObject* list = ui.Object("List");
  auto* panel = list->AddComponent<engine::Panel>();
  panel->SetClipping(true);
  // Centre first, then size: x from -100 to 100 and y from -50 to 50 in the panel's own space.
  panel->SetClipArea({0, 0}, {200, 100});
  engine::SceneObject* parent = list;
  if (c.innerAt) {
    // Its area is centred on itself, so at (50, 0) it covers x from 0 to 100 of the outer panel's
    // space.
    parent = ui.Object("Inner", list, *c.innerAt);
    auto* inner = parent->AddComponent<engine::Panel>();
    inner->SetClipping(true);
    inner->SetClipArea({0, 0}, {100, 100});
  }
  ui.Add<engine::Sprite>("Child", parent, c.childAt, 50, 50);
  ui.world.Step();
  // The child is the one widget here and panels add no commands of their own, so the count tells
  // whether it was culled. Stopping on a mismatch keeps front() off an empty list.
  ASSERT_EQ(ui.Canvas().Commands().size(), c.drawn ? 1u : 0u);
  if (!c.drawn) return;
  const DrawCommand2D& command = ui.Canvas().Commands().front();
  EXPECT_TRUE(command.clipped);
  // The clip is the panels' area and not the part of the child that shows, so a child wholly
  // inside and one half outside carry the same rectangle.
  EXPECT_EQ(Describe(command.clip), Describe(c.clip));
}

// At x = 125 the child starts at 125 - 25 = 100, exactly on the area's edge, and sharing an edge
// is not overlap. The nested panel leaves x from 0 to 100, which is pixels 400 to 500. In the last
// case the child sits at 50 - 90 = -40 and covers -65 to -15: inside the outer area, but outside
// the overlap, so it is culled.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipTest,
    ::testing::Values(ClipCase{"Inside", {0, 0}, {}, true, {300, 250, 200, 100}},
                      ClipCase{"PartlyOutside", {100, 0}, {}, true, {300, 250, 200, 100}},
                      ClipCase{"OutsideIsNotDrawn", {300, 0}, {}, false, {}},
                      ClipCase{"TouchingTheEdgeIsNotDrawn", {125, 0}, {}, false, {}},
                      ClipCase{"NestedPanelsClipToTheirOverlap", {0, 0}, engine::Vector2{50, 0}, true, {400, 250, 100, 100}},
                      ClipCase{"OutsideTheOverlapIsNotDrawn", {-90, 0}, engine::Vector2{50, 0}, false, {}}),
    testsupport::CaseName());

TEST(Clipping, AClippedColliderTakesNoTouchOutsideTheArea) {
  UITestWorld ui;
  engine::SceneObject* list = ui.Object("List");
  auto* panel = list->AddComponent<engine::Panel>();
  panel->SetClipping(true);
  panel->SetClipArea({0, 0}, {200, 100});
  // Covers x from 50 to 150 while the area ends at 100. A touch at 60 hits; one at 140 lies on the
  // cell but is clipped away. The visible part runs from 50 to 100, hence the scripted press at
  // 75.
  engine::Widget* cell = ui.Touchable("Cell", list, {100, 0}, 100, 50);  // half of it is outside
  EXPECT_EQ(ui.UI().HitTest(UITestWorld::Screen(60, 0)).object, &cell->GetSceneObject());
  EXPECT_EQ(ui.UI().HitTest(UITestWorld::Screen(140, 0)).object, nullptr);
  // Scripted input presses the middle of what is seen of it.
  EXPECT_EQ(ui.UI().ScreenPointOf(cell->GetSceneObject()), UITestWorld::Screen(75, 0));
}

// --- drawing order, the screen ---------------------------------------------------------------------

TEST(DrawingOrder, PanelsByDepthThenWidgetsByDepthThenTreeOrder) {
  UITestWorld ui;
  // Each label shows its own name, so the texts of the draw commands, read in sequence, spell out
  // the drawing order.
  auto label = [&](const char* name, engine::SceneObject* parent, int depth) {
    auto* l = ui.Add<engine::Label>(name, parent);
    l->SetText(name);
    l->SetDepth(depth);
  };
  // Created before the lower panel, so creation order alone would give the wrong result.
  engine::SceneObject* high = ui.Object("High");
  high->AddComponent<engine::Panel>()->SetDepth(5);
  engine::SceneObject* low = ui.Object("Low");
  low->AddComponent<engine::Panel>()->SetDepth(-1);
  // Added before H0 but with a greater depth, so it has to be drawn after it.
  label("H1", high, 0);
  label("H0", high, -3);
  label("L2", low, 2);
  // L1a and L1b share a depth; the one added first is drawn first.
  label("L1a", low, 1);
  label("L1b", low, 1);
  // Widget depths are compared within one layer, so even 100 doesn't lift R above the widgets of
  // the panel at depth 5.
  label("R", nullptr, 100);  // the root's own layer, depth 0 between the two panels
  // A second root drawn with its own layer: its widgets come by the depths of its panels too.
  auto* popup = ui.world.CreateObject("Popup")->AddComponent<engine::UIRoot>();
  popup->SetManualHeight(600);
  // Depth 10 beats the 5 of the first root's highest panel, so P comes last although its own depth
  // is 0.
  popup->GetSceneObject().AddComponent<engine::Panel>()->SetDepth(10);
  label("P", &popup->GetSceneObject(), 0);
  ui.world.Step();
  std::string order;
  for (const auto& c : ui.Canvas().Commands()) order += c.text + " ";
  EXPECT_EQ(order, "L1a L1b L2 R H0 H1 P ");
}

TEST(Screen, TheManualHeightScalesTheUIToTheScreen) {
  UITestWorld ui;
  engine::Canvas2D::Of(ui.world).SetSize(1600, 1200);  // twice the pixels for the same 600 units
  auto* box = ui.Add<engine::Sprite>("Box", nullptr, {100, 50}, 40, 20);
  ui.world.Step();
  // Units per pixel: 600 / 1200 = 0.5. The active width follows from it as 1600 × 0.5 = 800.
  EXPECT_FLOAT_EQ(ui.root->PixelSizeAdjustment(), 0.5f);
  EXPECT_FLOAT_EQ(ui.root->ActiveWidth(), 800.0f);
  ASSERT_EQ(ui.Canvas().Commands().size(), 1u);
  // Two pixels per unit, counted from the screen's centre at (800, 600): left is 800 + 200 - 40 =
  // 960 and top is 600 - 100 - 20 = 480, as y runs downward in pixels.
  EXPECT_EQ(Describe(ui.Canvas().Commands()[0].rect), Describe(PixelRect{960, 480, 80, 40}));
  // The way back for the box's top left corner: (960 - 800) × 0.5 = 80 and (600 - 480) × 0.5 = 60.
  EXPECT_EQ(ui.UI().FromScreen(*ui.root, {960, 480}), (engine::Vector2{80, 60}));
  // An inactive root draws nothing.
  ui.root->GetSceneObject().SetActive(false);
  // The commands of the last pass stay on the canvas until another pass replaces them.
  ui.world.Step();
  EXPECT_TRUE(ui.Canvas().Commands().empty());
  (void)box;
}

// --- sprites and textures --------------------------------------------------------------------------

TEST(SpriteCommands, FilledSpritesCarryTheirFillAndPlainOnesDrawRectangles) {
  UITestWorld ui;
  auto* bar = ui.Add<engine::Sprite>("Bar", nullptr, {0, 0}, 100, 10);
  bar->SetAtlas("Hud");
  bar->SetSpriteName("Bar");
  bar->SetType(engine::Sprite::Type::Filled);
  bar->SetFillDirection(engine::Sprite::FillDirection::Radial360);
  // Out of range on purpose: the setter clamps, so 1.0 can be read back at once without a step.
  bar->SetFillAmount(1.5f);
  EXPECT_EQ(bar->FillAmount(), 1.0f);
  bar->SetFillAmount(0.25f);
  // Has neither atlas nor sprite name, so it is drawn as a plain rectangle. The depths 1 and 2 fix
  // the order of the commands that are checked by index below.
  ui.Add<engine::Sprite>("Plain", nullptr, {0, 0}, 10, 10)->SetDepth(1);
  auto* photo = ui.Add<engine::TextureWidget>("Photo", nullptr, {0, 0}, 10, 10);
  photo->SetDepth(2);
  photo->SetTextureName("Opponent Photo");
  auto* empty = ui.Add<engine::Sprite>("Empty Fill", nullptr, {0, 0}, 10, 10);
  empty->SetAtlas("Hud");
  empty->SetSpriteName("Bar");
  empty->SetType(engine::Sprite::Type::Filled);
  empty->SetFillAmount(0.0f);  // nothing of it shows
  ui.world.Step();
  const auto& commands = ui.Canvas().Commands();
  // Four widgets but three commands, since a filled sprite with amount 0 emits none. The assertion
  // also guards the indexing that follows.
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].kind, DrawCommand2D::Kind::Sprite);
  EXPECT_EQ(commands[0].atlas, "Hud");
  EXPECT_EQ(commands[0].sprite, "Bar");
  EXPECT_EQ(commands[0].fill, engine::SpriteFill::Radial360);
  EXPECT_FLOAT_EQ(commands[0].fillAmount, 0.25f);
  EXPECT_EQ(commands[1].kind, DrawCommand2D::Kind::Rect);
  EXPECT_EQ(commands[2].kind, DrawCommand2D::Kind::Texture);
  EXPECT_EQ(commands[2].texture, "Opponent Photo");
}

// --- labels ----------------------------------------------------------------------------------------

struct WrapCase : testsupport::NamedCase {
  const char* text;
  // A width of 0 turns wrapping off and leaves just the line feeds.
  float width;  // pixels; the built-in font at size 10 advances 6 pixels per character
  std::vector<std::string> lines;
};


class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, LinesBreakAtLineFeedsThenWordsThenCharacters) {
  const WrapCase& c = GetParam();
  engine::FixedAdvanceTextMeasurer measurer;
  // Called without a world or label, so the measurer's fixed advance alone decides where lines
  // break.
  EXPECT_EQ(engine::WrapText(c.text, c.width, measurer, 10), c.lines);
}

// "hello world" is 11 × 6 = 66 pixels and just fits, and the space at the break is dropped. A
// width of 30 holds five characters, so the long word splits into 5, 5 and 2. In the case with
// escaped bytes each character takes two bytes, and 12 pixels hold two characters, so a line gets
// four bytes and no character is cut in half.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTest,
    ::testing::Values(WrapCase{"FitsOnOneLine", "short", 100, {"short"}},
                      WrapCase{"BreaksBetweenWords", "hello world again", 66, {"hello world", "again"}},
                      WrapCase{"LineFeedsBreak", "a\nb", 100, {"a", "b"}},
                      WrapCase{"CarriageReturnsAreDropped", "line\r\nnext", 100, {"line", "next"}},
                      WrapCase{"ALongWordBreaksBetweenCharacters", "abcdefghijkl", 30, {"abcde", "fghij", "kl"}},
                      WrapCase{"SequencesAreNeverSplit", "\xC3\xA0\xC3\xA8\xC3\xAC\xC3\xB2", 12,
                               {"\xC3\xA0\xC3\xA8", "\xC3\xAC\xC3\xB2"}},
                      WrapCase{"NoWidthOnlyLineFeeds", "one two\nthree", 0, {"one two", "three"}},
                      WrapCase{"EmptyTextHasNoLines", "", 100, {}}),
    testsupport::CaseName());

TEST(Labels, OverflowModesClampOrResize) {
  UITestWorld ui;
  // Font size 10: 6 pixels per character, 12.5 pixels per line.
  auto make = [&](const char* name, engine::Label::Overflow overflow, int width, int height) {
    auto* l = ui.Add<engine::Label>(name, nullptr, {0, 0}, width, height);
    l->SetFontSize(10);
    l->SetOverflow(overflow);
    l->SetText("one two three four");
    return l;
  };
  // 48 pixels hold 8 characters, so "one two" (7) fits and "one two three" (13) doesn't. A third
  // line would need 37.5 pixels of height, so "four" is left out.
  engine::Label* clamped = make("Clamped", engine::Label::Overflow::ClampContent, 48, 26);
  // The width stays and still causes wrapping; the height of 5 gives way to the three lines.
  engine::Label* taller = make("Taller", engine::Label::Overflow::ResizeHeight, 48, 5);
  // Neither dimension limits the text, so it stays on one line: 18 × 6 = 108 wide and 12.5 rounded
  // up to 13 high.
  engine::Label* free = make("Free", engine::Label::Overflow::ResizeFreely, 5, 5);
  // Both the printed text and the resized dimensions are read after this pass.
  ui.world.Step();
  EXPECT_EQ(clamped->PrintedText(), "one two\nthree");  // two lines fit in 26 pixels
  EXPECT_EQ(taller->PrintedText(), "one two\nthree\nfour");
  EXPECT_EQ(taller->Height(), 38);  // 3 × 12.5, rounded up
  EXPECT_EQ(free->PrintedText(), "one two three four");
  EXPECT_EQ(free->Width(), 108);
  EXPECT_EQ(free->Height(), 13);
}

TEST(Labels, PlayerTextIsDrawnAsItIsWithoutMarkup) {
  UITestWorld ui;
  auto* name = ui.Add<engine::Label>("Name", nullptr, {0, 0}, 400, 40);
  // Holds a colour tag, an HTML-like tag and a format placeholder, each of which must come through
  // character for character.
  name->SetText("[ff0000]Boss[-] <b>x</b> {0}");
  ui.world.Step();
  ASSERT_EQ(ui.Canvas().Commands().size(), 1u);
  EXPECT_EQ(ui.Canvas().Commands()[0].kind, DrawCommand2D::Kind::Text);
  EXPECT_EQ(ui.Canvas().Commands()[0].text, "[ff0000]Boss[-] <b>x</b> {0}");
  // The colour tag in the text must not tint the label either.
  EXPECT_EQ(ui.Canvas().Commands()[0].color, engine::Color::White());
}

TEST(Labels, TheFontFollowsTheRootsScaleToTheScreen) {
  UITestWorld ui;
  // Only the height differs from the usual 800 × 600, and the scale follows it: 1200 / 600 = 2, so
  // font size 20 becomes 40.
  engine::Canvas2D::Of(ui.world).SetSize(800, 1200);  // two pixels per unit
  auto* title = ui.Add<engine::Label>("Title", nullptr, {0, 0}, 300, 40);
  title->SetFontSize(20);
  title->SetText("Victory");
  ui.world.Step();
  ASSERT_EQ(ui.Canvas().Commands().size(), 1u);
  EXPECT_EQ(ui.Canvas().Commands()[0].fontSize, 40);
}

}  // namespace
