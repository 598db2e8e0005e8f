// The actor data collection's comma-separated text, pinned exactly: grouped by stat, then
// by actor, one row per pair with one value per level that has a bonus for the stat.

#include "tests/battle/model_fixtures.h"

#include "battle/model/ActorDataCollection.h"
#include "battle/model/ActorDataCollectionCsvAdapter.h"

namespace velmorratest {
namespace {

using namespace velmorra;

/// Archers (Damage 10 with level bonuses 2 and 2.5, Range 3 with one bonus of 1) and a
/// Knight (Damage 7 with bonuses 0.25 and 0.5, Range 0 with one bonus of 0.1).
class DataCollectionTest : public ModelTest {
 protected:
  Block* archers = MakeBlock("Archers", 100);
  Unit* knight = MakeUnit("Knight", 50);
  ActorDataCollection* collection = Make<ActorDataCollection>("Data Collection");
  ActorDataCollectionCsvAdapter adapter;

  void SetUp() override {
    AddStat(archers, "Damage", 10);
    AddStat(archers, "Range", 3);
    AddStatBonus(AddLevel(archers, "Level 0"), "Damage", 2);
    AddStatBonus(AddLevel(archers, "Level 1"), "Damage", 2.5f);
    AddStatBonus(AddLevel(archers, "Level 2"), "Range", 1);
    AddToughnessBonus(archers->GetLevelConfig(2), 20);  // no stat: not in any row

    AddStat(knight, "Damage", 7);
    AddStat(knight, "Range", 0);
    ActorLevelConfig* first = AddLevel(knight, "Level 0");
    AddStatBonus(first, "Damage", 0.25f);
    ActorLevelConfig* second = AddLevel(knight, "Level 1");
    AddStatBonus(second, "Damage", 0.5f);
    AddStatBonus(second, "Range", 0.1f);
  }
};

TEST_F(DataCollectionTest, TheTextIsGroupedByStatThenActorWithOneValuePerLevel) {
  // An empty stat name adds nothing; a null actor an empty row; a stat no actor has, rows
  // with the names only.
  collection->SetStatNames({"Damage", "", "Range", "Armor"});
  collection->SetActors({archers, nullptr, knight});
  EXPECT_EQ(adapter.GetDataCollectionRepresentation(collection),
            "Archers-Damage,12,14.5\n"
            "\n"
            "Knight-Damage,7.25,7.75\n"
            "Archers-Range,4\n"
            "\n"
            "Knight-Range,0.1\n"
            "Archers-Armor\n"
            "\n"
            "Knight-Armor\n");
}

TEST_F(DataCollectionTest, MissingPiecesYieldNoTextAtTheirLevel) {
  collection->SetStatNames({"Damage"});
  collection->SetActors({knight});
  EXPECT_EQ(adapter.GetDataCollectionRepresentation(nullptr), std::nullopt);
  EXPECT_EQ(adapter.GetStatNameRepresentation(collection, ""), std::nullopt);
  EXPECT_EQ(adapter.GetStatNameRepresentation(nullptr, "Damage"), std::nullopt);
  EXPECT_EQ(adapter.GetActorStatNameRepresentation(collection, nullptr, "Damage"), std::nullopt);
  EXPECT_EQ(adapter.GetActorStatNameRepresentation(collection, knight, "Damage"), "Knight-Damage,7.25,7.75");
  EXPECT_EQ(adapter.GetActorStatNameRepresentation(collection, archers, "Damage"), "Archers-Damage")
      << "an actor outside the collection has no progression to show";
  EXPECT_EQ(adapter.GetDataCollectionRepresentation(Make<ActorDataCollection>("Empty")), "");
}

TEST_F(DataCollectionTest, ProgressionsAreBuiltOnceUntilCleared) {
  collection->SetStatNames({"Damage"});
  collection->SetActors({knight, knight});
  ASSERT_EQ(collection->ActorStatsProgessions().size(), 1u) << "a repeated actor keeps one entry";
  EXPECT_EQ(adapter.GetDataCollectionRepresentation(collection), "Knight-Damage,7.25,7.75\nKnight-Damage,7.25,7.75\n");
  knight->GetStat("Damage")->Amount().SetBaseValue(1);
  EXPECT_EQ(adapter.GetStatNameRepresentation(collection, "Damage"), "Knight-Damage,7.25,7.75\nKnight-Damage,7.25,7.75\n");
  collection->Clear();
  EXPECT_EQ(adapter.GetStatNameRepresentation(collection, "Damage"), "Knight-Damage,1.25,1.75\nKnight-Damage,1.25,1.75\n");
}

TEST_F(DataCollectionTest, ValuesAreWrittenInTheirShortestTextWithADecimalPoint) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {{12, "12"}, {14.5f, "14.5"}, {0.1f, "0.1"}, {-3.75f, "-3.75"}, {0, "0"}, {1e10f, "1e+10"}};
  for (const Case& c : cases) EXPECT_EQ(ActorDataCollectionCsvAdapter::FormatValue(c.value), c.text);
}

}  // namespace
}  // namespace velmorratest
