// Natural sorting, the stable sort, child component lists and the reverse dictionary look-up.

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "foundation/ChildComponentList.h"
#include "foundation/NaturalSortComparer.h"
#include "foundation/StableSort.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using velmorra::ChildComponentList;
using velmorra::NaturalSortComparer;

// --- natural order ------------------------------------------------------------------------

struct CompareCase {
  const char* x;
  const char* y;
  // The sign for the ascending comparer; the descending one must give the negated value, and 0
  // stays 0.
  int expected;  // ascending
};

TEST(NaturalSortComparer, ComparesNamesInNaturalOrder) {
  // Names are compared part by part. "Block1" has the parts "Block", "1" and "", so it has more of
  // them than "Block" and sorts first. For "a07b" and "a7c" the first parts that differ are "07"
  // and "7"; as numbers they tie, and the result is 0 without a look at "b" and "c".
  const CompareCase cases[] = {
      {"Slot 1", "Slot 2", -1},
      {"Slot 2", "Slot 10", -1},
      {"Slot 10", "Slot 1", 1},
      {"Floor 9", "Floor 10", -1},
      {"Block1", "Block", -1},  // more parts sorts first
      {"Block", "Block1", 1},
      {"Block 1", "Block1", 0},  // spaces are ignored
      {"Item007", "Item7", 0},   // numerically equal digit runs
      {"a07b", "a7c", 0},        // the first differing part decides, even as a tie
      {"abc", "abd", -1},
      {"apple", "Banana", -1},  // alphabetical, not by code units ('B' < 'a')
      {"Zebra", "apple", 1},
      {"a", "A", -1},  // equal but for case: lower case first
      {"Level", "level", 1},
      {"same", "same", 0},
      {"3rd", "10th", -1},
      {"x2147483647", "x2147483646", 1},
      // Runs too long for 32 bits compare as text.
      {"x99999999999", "x100000000000", 1},
      {"a\t1", "a1", 1},  // tabs stay: "a\t" against "a" as text
  };
  for (const CompareCase& c : cases) {
    NaturalSortComparer ascending(true);
    NaturalSortComparer descending(false);
    EXPECT_EQ(ascending.Compare(c.x, c.y), c.expected) << c.x << " vs " << c.y;
    EXPECT_EQ(descending.Compare(c.x, c.y), -c.expected) << c.x << " vs " << c.y << " descending";
  }
}

TEST(NaturalSortComparer, SplitsNamesIntoAlternatingParts) {
  using Parts = std::vector<std::string>;
  // Text sits at even indexes and digits at odd ones. A name that starts or ends with digits
  // therefore gets an empty text part there to keep the alternation.
  const std::pair<const char*, Parts> cases[] = {
      {"Floor 10", {"Floor", "10", ""}},
      {"Block", {"Block"}},
      {"3rd", {"", "3", "rd"}},
      {"", {""}},
      {"a b 1 2c", {"ab", "12", "c"}},  // spaces go before splitting
      {"v1.25", {"v", "1", ".", "25", ""}},
      {"Tab\t7", {"Tab\t", "7", ""}},
  };
  for (const auto& [name, parts] : cases) EXPECT_EQ(NaturalSortComparer::SplitIntoParts(name), parts) << name;
}

TEST(NaturalSortComparer, KeepsAnsweringTheSameAfterCaching) {
  NaturalSortComparer comparer(true);
  // The second round repeats the same names on the same comparer, so cached parts must give the
  // first round's answers.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(comparer.Compare("Slot 10", "Slot 2"), 1);
    EXPECT_EQ(comparer.Compare("Slot 2", "Slot 10"), -1);
  }
}

// The order isn't transitive: "a07b" ties with both "a7b" and "a7c", yet "a7b" sorts before "a7c".
// Standard sorts require a consistent order, which is why the list code needs a sort that copes
// without one.
TEST(StableInsertionSort, KeepsTiesInPlaceUnderANonTransitiveOrder) {
  // "a07b" ~ "a7c", but "a7c" would otherwise sort after "a07b"'s neighbours; ties stay put.
  std::vector<std::string> names = {"Slot 10", "Item7", "Slot 2", "Item007", "Block", "Block 1", "Block1", "Slot 1"};
  NaturalSortComparer comparer(true);
  velmorra::StableInsertionSort(names, comparer);
  EXPECT_EQ(names, (std::vector<std::string>{"Block 1", "Block1", "Block", "Item7", "Item007", "Slot 1", "Slot 2", "Slot 10"}));

  // The letters record the original positions, so ties kept in place show as b before d and a
  // before c.
  std::vector<std::pair<int, char>> keyed = {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}};
  velmorra::StableInsertionSort(keyed, [](const auto& l, const auto& r) { return l.first < r.first; });
  EXPECT_EQ(keyed, (std::vector<std::pair<int, char>>{{0, 'e'}, {1, 'b'}, {1, 'd'}, {2, 'a'}, {2, 'c'}}));
}

// --- child component lists --------------------------------------------------------------------

class ChildListItem : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<ChildListItem>& type) { type.Base<engine::Component>(); }
};
engine::Registration<ChildListItem> itemRegistration("ChildListTestItem");
// Checked at compile time: the list must keep working with the standard range algorithms.
static_assert(std::ranges::input_range<ChildComponentList<ChildListItem>>);

// A second component type, used to show that removing list items leaves other components on the
// same object alone.
class ChildListOther : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<ChildListOther>& type) { type.Base<engine::Component>(); }
};
engine::Registration<ChildListOther> otherRegistration("ChildListTestOther");

// World, scope and root are set up in the order they are declared: the scope needs the world, and
// the root is created while the world is current. Destruction runs the other way, so the scope
// ends before its world.
struct ChildListTest : ::testing::Test {
  engine::World world{{}};
  engine::WorldScope scope{world};
  engine::SceneObject* root = world.CreateObject("Root");

  // A null parent means the fixture's root, which a default argument couldn't name because it is a
  // member.
  ChildListItem* AddChild(const std::string& name, engine::SceneObject* parent = nullptr) {
    return world.CreateObject(name, parent ? parent : root)->AddComponent<ChildListItem>();
  }
  // Walks the list as users do, so it can trigger a rebuild. Entries whose item was destroyed
  // print as "null" and keep their place.
  static std::string Names(ChildComponentList<ChildListItem>& list) {
    std::string text;
    for (ChildListItem* item : list) text += (text.empty() ? "" : ",") + (item ? item->Name() : std::string("null"));
    return text;
  }

  // Refresh events, logged in order.
  std::string events;
  void WillRefresh(ChildComponentList<ChildListItem>&) { events += "Will "; }
  // Reads the list inside the handler on purpose; the test for re-entry below depends on it.
  void DidRefresh(ChildComponentList<ChildListItem>& list) { events += "Did(" + std::to_string(list.Components().size()) + ") "; }
  // Add it before the first access, or the first rebuild goes unlogged.
  void Watch(ChildComponentList<ChildListItem>& list) {
    list.WillRefresh.Add(this, &ChildListTest::WillRefresh);
    list.DidRefresh.Add(this, &ChildListTest::DidRefresh);
  }
};

TEST_F(ChildListTest, ListsChildrenInNaturalOrderKeepingSceneOrderOfTies) {
  struct Case {
    std::vector<std::string> sceneOrder;
    std::string listed;
  };
  // "Block 1" and "Block1" tie, so they stay as the scene has them, while "Block" sorts after
  // both. The two item names tie as well, and each order is tried.
  const Case cases[] = {
      {{"Slot 10", "Slot 2", "Slot 1"}, "Slot 1,Slot 2,Slot 10"},
      {{"Block", "Block 1", "Block1"}, "Block 1,Block1,Block"},
      {{"Block1", "Block", "Block 1"}, "Block1,Block 1,Block"},
      {{"Item7", "Item007"}, "Item7,Item007"},
      {{"Item007", "Item7"}, "Item007,Item7"},
  };
  for (const Case& c : cases) {
    // A parent per case, so the children of earlier cases don't turn up in the list.
    engine::SceneObject* parent = world.CreateObject("Parent");
    for (const std::string& name : c.sceneOrder) AddChild(name, parent);
    ChildComponentList<ChildListItem> list(parent, true);
    EXPECT_EQ(Names(list), c.listed);
  }
}

TEST_F(ChildListTest, ImmediateChildrenOnlyDropsTheRootAndDeeperDescendants) {
  // An item on the root itself: left out among immediate children, listed when the whole tree is
  // searched.
  root->AddComponent<ChildListItem>();
  ChildListItem* child = AddChild("Child");
  AddChild("Grandchild", &child->GetSceneObject());
  world.CreateObject("Plain", root);  // no item
  // Inactive objects are listed too.
  AddChild("Hidden")->GetSceneObject().SetActive(false);

  ChildComponentList<ChildListItem> immediate(root, true);
  EXPECT_EQ(Names(immediate), "Child,Hidden");

  ChildComponentList<ChildListItem> whole(root, false);
  EXPECT_EQ(Names(whole), "Child,Grandchild,Hidden,Root");

  whole.SetFindImmediateChildrenOnly(true);  // changing the filter rebuilds
  EXPECT_EQ(Names(whole), "Child,Hidden");
}

TEST_F(ChildListTest, LooksUpByNameWithTheLastOfSameNamesWinning) {
  AddChild("Twin");
  ChildListItem* second = AddChild("Twin");
  ChildListItem* solo = AddChild("Solo");
  ChildComponentList<ChildListItem> list(root, true);
  EXPECT_EQ(list.Count(), 3);
  // The name map keeps one item per name, and the later twin overwrites the earlier. Both remain
  // reachable by index.
  EXPECT_EQ(list["Twin"], second);
  EXPECT_EQ(list["Solo"], solo);
  EXPECT_EQ(list["Nobody"], nullptr);
  EXPECT_EQ(list[0], solo);  // Solo, Twin, Twin
  EXPECT_EQ(list.IndexOf(second), 2);
}

TEST_F(ChildListTest, NameMapIsDroppedWithTheList) {
  ChildListItem* item = AddChild("Before");
  ChildComponentList<ChildListItem> list(root, true);
  // This look-up fills the name map, so the rename below meets a map that holds the old name.
  EXPECT_EQ(list["Before"], item);
  item->GetSceneObject().SetName("After");
  EXPECT_EQ(list["After"], nullptr);  // the list never notices by itself
  // Drops the name map together with the list, so the new name is found and the old one is gone.
  list.SetNeedsRefresh();
  EXPECT_EQ(list["After"], item);
  EXPECT_EQ(list["Before"], nullptr);
}

TEST_F(ChildListTest, CachesUntilToldAndRaisesRefreshAroundEachRebuild) {
  AddChild("One");
  ChildComponentList<ChildListItem> list(root, true);
  Watch(list);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Count(), 1);
  AddChild("Two");
  // The new child is not seen, because the filled cache still answers.
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(events, "Will Did(1) ");
  list.SetNeedsRefresh();  // raises nothing by itself
  EXPECT_EQ(events, "Will Did(1) ");
  // The rebuild happens at this access and not when the refresh was asked for.
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(events, "Will Did(1) Will Did(2) ");
}

TEST_F(ChildListTest, EmptyListSearchesAgainOnEveryAccess) {
  ChildComponentList<ChildListItem> list(root, true);
  Watch(list);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(list.Components().empty());
  EXPECT_EQ(list["x"], nullptr);
  // One rebuild for each of the three accesses above: a cached list that is empty counts as not
  // built.
  EXPECT_EQ(events, "Will Did(0) Will Did(0) Will Did(0) ");
  events.clear();
  // The body must not run. The loop fetches its items once, so even an empty list is searched a
  // single time.
  for (ChildListItem* item : list) ADD_FAILURE() << item;  // one access per loop
  EXPECT_EQ(events, "Will Did(0) ");
  AddChild("Late");
  EXPECT_EQ(list.Count(), 1);  // found without SetNeedsRefresh
}

TEST_F(ChildListTest, RemoveOfAForeignItemReturnsFalseAndDestroysNothing) {
  ChildListItem* mine = AddChild("Mine");
  ChildListItem* foreign = world.CreateObject("Elsewhere")->AddComponent<ChildListItem>();
  ChildComponentList<ChildListItem> list(root, true);
  EXPECT_FALSE(list.Remove(foreign));
  EXPECT_FALSE(list.Remove(nullptr));
  // Destruction waits for a step, so a wrongly destroyed item would still look alive before it.
  world.Step();
  EXPECT_TRUE(foreign->IsAlive());

  // Keeps a reference that turns false once the item is gone; the raw pointer must not be used
  // after that step.
  engine::Ref<ChildListItem> removed(mine);
  EXPECT_TRUE(list.Remove(mine));
  // Remove dropped the cache, so this call rebuilds the list while the object still exists.
  EXPECT_TRUE(list.Contains(mine));  // destruction is deferred: the rebuild still finds it
  world.Step();
  EXPECT_FALSE(removed);
  EXPECT_EQ(list[0], nullptr);  // that rebuild's list is kept until the owner drops it
  list.SetNeedsRefresh();
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(ChildListTest, LoopMayRemoveAsItGoes) {
  AddChild("A");
  AddChild("B");
  AddChild("C");
  ChildComponentList<ChildListItem> list(root, true);
  std::string visited;
  // The loop has to hold its own hold on the items, since Remove drops the list's cache in the
  // middle of the walk.
  for (ChildListItem* item : list) {
    visited += item->Name();
    EXPECT_TRUE(list.Remove(item));  // drops the cache the loop walks
  }
  EXPECT_EQ(visited, "ABC");
  // The items still exist until the step below, so the entries stay valid even though each pass
  // drops the cache they came from.
  for (const engine::Ref<ChildListItem>& entry : list.Components()) {
    list.SetNeedsRefresh();
    EXPECT_TRUE(entry);
  }
  world.Step();
  EXPECT_EQ(list.Count(), 0);
}

// An empty list searches on each access, so a handler that reads it would start another rebuild,
// whose handler would read it again, without end. Access during a refresh therefore must not
// rebuild.
TEST_F(ChildListTest, RefreshHandlersReadingTheListDoNotRebuildAgain) {
  ChildComponentList<ChildListItem> list(root, true);
  Watch(list);  // DidRefresh reads the list, which is still empty
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(events, "Will Did(0) ");
}

TEST_F(ChildListTest, RemoveAndClearNeverDestroyTheRoot) {
  ChildListItem* own = root->AddComponent<ChildListItem>();
  root->AddComponent<ChildListOther>();
  AddChild("A");
  AddChild("B");
  engine::Ref<ChildListItem> ownRef(own);
  engine::Ref<engine::SceneObject> rootRef(root);

  ChildComponentList<ChildListItem> list(root, false);
  // For an item on the root, just the component goes; the root object and its other components
  // stay.
  EXPECT_TRUE(list.Remove(own));
  world.Step();
  EXPECT_TRUE(rootRef);
  EXPECT_FALSE(ownRef);
  EXPECT_NE(root->GetComponent<ChildListOther>(), nullptr);
  // Read after the step, so the rebuild no longer finds the root's own item.
  EXPECT_EQ(Names(list), "A,B");

  // Puts an item back on the root, so Clear meets both kinds: children, whose objects are
  // destroyed, and the root, which loses just its item.
  root->AddComponent<ChildListItem>();
  list.SetNeedsRefresh();
  list.Clear();
  world.Step();
  EXPECT_TRUE(rootRef);
  EXPECT_EQ(root->ChildCount(), 0);
  EXPECT_EQ(root->GetComponent<ChildListItem>(), nullptr);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(ChildListTest, AddMovesTheItemUnderTheRootKeepingItsWorldPosition) {
  engine::SceneObject* elsewhere = world.CreateObject("Elsewhere");
  // The two parents stand at different places, so an item that kept its local position would end
  // up elsewhere: (2, 2, 0) under the old parent has to become (6, 2, 0) under the root.
  elsewhere->GetTransform().SetPosition({5, 0, 0});
  root->GetTransform().SetPosition({1, 0, 0});
  ChildListItem* item = world.CreateObject("Newcomer", elsewhere)->AddComponent<ChildListItem>();
  item->GetTransform().SetPosition({7, 2, 0});
  AddChild("Resident");
  ChildComponentList<ChildListItem> list(root, true);
  // Fills the cache first; Add must drop it by itself for the newcomer to be listed below.
  EXPECT_EQ(list.Count(), 1);

  list.Add(item);
  EXPECT_EQ(item->GetSceneObject().Parent(), root);
  EXPECT_EQ(item->GetTransform().Position(), (engine::Vector3{7, 2, 0}));
  EXPECT_EQ(Names(list), "Newcomer,Resident");
}

TEST_F(ChildListTest, WithoutARootIsEmptyAndEditsDoNothing) {
  ChildListItem* item = AddChild("Item");
  ChildComponentList<ChildListItem> list(nullptr, true);
  EXPECT_EQ(list.Count(), 0);
  // Does nothing without a root, so the item stays under its old parent.
  list.Add(item);
  EXPECT_EQ(item->GetSceneObject().Parent(), root);
  EXPECT_FALSE(list.Remove(item));
  list.Clear();
  // Gives a destruction wrongly queued by Remove or Clear the chance to happen before the check.
  world.Step();
  EXPECT_TRUE(item->IsAlive());

  list.SetRoot(root);
  EXPECT_EQ(list.Count(), 1);
}

TEST_F(ChildListTest, DestroyedEntryReadsNullUntilTheNextRebuild) {
  ChildListItem* doomed = AddChild("A");
  AddChild("B");
  ChildComponentList<ChildListItem> list(root, true);
  // Fills the cache before the object is destroyed without the list being told.
  EXPECT_EQ(list.Count(), 2);
  world.Destroy(&doomed->GetSceneObject());
  world.Step();
  // The slot remains, so later entries keep their index until the next rebuild.
  EXPECT_EQ(Names(list), "null,B");
  EXPECT_EQ(list["A"], nullptr);
  list.SetNeedsRefresh();
  EXPECT_EQ(Names(list), "B");
}

TEST_F(ChildListTest, CopiesIntoAnArrayAtAnOffset) {
  ChildListItem* a = AddChild("A");
  ChildListItem* b = AddChild("B");
  ChildComponentList<ChildListItem> list(root, true);
  // Two slots longer than the items, so the nulls at both ends show that CopyTo starts at the
  // offset and writes nothing beyond.
  std::vector<ChildListItem*> array(4, nullptr);
  list.CopyTo(array, 1);
  EXPECT_EQ(array, (std::vector<ChildListItem*>{nullptr, a, b, nullptr}));
  EXPECT_FALSE(list.IsReadOnly());
}

// --- reverse look-up -----------------------------------------------------------------------

TEST(DictionaryExtensions, YieldsKeysOfAValueLazilyInDictionaryOrder) {
  std::map<std::string, int> owners = {{"a", 1}, {"b", 2}, {"c", 1}};
  // Takes the map by pointer, so the map must outlive the keys that are read from it later.
  auto keys = velmorra::DictionaryExtensions::GetKeysForValue(&owners, 1);
  ASSERT_TRUE(keys.has_value());
  owners["d"] = 1;  // lazily evaluated: seen when iterated
  // The map is walked here, in its own key order, which puts the late "d" last.
  std::vector<std::string> found(keys->begin(), keys->end());
  EXPECT_EQ(found, (std::vector<std::string>{"a", "c", "d"}));

  const std::map<std::string, int>* missing = nullptr;
  // A null dictionary gives no range at all, while a value that isn't found gives an empty range;
  // callers have to tell the two apart before dereferencing.
  EXPECT_FALSE(velmorra::DictionaryExtensions::GetKeysForValue(missing, 1).has_value());
  auto none = velmorra::DictionaryExtensions::GetKeysForValue(&owners, 9);
  EXPECT_TRUE(std::ranges::empty(*none));
}

}  // namespace
