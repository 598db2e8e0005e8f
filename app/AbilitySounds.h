#pragma once
/// Which sound bank an ability's activation sound comes from: a registry of entries keyed by
/// the ability template's object name ("Battlefield Abilities Sound Config").

#include "battle/abilities/Ability.h"
#include "foundation/BattlefieldViewConfig.h"

#include <string>
#include <string_view>

namespace velmorra {

/// The sound of one ability: the name of its bank.
class AbilitySoundComponent : public engine::Component {
 public:
  const std::string& SoundName() const { return soundName; }
  static void Reflect(engine::TypeBuilder<AbilitySoundComponent>& type);

 private:
  std::string soundName;
};

/// One entry of the registry: an ability template and its sound.
class AbilitySoundConfig : public ElementViewConfig<Ability, AbilitySoundComponent> {};

/// The registry.
class BattlefieldAbilitiesSoundConfig : public BattlefieldViewConfig<Ability, AbilitySoundComponent, AbilitySoundConfig> {
 public:
  static constexpr std::string_view SharedPrefabName = "Battlefield Abilities Sound Config";
  /// The shared instance, found or created whenever none is alive.
  static BattlefieldAbilitiesSoundConfig* SharedConfig();
  static bool IsSharedConfigCreated();

 protected:
  void OnCreate() override;
};

}  // namespace velmorra
