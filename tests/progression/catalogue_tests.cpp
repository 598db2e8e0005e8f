// The catalogues as authored: the real data is sound, and each kind of authoring fault is an
// error in the log that names the object when the service starts, never a crash later.

#include "tests/progression/ProgressionWorld.h"
#include "tests/support/Files.h"
#include "tests/support/NamedCase.h"

#include "battle/model/Block.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Localization.h"

#include <gtest/gtest.h>

#include <fstream>

namespace velmorratest {
namespace {

// Puts each problem on its own line, so that comparing the result with an empty text prints every
// problem when the check fails.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// Fetches the services on the real content and expects no problem and no error line, then checks
// the amounts that other tests and the game build on, such as two trees of three tiers each.
TEST(Catalogues, TheRealDataIsSound) {
  ProgressionWorld w;
  // The capture starts before the services are first asked for, because they check their content
  // when they are created.
  engine::LogCapture capture;
  EXPECT_EQ(Joined(w.Archives().CatalogueProblems()), "");
  EXPECT_EQ(Joined(w.Story().CatalogueProblems()), "");
  for (const auto& line : capture.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  // The content the game relies on.
  velmorra::ArchiveController& archives = w.Archives();
  int free = 0;
  int priced = 0;
  // The conditional picks which counter to increment; a price of 0 or below counts as free.
  for (const auto& item : archives.BlockArchiveItems()) (item->ValorCost() <= 0 ? free : priced)++;
  EXPECT_GE(free, 2);
  EXPECT_GE(priced, 3);
  EXPECT_EQ(archives.MasteryTrees().size(), 2u);
  for (const auto& tree : archives.MasteryTrees()) {
    EXPECT_EQ(tree->Tiers().size(), 3u);
    for (const auto& tier : tree->Tiers()) {
      // A tier offers one or two masteries. An empty one would block its tree, since a higher tier
      // needs a mastery chosen in the tier below.
      EXPECT_GE(tier->MasteryItems().size(), 1u);
      EXPECT_LE(tier->MasteryItems().size(), 2u);
    }
  }
  // Each of the sigil levels 0, 1 and 2 must have at least one sigil; the level is printed when
  // one has none.
  for (int level = 0; level <= 2; ++level) EXPECT_FALSE(archives.SigilCollectionFilteredByLevel(level).empty()) << level;
  ASSERT_EQ(w.Story().StoryMissionItems().size(), 3u);
  // The first mission is open from the start and the second is not, so a new player has one to
  // begin with.
  EXPECT_TRUE(w.Story().StoryMissionItems()[0]->ShouldStartUnlocked());
  EXPECT_FALSE(w.Story().StoryMissionItems()[1]->ShouldStartUnlocked());
  // Every block the battle content has is in the catalogue.
  for (const char* block : {"Base Block", "Barracks", "Archery Range", "Farm", "Shrine", "Catapult", "Mage Tower", "Hideout"}) {
    // The prefab's Block component is itself the look-up key, so this checks that the catalogue
    // items point at these very templates.
    const auto* prefab = w.world.GetResources().LoadTemplateComponent<velmorra::Block>(std::string("Prefabs/Blocks/") + block);
    EXPECT_NE(archives.GetBlockItem(prefab), nullptr) << block;
  }
}

// Gathers the configuration items of blocks, sigils, masteries and missions through their common
// base type, collects their text keys and looks up each key in both languages.
TEST(Catalogues, EveryTextKeyHasItsEnglishAndItalianText) {
  ProgressionWorld w;
  // Plain pointers that own nothing; the services inside w keep the items alive for the length of
  // the test.
  std::vector<const velmorra::ItemConfig*> items;
  for (const auto& item : w.Archives().BlockArchiveItems()) items.push_back(item.Get());
  for (const auto& item : w.Archives().SigilArchiveItems()) items.push_back(item.Get());
  for (const auto& tree : w.Archives().MasteryTrees()) {
    for (const auto& tier : tree->Tiers()) {
      for (const auto& item : tier->MasteryItems()) items.push_back(item.Get());
    }
  }
  for (const auto& item : w.Story().StoryMissionItems()) items.push_back(item.Get());
  std::vector<std::string> keys;
  for (const velmorra::ItemConfig* item : items) {
    keys.push_back(item->Title());
    keys.push_back(item->Description());
    // Block items carry three more keys than the other kinds, and the cast yields null for those
    // others, which skips them.
    if (const auto* block = dynamic_cast<const velmorra::BlockArchiveItem*>(item)) {
      keys.push_back(block->Subtitle());
      keys.push_back(block->AbilityName());
      keys.push_back(block->AbilityDescription());
    }
  }
  engine::Localization& texts = engine::Localization::Of(w.world);
  for (const char* language : {"English", "Italiano"}) {
    // Asserted and not merely expected: if the language could not be set, the loop below would
    // check the keys against whichever language was still in use.
    ASSERT_TRUE(texts.SetLanguage(language));
    for (const auto& key : keys) EXPECT_TRUE(texts.Has(key)) << language << ": " << key;
  }
}

// --- authoring faults -------------------------------------------------------------------------

struct FaultCase : testsupport::NamedCase {
  // How many mastery levels ArchiveTemplate generates; 6 is the sound number.
  int levels;
  const char* blocks;   // children of "Blocks"
  const char* masteries;  // items of the only tier of the only tree
  const char* tierItems;  // the tier's list
  const char* expected;   // a fragment of the error
};

class AuthoringFaults : public ::testing::TestWithParam<FaultCase> {};

// A fragment without enclosing brackets: ArchiveTemplate puts it inside the "children" list of
// "Blocks", so several blocks are separated by commas within the fragment.
constexpr const char* kGoodBlocks =
    R"({"name": "1 Wall", "components": [{"type": "BlockArchiveItem", "identifier": "wall", "block": {"template": "Prefabs/Blocks/Wall"}}]})";
// The reference leads to the same object that holds the item; "component" selects its Mastery
// component.
constexpr const char* kGoodMastery =
    R"({"name": "Grit", "components": [{"type": "MasteryArchiveItem", "identifier": "grit", "mastery": {"ref": "Trees/Tree/Tier/Grit", "component": "Mastery"}}, {"type": "Mastery"}]})";
// Unlike the other two fragments, this one brings its own brackets, so a case can pass "[]" for a
// tier without masteries.
constexpr const char* kGoodTierItems = R"([{"ref": "Trees/Tree/Tier/Grit"}])";

// Builds the whole prefab as JSON from the four parts a case can vary. References are paths from
// the prefab's root, so the object names used in the fragments must match those in this text. The
// sigil "Stray" is missing from the collection's list, and the SoundContent case shows that this
// is no error.
std::string ArchiveTemplate(const FaultCase& c) {
  std::string levels;
  // The comma goes before each level but the first. With three levels the costs are 0, 10 and 20.
  for (int i = 0; i < c.levels; ++i) levels += std::string(i ? ", " : "") + R"({"valorCost": )" + std::to_string(i * 10) + R"(, "spriteName": "B"})";
  return std::string(R"({"name": "Archive Controller", "components": [{"type": "ArchiveController",
      "blockArchiveItemsContainer": {"ref": "Blocks"}, "masteryLevels": [)") + levels + R"(],
      "masteryTrees": [{"ref": "Trees/Tree"}], "sigilCollection": {"ref": "Sigils"},
      "sigilArchiveItemsContainer": {"ref": "Shop"}}],
    "children": [
      {"name": "Blocks", "children": [)" + c.blocks + R"(]},
      {"name": "Trees", "children": [{"name": "Tree", "components": [{"type": "MasteryTree", "tiers": [{"ref": "Trees/Tree/Tier"}]}],
        "children": [{"name": "Tier", "components": [{"type": "MasteryTier", "masteryItems": )" + c.tierItems + R"(}], "children": [)" +
         c.masteries + R"(]}]}]},
      {"name": "Sigils", "components": [{"type": "SigilsCollection", "sigilsCollectionList": [{"ref": "Sigils/Ember"}]}],
       "children": [{"name": "Ember", "components": [{"type": "Sigil"}]}, {"name": "Stray", "components": [{"type": "Sigil"}]}]},
      {"name": "Shop", "children": [{"name": "1 Ember", "components": [{"type": "SigilArchiveItem", "identifier": "ember", "sigil": {"ref": "Sigils/Ember"}}]}]}
    ]})";
}

// An output stream does not create folders, so they are made first. The stream is a temporary and
// closes at the end of its statement, which leaves the file complete before a world reads it.
void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// Writes a small data folder with one authoring fault, starts a world on it and collects the
// errors logged while the archive service is created.
TEST_P(AuthoringFaults, AreErrorsAtStartThatNameTheObject) {
  testsupport::ScratchFolder folder("catalogue");
  Write(folder.Path() / "resources/Prefabs/Blocks/Wall.json", R"({"name": "Wall", "components": [{"type": "Block"}]})");
  Write(folder.Path() / "resources/Prefabs/Archive Controller.json", ArchiveTemplate(GetParam()));
  engine::World::Options options;
  options.dataFolder = folder.Path();
  engine::World world(std::move(options));
  // SharedController takes no world as an argument, so the scope has to name the current one
  // before the call.
  engine::WorldScope scope(world);
  // The capture must be open before the service is created, since that is when the faults are
  // reported.
  engine::LogCapture capture;
  velmorra::ArchiveController* archives = velmorra::ArchiveController::SharedController();
  std::string errors;
  for (const auto& line : capture.Lines()) {
    if (line.level == engine::LogLevel::Error) errors += line.text + "\n";
  }
  // An empty expectation marks the sound content: no error at all is allowed and the service must
  // exist. A fault case needs its fragment somewhere in the errors, and further errors do not fail
  // it.
  if (std::string(GetParam().expected).empty()) {
    EXPECT_EQ(errors, "");
    ASSERT_NE(archives, nullptr);
  } else {
    EXPECT_NE(errors.find(GetParam().expected), std::string::npos) << errors;
  }
  // Whatever was wrong, the service answers without crashing.
  if (archives != nullptr) {
    // The answers are not checked; the calls merely have to return. On faulty content a look-up
    // may find nothing, and UnlockItem is then handed that result.
    archives->GetBlockItem("wall");
    archives->GetMasteryItem("grit");
    archives->UnlockItem(archives->GetBlockItem("wall"));
  }
}

// Apart from SoundContent, each case departs from the good parts in one argument, so the error can
// be traced to that part. Most expectations include the object's name or the offending path,
// because an author needs it to find the place in the prefab.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, AuthoringFaults,
    ::testing::Values(
        FaultCase{{"SoundContent"}, 6, kGoodBlocks, kGoodMastery, kGoodTierItems, ""},
        FaultCase{{"FiveMasteryLevels"}, 5, kGoodBlocks, kGoodMastery, kGoodTierItems,
                  "Archive Controller: has 5 mastery levels; exactly 6 are needed (levels 0 to 5)"},
        FaultCase{{"SevenMasteryLevels"}, 7, kGoodBlocks, kGoodMastery, kGoodTierItems, "has 7 mastery levels"},
        FaultCase{{"ARepeatedBlockIdentifier"}, 6,
                  R"({"name": "1 Wall", "components": [{"type": "BlockArchiveItem", "identifier": "wall", "block": {"template": "Prefabs/Blocks/Wall"}}]},
                     {"name": "2 Gate", "components": [{"type": "BlockArchiveItem", "identifier": "wall", "block": {"template": "Prefabs/Blocks/Wall"}}]})",
                  kGoodMastery, kGoodTierItems, "block '2 Gate' repeats the identifier 'wall' of '1 Wall'"},
        FaultCase{{"ABlockWithoutTemplate"}, 6, R"({"name": "1 Wall", "components": [{"type": "BlockArchiveItem", "identifier": "wall"}]})",
                  kGoodMastery, kGoodTierItems, "block '1 Wall' names no block template"},
        FaultCase{{"AMasteryWithoutIdentifier"}, 6, kGoodBlocks,
                  R"({"name": "Grit", "components": [{"type": "MasteryArchiveItem", "mastery": {"ref": "Trees/Tree/Tier/Grit", "component": "Mastery"}}, {"type": "Mastery"}]})",
                  kGoodTierItems, "mastery 'Grit' has no identifier"},
        FaultCase{{"AMasteryListedTwice"}, 6, kGoodBlocks, kGoodMastery, R"([{"ref": "Trees/Tree/Tier/Grit"}, {"ref": "Trees/Tree/Tier/Grit"}])",
                  "mastery 'Grit' is listed by"},
        FaultCase{{"ATierWithoutMasteries"}, 6, kGoodBlocks, kGoodMastery, "[]", "tier 0 offers no mastery"},
        FaultCase{{"ADanglingReference"}, 6, kGoodBlocks, kGoodMastery, R"([{"ref": "Trees/Tree/Tier/Nobody"}])", "Trees/Tree/Tier/Nobody"}),
    testsupport::CaseName());

}  // namespace
}  // namespace velmorratest
