#pragma once
/// View-config registries: map a model template (a block, a unit, an ability...) to the view
/// component that presents it, keyed by the model template's object name. A registry is a
/// singleton object whose entries are authored as objects below its entry container.
///
/// A concrete registry derives from BattlefieldViewConfig with its three types and registers
/// itself; a concrete entry derives from ElementViewConfig:
///
///     class AbilitySoundConfig : public ElementViewConfig<Ability, AbilitySoundComponent> {};
///     class BattlefieldAbilitiesSoundConfig
///         : public BattlefieldViewConfig<Ability, AbilitySoundComponent, AbilitySoundConfig> {};

#include "engine/core/Component.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "foundation/ChildComponentList.h"

#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace velmorra {

/// One registry entry: the model template `Element` (its object name is the key) and the
/// view component `ElementComponent` configured for it. Both are authored data.
template <typename FoundationType, typename ComponentType>
class ElementViewConfig : public engine::Component {
  static_assert(std::is_base_of_v<engine::Component, FoundationType>);
  static_assert(std::is_base_of_v<engine::Component, ComponentType>);

 public:
  /// The model template this entry is for, or null when unset or gone.
  FoundationType* Element() const { return element.Get(); }
  /// The view component (usually on an object template) that presents the element.
  ComponentType* ElementComponent() const { return elementComponent.Get(); }

  /// Serialized fields.
  static void Reflect(engine::TypeBuilder<ElementViewConfig>& type) {
    type.Field("element", &ElementViewConfig::element).Field("elementComponent", &ElementViewConfig::elementComponent);
  }

 protected:
  engine::Ref<FoundationType> element;
  engine::Ref<ComponentType> elementComponent;
};

/// A registry of `ViewConfigType` entries below `UIConfigContainer`, looked up by the object
/// name of a model template. The entry list and the name map are built on first use and
/// kept for the registry's lifetime: entries added later are not seen.
template <typename FoundationType, typename ViewComponentType, typename ViewConfigType>
class BattlefieldViewConfig : public engine::Component {
  static_assert(std::is_base_of_v<ElementViewConfig<FoundationType, ViewComponentType>, ViewConfigType>);

 public:
  /// The object whose descendants are the entries, or null.
  engine::Transform* UIConfigContainer() const {
    engine::SceneObject* container = uiConfigContainer.Get();
    return container ? &container->GetTransform() : nullptr;
  }

  /// Every entry below the container (all descendants), in natural order of object names.
  ChildComponentList<ViewConfigType>& Configs() {
    if (!configs) configs.emplace(uiConfigContainer.Get(), false);
    return *configs;
  }

  /// Entries by element name, built from Configs() on first use: of several entries whose
  /// elements share a name the one listed last (whose own name sorts last) wins. Entries
  /// without an element are left out.
  const std::unordered_map<std::string, engine::Ref<ViewConfigType>>& ConfigsForFoundation() {
    if (!configsForFoundation) {
      auto& byName = configsForFoundation.emplace();
      for (ViewConfigType* entry : Configs()) {
        if (entry == nullptr) continue;
        if (FoundationType* element = entry->Element()) byName[element->Name()] = entry;
      }
    }
    return *configsForFoundation;
  }

  /// The entry for the element's object name; null for a null element, an element without
  /// an entry, or an entry destroyed since the map was built.
  ViewConfigType* GetConfig(const FoundationType* element) {
    if (element == nullptr) return nullptr;
    const auto& byName = ConfigsForFoundation();
    auto it = byName.find(element->Name());
    return it == byName.end() ? nullptr : it->second.Get();
  }

  /// Serialized fields.
  static void Reflect(engine::TypeBuilder<BattlefieldViewConfig>& type) {
    type.Field("uiConfigContainer", &BattlefieldViewConfig::uiConfigContainer);
  }

 protected:
  engine::Ref<engine::SceneObject> uiConfigContainer;

 private:
  std::optional<ChildComponentList<ViewConfigType>> configs;
  std::optional<std::unordered_map<std::string, engine::Ref<ViewConfigType>>> configsForFoundation;
};

}  // namespace velmorra
