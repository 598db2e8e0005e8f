#pragma once
/// The catalogues of everything a player can own or play outside a battle. Each entry is a
/// component that the designers place in an object template; nothing in a catalogue changes
/// while the game runs, except the links mastery tiers and trees set on themselves when they
/// are enabled. Inside one run an entry is the object itself; across runs and devices it is
/// its `Identifier`, compared exactly. An empty identifier never matches.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
template <typename S>
class StructBuilder;
}  // namespace engine

namespace velmorra {

class Block;
class Modifier;
class MasteryTier;
class MasteryTree;

/// The base of every catalogue entry: its texts, its identity and its icon.
class ItemConfig : public engine::Component {
 public:
  /// Localisation key of the entry's name.
  virtual const std::string& Title() const { return title; }
  /// Localisation key of the entry's description.
  virtual const std::string& Description() const { return description; }
  /// The entry's identity in saved and exchanged data.
  const std::string& Identifier() const { return identifier; }
  /// Sprite name of the entry's icon in the interface atlas.
  const std::string& IconName() const { return iconName; }
  /// True when `text` names this entry (never for an empty text).
  bool HasIdentifier(std::string_view text) const { return !text.empty() && identifier == text; }
  /// Configures the shared fields (catalogues built in code).
  void ConfigureItem(std::string newIdentifier, std::string newTitle = {}, std::string newDescription = {},
                     std::string newIconName = {});

  /// Registers "title", "identifier", "description" and "iconName".
  static void Reflect(engine::TypeBuilder<ItemConfig>& type);

 private:
  std::string title;
  std::string identifier;
  std::string description;
  std::string iconName;
};

/// One block kind of the block catalogue.
class BlockArchiveItem : public ItemConfig {
 public:
  /// Localisation key of the block's subtitle.
  const std::string& Subtitle() const { return subtitle; }
  /// Valor points to pay to unlock the block; 0 or less: unlocked from the start.
  int ValorCost() const { return valorCost; }
  /// The block template this entry stands for.
  velmorra::Block* Block() const { return block.Get(); }
  /// Sprite name of the block card's background.
  const std::string& BackgroundIconName() const { return backgroundIconName; }
  /// Sprite name of the block's ability icon.
  const std::string& AbilityIconName() const { return abilityIconName; }
  /// Localisation key of the ability's name.
  const std::string& AbilityName() const { return abilityName; }
  /// Localisation key of the ability's description.
  const std::string& AbilityDescription() const { return abilityDescription; }
  /// Fill of the weapon bar of the block card, 0 to 1.
  float WeaponValue() const { return weaponValue; }
  /// Fill of the spell bar, 0 to 1.
  float SpellValue() const { return spellValue; }
  /// Fill of the defence bar, 0 to 1.
  float DefenceValue() const { return defenceValue; }
  /// Configures cost and block (catalogues built in code).
  void ConfigureBlock(int cost, velmorra::Block* blockTemplate);

  static void Reflect(engine::TypeBuilder<BlockArchiveItem>& type);

 private:
  std::string subtitle;
  int valorCost = 0;
  engine::Ref<velmorra::Block> block;
  std::string backgroundIconName;
  std::string abilityIconName;
  std::string abilityName;
  std::string abilityDescription;
  float weaponValue = 0;
  float spellValue = 0;
  float defenceValue = 0;
};

/// The effect of a chosen mastery: modifiers added to each block of the kind it was chosen for.
class Mastery : public engine::Component {
 public:
  /// True when each modifier also runs at once on the block itself.
  bool AffectBlock() const { return affectBlock; }
  /// The modifiers.
  const std::vector<engine::Ref<Modifier>>& Modifiers() const { return modifiers; }

  static void Reflect(engine::TypeBuilder<Mastery>& type);

 private:
  bool affectBlock = false;
  std::vector<engine::Ref<Modifier>> modifiers;
};

/// One selectable mastery, listed by exactly one tier.
class MasteryArchiveItem : public ItemConfig {
 public:
  /// The effect of the mastery.
  velmorra::Mastery* Mastery() const { return mastery.Get(); }
  /// The tier that lists this item; null until that tier was enabled.
  MasteryTier* Tier() const;
  /// Set by the tier that lists this item.
  void SetTier(MasteryTier* value);

  /// True when `otherMastery` is present, this item's tier is set and both share that tier.
  bool TierEquals(const MasteryArchiveItem* otherMastery) const;
  /// True when `otherMastery` is present, this item's tier is set and it stands one level
  /// above the other's tier in the same tree.
  bool IsTierSupportedBy(const MasteryArchiveItem* otherMastery) const;

  static void Reflect(engine::TypeBuilder<MasteryArchiveItem>& type);

 private:
  engine::Ref<velmorra::Mastery> mastery;
  engine::Ref<MasteryTier> tier;  // not authored
};

/// One level of a mastery tree: the masteries offered at that level.
class MasteryTier : public engine::Component {
 public:
  /// The masteries of this tier, in order.
  const std::vector<engine::Ref<MasteryArchiveItem>>& MasteryItems() const { return masteryItems; }
  /// The tree that lists this tier; null until that tree was enabled.
  MasteryTree* Tree() const;
  void SetTree(MasteryTree* value);
  /// The tier's position in its tree, from 0.
  int Level() const { return level; }
  void SetLevel(int value) { level = value; }
  /// Configures the items (catalogues built in code); items of an enabled tier get it at once.
  void SetMasteryItems(std::vector<engine::Ref<MasteryArchiveItem>> items);

  /// True when this tier's tree is set, `otherTier` belongs to the same tree and this tier
  /// stands exactly one level above it.
  bool IsSupportedBy(const MasteryTier* otherTier) const;
  /// The first item with that identifier; false (and null) for an empty identifier or none.
  bool TryGetMasteryItem(std::string_view masteryIdentifier, MasteryArchiveItem*& masteryItem) const;

  static void Reflect(engine::TypeBuilder<MasteryTier>& type);

 protected:
  /// Sets `Tier` of every listed item to this tier.
  void OnEnable() override;

 private:
  std::vector<engine::Ref<MasteryArchiveItem>> masteryItems;
  engine::Ref<MasteryTree> tree;  // not authored
  int level = 0;                  // not authored
};

/// An ordered chain of tiers, tier 0 first.
class MasteryTree : public engine::Component {
 public:
  /// The tiers in order.
  const std::vector<engine::Ref<MasteryTier>>& Tiers() const { return tiers; }
  /// Configures the tiers (catalogues built in code); an enabled tree links them at once.
  void SetTiers(std::vector<engine::Ref<MasteryTier>> value);
  /// Asks each tier in order; the first hit. False for an empty identifier.
  bool TryGetMasteryItem(std::string_view masteryIdentifier, MasteryArchiveItem*& masteryItem) const;

  static void Reflect(engine::TypeBuilder<MasteryTree>& type);

 protected:
  /// Sets `Tree` and `Level` (the first position in the list) of every listed tier.
  void OnEnable() override;

 private:
  void LinkTiers();
  std::vector<engine::Ref<MasteryTier>> tiers;
};

/// The price and badge of one mastery level (entry L of the archive controller's list: the
/// badge of level L and the price of going from L - 1 to L; the price of level 0 is never
/// charged).
struct MasteryLevelArchiveItem {
  int valorCost = 0;
  std::string spriteName;

  /// Valor points to pay to reach this level.
  int ValorCost() const { return valorCost; }
  /// Sprite name of the badge of this level.
  const std::string& SpriteName() const { return spriteName; }

  static void Reflect(engine::StructBuilder<MasteryLevelArchiveItem>& type);
};

/// A preset of masteries for the computer opponent: a block and the masteries to choose for
/// it, in order.
class MasteriesPresetConfig : public engine::Component {
 public:
  /// Identifier of a block catalogue item.
  const std::string& BlockIdentifier() const { return blockIdentifier; }
  /// Identifiers of mastery items, in choosing order.
  const std::vector<std::string>& MasteriesIdentifierPreset() const { return masteriesIdentifierPreset; }

  static void Reflect(engine::TypeBuilder<MasteriesPresetConfig>& type);

 private:
  std::string blockIdentifier;
  std::vector<std::string> masteriesIdentifierPreset;
};

/// A sigil's effect: a modifier of the owner's turret while the sigil is inscribed.
class Sigil : public engine::Component {
 public:
  /// The turret's local modifier.
  velmorra::Modifier* Modifier() const { return modifier.Get(); }
  /// The sigil's strength grade (0, 1, 2...).
  int Level() const { return level; }
  /// Configures the grade (catalogues built in code).
  void SetLevel(int value) { level = value; }

  static void Reflect(engine::TypeBuilder<Sigil>& type);

 private:
  engine::Ref<velmorra::Modifier> modifier;
  int level = 0;
};

/// One sigil kind for sale.
class SigilArchiveItem : public ItemConfig {
 public:
  /// Valor points to pay for one copy.
  int ValorCost() const { return valorCost; }
  /// The sigil sold.
  velmorra::Sigil* Sigil() const { return sigil.Get(); }
  /// Configures price and sigil (catalogues built in code).
  void ConfigureSigil(int cost, velmorra::Sigil* sold);

  static void Reflect(engine::TypeBuilder<SigilArchiveItem>& type);

 private:
  int valorCost = 0;
  engine::Ref<velmorra::Sigil> sigil;
};

/// Every sigil of the game, in display order.
class SigilsCollection : public engine::Component {
 public:
  const std::vector<engine::Ref<Sigil>>& SigilsCollectionList() const { return sigilsCollectionList; }
  void SetSigilsCollectionList(std::vector<engine::Ref<Sigil>> value) { sigilsCollectionList = std::move(value); }

  static void Reflect(engine::TypeBuilder<SigilsCollection>& type);

 private:
  std::vector<engine::Ref<Sigil>> sigilsCollectionList;
};

/// One story mission. Its match template is the match flow's story match template (a
/// `StoryMatchConfig`, which sits above progression, so it is held here as a component);
/// a finished story match is traced back to its mission by that object's identity.
class StoryMissionItem : public ItemConfig {
 public:
  /// Sprite name of the mission card's background (may be empty).
  const std::string& BackgroundIconName() const { return backgroundIconName; }
  /// True when the player's entry for this mission starts unlocked.
  bool ShouldStartUnlocked() const { return shouldStartUnlocked; }
  /// The match template played for this mission (its `StoryMatchConfig`).
  engine::Component* Mission() const { return mission.Get(); }
  /// Configures the flag and template (catalogues built in code).
  void ConfigureMission(bool startUnlocked, engine::Component* matchTemplate);

  static void Reflect(engine::TypeBuilder<StoryMissionItem>& type);

 private:
  std::string backgroundIconName;
  bool shouldStartUnlocked = false;
  engine::Ref<engine::Component> mission;
};

}  // namespace velmorra
