/*
 * Gives the catalogue components the field lists by which the engine reads them, and implements
 * the operations that go beyond plain getters. The mastery part works through back-links: an
 * enabled tree writes itself and a level into its tiers, and an enabled tier writes itself into
 * its items. The comparisons between masteries read those links and answer false while the asking
 * side is still unlinked. Lookups by identifier run the other way, from tree to tier to item, and
 * need no links.
 */
#include "progression/ItemConfig.h"

#include "progression/MatchOutcomes.h"

#include "battle/model/Block.h"
#include "battle/modifiers/Modifier.h"

#include "engine/core/FieldCodecs.h"

namespace velmorra {

// Namespace-scope objects, constructed during static initialisation in the order written here.
// `MasteryLevelArchiveItem` is not among them: it is a plain struct described through a
// `StructBuilder`, not a component.
static engine::Registration<ItemConfig> itemRegistration("ItemConfig");
static engine::Registration<BlockArchiveItem> blockItemRegistration("BlockArchiveItem");
static engine::Registration<Mastery> masteryRegistration("Mastery");
static engine::Registration<MasteryArchiveItem> masteryItemRegistration("MasteryArchiveItem");
static engine::Registration<MasteryTier> tierRegistration("MasteryTier");
static engine::Registration<MasteryTree> treeRegistration("MasteryTree");
static engine::Registration<MasteriesPresetConfig> presetRegistration("MasteriesPresetConfig");
static engine::Registration<Sigil> sigilRegistration("Sigil");
static engine::Registration<SigilArchiveItem> sigilItemRegistration("SigilArchiveItem");
static engine::Registration<SigilsCollection> sigilsRegistration("SigilsCollection");
static engine::Registration<StoryMissionItem> storyItemRegistration("StoryMissionItem");

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// newly added category. The empty text after it is reached only by a value outside the named ones,
// such as a cast integer. The views refer to string literals and stay valid for the whole run.
std::string_view MatchCategoryName(MatchCategory category) {
  switch (category) {
    case MatchCategory::None: return "None";
    case MatchCategory::Tutorial: return "Tutorial";
    case MatchCategory::Quickmatch: return "Quickmatch";
    case MatchCategory::Story: return "Story";
    case MatchCategory::Multiplayer: return "Multiplayer";
  }
  return "";
}

std::string_view GameResultName(GameResult result) {
  switch (result) {
    case GameResult::None: return "None";
    case GameResult::Won: return "Won";
    case GameResult::Lost: return "Lost";
    case GameResult::Tied: return "Tied";
  }
  return "";
}

// --- ItemConfig -------------------------------------------------------------------------------

void ItemConfig::Reflect(engine::TypeBuilder<ItemConfig>& type) {
  type.Base<engine::Component>()
      .Field("title", &ItemConfig::title)
      .Field("identifier", &ItemConfig::identifier)
      .Field("description", &ItemConfig::description)
      .Field("iconName", &ItemConfig::iconName);
}

// Replaces all four texts on every call. An omitted argument is an empty string, so calling it
// with only an identifier clears an earlier title, description and icon name.
void ItemConfig::ConfigureItem(std::string newIdentifier, std::string newTitle, std::string newDescription,
                               std::string newIconName) {
  identifier = std::move(newIdentifier);
  title = std::move(newTitle);
  description = std::move(newDescription);
  iconName = std::move(newIconName);
}

// --- BlockArchiveItem -------------------------------------------------------------------------

void BlockArchiveItem::Reflect(engine::TypeBuilder<BlockArchiveItem>& type) {
  type.Base<ItemConfig>()
      .Field("subtitle", &BlockArchiveItem::subtitle)
      .Field("valorCost", &BlockArchiveItem::valorCost)
      .Field("block", &BlockArchiveItem::block)
      .Field("backgroundIconName", &BlockArchiveItem::backgroundIconName)
      .Field("abilityIconName", &BlockArchiveItem::abilityIconName)
      .Field("abilityName", &BlockArchiveItem::abilityName)
      .Field("abilityDescription", &BlockArchiveItem::abilityDescription)
      .Field("weaponValue", &BlockArchiveItem::weaponValue)
      .Field("spellValue", &BlockArchiveItem::spellValue)
      .Field("defenceValue", &BlockArchiveItem::defenceValue);
}

// Sets only these two fields; subtitle, ability texts and bar values keep what they had. The
// parameter type is written `velmorra::Block` because inside this class the bare name `Block`
// finds the getter.
void BlockArchiveItem::ConfigureBlock(int cost, velmorra::Block* blockTemplate) {
  valorCost = cost;
  block = blockTemplate;
}

// --- masteries --------------------------------------------------------------------------------

void Mastery::Reflect(engine::TypeBuilder<Mastery>& type) {
  type.Base<engine::Component>().Field("affectBlock", &Mastery::affectBlock).Field("modifiers", &Mastery::modifiers);
}

// `tier` is left out on purpose: it is derived from the tier's list when that tier is enabled, so
// an authored value would only be a second source for the same fact.
void MasteryArchiveItem::Reflect(engine::TypeBuilder<MasteryArchiveItem>& type) {
  type.Base<ItemConfig>().Field("mastery", &MasteryArchiveItem::mastery);
}

MasteryTier* MasteryArchiveItem::Tier() const { return tier.Get(); }

// The last writer wins, so an item must be listed by one tier only; listed by two, it would belong
// to whichever was enabled later.
void MasteryArchiveItem::SetTier(MasteryTier* value) { tier = value; }

// Tiers are compared by object identity. The null test on the own tier matters: without it two
// unlinked items would compare null with null and count as sharing a tier.
bool MasteryArchiveItem::TierEquals(const MasteryArchiveItem* otherMastery) const {
  const MasteryTier* own = Tier();
  return otherMastery != nullptr && own != nullptr && own == otherMastery->Tier();
}

// The direction counts: an item of level 2 is supported by one of level 1, not the reverse. The
// other item's tier may be null here, since `IsSupportedBy` refuses that itself.
bool MasteryArchiveItem::IsTierSupportedBy(const MasteryArchiveItem* otherMastery) const {
  const MasteryTier* own = Tier();
  return otherMastery != nullptr && own != nullptr && own->IsSupportedBy(otherMastery->Tier());
}

// `tree` and `level` are not registered, because `MasteryTree::LinkTiers` sets both from the
// tier's place in the tree's list.
void MasteryTier::Reflect(engine::TypeBuilder<MasteryTier>& type) {
  type.Base<engine::Component>().Field("masteryItems", &MasteryTier::masteryItems);
}

MasteryTree* MasteryTier::Tree() const { return tree.Get(); }

void MasteryTier::SetTree(MasteryTree* value) { tree = value; }

// Also called directly by `SetMasteryItems`, so it has to stay harmless when run again. Empty
// references in the list are skipped.
void MasteryTier::OnEnable() {
  for (const auto& item : masteryItems) {
    if (MasteryArchiveItem* listed = item.Get()) listed->SetTier(this);
  }
}

void MasteryTier::SetMasteryItems(std::vector<engine::Ref<MasteryArchiveItem>> items) {
  masteryItems = std::move(items);
  // A tier that is not yet enabled only stores the list; its items are linked later, when the
  // engine enables it.
  if (IsActiveAndEnabled()) OnEnable();
}

bool MasteryTier::IsSupportedBy(const MasteryTier* otherTier) const {
  const MasteryTree* own = Tree();
  // Level 2 is supported by level 1 (2 == 1 + 1), but not by level 0 or by another tier of level
  // 2. The null test on the own tree keeps two unlinked tiers from passing as members of one tree.
  return own != nullptr && otherTier != nullptr && otherTier->Tree() == own && level == otherTier->Level() + 1;
}

bool MasteryTier::TryGetMasteryItem(std::string_view masteryIdentifier, MasteryArchiveItem*& masteryItem) const {
  // Cleared before any return, so a caller never keeps an older item after a false result.
  masteryItem = nullptr;
  if (masteryIdentifier.empty()) return false;
  for (const auto& item : masteryItems) {
    MasteryArchiveItem* candidate = item.Get();
    if (candidate != nullptr && candidate->HasIdentifier(masteryIdentifier)) {
      masteryItem = candidate;
      return true;
    }
  }
  return false;
}

void MasteryTree::Reflect(engine::TypeBuilder<MasteryTree>& type) {
  type.Base<engine::Component>().Field("tiers", &MasteryTree::tiers);
}

// Links the tiers only. The items get their tier from each tier's own `OnEnable`, so both must
// have run before masteries can be compared.
void MasteryTree::OnEnable() { LinkTiers(); }

void MasteryTree::SetTiers(std::vector<engine::Ref<MasteryTier>> value) {
  tiers = std::move(value);
  if (IsActiveAndEnabled()) LinkTiers();
}

// The loop condition tests `i` before lowering it, so the unsigned index runs from size - 1 down
// to 0 and an empty list does nothing.
void MasteryTree::LinkTiers() {
  // Walked from the back, so that a tier listed twice ends with its first position.
  for (std::size_t i = tiers.size(); i-- > 0;) {
    // An empty entry is skipped but still takes up a level: in the list A, empty, C the tier C
    // gets level 2 and is not supported by A at level 0.
    if (MasteryTier* tier = tiers[i].Get()) {
      tier->SetTree(this);
      // For the list A, B, A the writes are A = 2, B = 1, A = 0, which leaves A at level 0 and B
      // at level 1.
      tier->SetLevel(static_cast<int>(i));
    }
  }
}

bool MasteryTree::TryGetMasteryItem(std::string_view masteryIdentifier, MasteryArchiveItem*& masteryItem) const {
  masteryItem = nullptr;
  if (masteryIdentifier.empty()) return false;
  for (const auto& tier : tiers) {
    // Each tier asked resets `masteryItem` to null on a miss, so after the last tier it is still
    // null when nothing matched.
    if (const MasteryTier* listed = tier.Get(); listed && listed->TryGetMasteryItem(masteryIdentifier, masteryItem)) {
      return true;
    }
  }
  return false;
}

void MasteryLevelArchiveItem::Reflect(engine::StructBuilder<MasteryLevelArchiveItem>& type) {
  type.Field("valorCost", &MasteryLevelArchiveItem::valorCost).Field("spriteName", &MasteryLevelArchiveItem::spriteName);
}

void MasteriesPresetConfig::Reflect(engine::TypeBuilder<MasteriesPresetConfig>& type) {
  // Both fields are identifier texts, not references, so nothing here checks that they name
  // existing catalogue items.
  type.Base<engine::Component>()
      .Field("blockIdentifier", &MasteriesPresetConfig::blockIdentifier)
      .Field("masteriesIdentifierPreset", &MasteriesPresetConfig::masteriesIdentifierPreset);
}

// --- sigils -----------------------------------------------------------------------------------

void Sigil::Reflect(engine::TypeBuilder<Sigil>& type) {
  type.Base<engine::Component>().Field("modifier", &Sigil::modifier).Field("level", &Sigil::level);
}

void SigilArchiveItem::Reflect(engine::TypeBuilder<SigilArchiveItem>& type) {
  type.Base<ItemConfig>().Field("valorCost", &SigilArchiveItem::valorCost).Field("sigil", &SigilArchiveItem::sigil);
}

// `velmorra::Sigil` is qualified because the getter `Sigil` hides the type's name inside this
// class.
void SigilArchiveItem::ConfigureSigil(int cost, velmorra::Sigil* sold) {
  valorCost = cost;
  sigil = sold;
}

void SigilsCollection::Reflect(engine::TypeBuilder<SigilsCollection>& type) {
  type.Base<engine::Component>().Field("sigilsCollectionList", &SigilsCollection::sigilsCollectionList);
}

// --- story missions ---------------------------------------------------------------------------

void StoryMissionItem::Reflect(engine::TypeBuilder<StoryMissionItem>& type) {
  type.Base<ItemConfig>()
      .Field("backgroundIconName", &StoryMissionItem::backgroundIconName)
      .Field("shouldStartUnlocked", &StoryMissionItem::shouldStartUnlocked)
      .Field("mission", &StoryMissionItem::mission);
}

// Touches only the flag and the template; the identifier and texts come from `ConfigureItem`.
void StoryMissionItem::ConfigureMission(bool startUnlocked, engine::Component* matchTemplate) {
  shouldStartUnlocked = startUnlocked;
  mission = matchTemplate;
}

}  // namespace velmorra
