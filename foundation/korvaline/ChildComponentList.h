#pragma once
/// The library's live list of the components of one type below a root scene object.

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "foundation/StableSort.h"
#include "foundation/korvaline/NaturalSortComparer.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Korvaline::Utilities::Collections {

/// A lazily built, cached list of the ComponentType components below a root object, inactive
/// ones included. Unlike the game's own child-component list it never lists components on the
/// root object itself, it can keep the scene's depth-first order (`SortingDisabled`), it has
/// no refresh events, and removing or clearing detaches the objects at once (they move to the
/// scene's top level and are destroyed at the end of the frame), so a rebuild in the same
/// frame no longer finds them. Contains and Remove match by object name, not by identity.
/// The list owns nothing; entries are Refs (null once destroyed).
///
/// Misuse fails the call: an index outside the list throws std::out_of_range, CopyTo into a
/// span without room throws std::out_of_range or std::invalid_argument.
template <typename ComponentType>
class ChildComponentList {
  static_assert(std::is_base_of_v<engine::Component, ComponentType>);

 public:
  using Entries = std::vector<engine::Ref<ComponentType>>;
  using ByName = std::unordered_map<std::string, engine::Ref<ComponentType>>;

  /// Iterates the entries as `ComponentType*` (null for an entry destroyed since the rebuild).
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = ComponentType*;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = ComponentType*;

    Iterator() = default;
    Iterator(std::shared_ptr<const Entries> entries, typename Entries::const_iterator at)
        : entries_(std::move(entries)), at_(at) {}
    ComponentType* operator*() const { return at_->Get(); }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++at_;
      return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

   private:
    // Keeps the list it walks alive: a removal inside the loop drops the cached list.
    std::shared_ptr<const Entries> entries_;
    typename Entries::const_iterator at_;
  };

  /// A list below `root` (none: an empty list whose edits do nothing).
  explicit ChildComponentList(engine::SceneObject* root = nullptr, bool findImmediateChildrenOnly = false,
                              bool sortingDisabled = false)
      : root_(root), findImmediateChildrenOnly_(findImmediateChildrenOnly), sortingDisabled_(sortingDisabled) {
    SetNeedsRefresh();
  }

  /// The object whose subtree is listed, or null.
  engine::SceneObject* Root() const { return root_.Get(); }
  /// Changes the root; the caches are dropped only when it differs.
  void SetRoot(engine::SceneObject* root) {
    if (root == root_.Get()) return;
    root_ = root;
    SetNeedsRefresh();
  }
  /// True when only components on the root's direct children are listed.
  bool FindImmediateChildrenOnly() const { return findImmediateChildrenOnly_; }
  /// Changes the filter; the caches are dropped only when it differs.
  void SetFindImmediateChildrenOnly(bool value) {
    if (value == findImmediateChildrenOnly_) return;
    findImmediateChildrenOnly_ = value;
    SetNeedsRefresh();
  }
  /// True when the list keeps the scene's depth-first order instead of natural name order.
  bool SortingDisabled() const { return sortingDisabled_; }
  /// Changes the ordering; the caches are dropped only when it differs.
  void SetSortingDisabled(bool value) {
    if (value == sortingDisabled_) return;
    sortingDisabled_ = value;
    SetNeedsRefresh();
  }

  /// The entries, rebuilt when there is no cached list or it is empty.
  const Entries& Components() {
    if (!components_ || components_->empty()) Rebuild();
    return *components_;
  }
  /// Entries by object name, built on first use from Components(): of several objects with
  /// one name the one listed last wins; entries destroyed by then are left out.
  const ByName& ComponentsByName() {
    const Entries& entries = Components();
    if (!componentsByName_) {
      ByName& byName = componentsByName_.emplace();
      for (const auto& entry : entries) {
        if (ComponentType* c = entry.Get()) byName[c->Name()] = entry;
      }
    }
    return *componentsByName_;
  }

  /// The number of entries (may rebuild).
  int Count() { return static_cast<int>(Components().size()); }
  /// Always false: the list can be edited.
  bool IsReadOnly() const { return false; }

  /// The entry at `index`; throws std::out_of_range outside the list.
  ComponentType* operator[](int index) {
    const Entries& entries = Components();
    if (index < 0 || index >= static_cast<int>(entries.size())) {
      throw std::out_of_range("ChildComponentList: index " + std::to_string(index) + " outside a list of " +
                              std::to_string(entries.size()));
    }
    return entries[static_cast<std::size_t>(index)].Get();
  }
  /// The component whose object has `name` (see ComponentsByName), or null.
  ComponentType* operator[](std::string_view name) {
    const ByName& byName = ComponentsByName();
    auto it = byName.find(std::string(name));
    return it == byName.end() ? nullptr : it->second.Get();
  }

  /// The position of `item`, or -1.
  int IndexOf(const ComponentType* item) {
    if (item == nullptr) return -1;
    const Entries& entries = Components();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].Get() == item) return static_cast<int>(i);
    }
    return -1;
  }
  /// True when a listed object has the item's object name (false for a null item). As in
  /// the library this list comes from, membership is by name, not by identity: an object
  /// outside the list that shares a listed object's name counts as contained.
  bool Contains(const ComponentType* item) {
    if (item == nullptr) return false;
    const ByName& byName = ComponentsByName();
    return byName.find(item->Name()) != byName.end();
  }
  /// Copies every entry into `array` from `arrayIndex` on. Throws std::out_of_range for a
  /// negative index and std::invalid_argument when the entries do not fit.
  void CopyTo(std::span<ComponentType*> array, int arrayIndex) {
    const Entries& entries = Components();
    if (arrayIndex < 0) throw std::out_of_range("ChildComponentList::CopyTo: negative index");
    const auto at = static_cast<std::size_t>(arrayIndex);
    if (at > array.size() || array.size() - at < entries.size()) {
      throw std::invalid_argument("ChildComponentList::CopyTo: " + std::to_string(entries.size()) +
                                  " entries do not fit from index " + std::to_string(arrayIndex));
    }
    for (std::size_t i = 0; i < entries.size(); ++i) array[at + i] = entries[i].Get();
  }

  /// Iteration over Components() in list order.
  Iterator begin() {
    Components();
    return Iterator(components_, components_->cbegin());
  }
  /// The end of the list the last begin() walks (an empty list is not rebuilt again for it).
  Iterator end() {
    if (!components_) Components();
    return Iterator(components_, components_->cend());
  }

  /// Moves the item's object under the root (keeping its world position) and drops the
  /// caches. Does nothing without a root or item.
  void Add(ComponentType* item) {
    engine::SceneObject* root = root_.Get();
    if (root == nullptr || item == nullptr) return;
    item->GetSceneObject().SetParent(root, true);
    SetNeedsRefresh();
  }
  /// When Contains(item), detaches and destroys the item's object (the one handed in, even
  /// when it is not the listed object of that name) and drops the caches; false (nothing
  /// touched) without a root or when no listed object has the item's name.
  bool Remove(ComponentType* item) {
    if (root_.Get() == nullptr || !Contains(item)) return false;
    DetachAndDestroy(item->GetSceneObject());
    SetNeedsRefresh();
    return true;
  }
  /// Detaches and destroys the object of every listed component, then drops the caches.
  /// Does nothing without a root.
  void Clear() {
    if (root_.Get() == nullptr) return;
    const Entries entries = Components();
    for (const auto& entry : entries) {
      if (ComponentType* c = entry.Get()) DetachAndDestroy(c->GetSceneObject());
    }
    SetNeedsRefresh();
  }
  /// Drops both caches.
  void SetNeedsRefresh() {
    components_.reset();
    componentsByName_.reset();
  }

 private:
  void Rebuild() {
    componentsByName_.reset();
    components_ = std::make_shared<const Entries>();
    engine::SceneObject* root = root_.Get();
    if (root == nullptr) return;
    std::vector<ComponentType*> found = root->GetComponentsInChildren<ComponentType>(true);
    std::erase_if(found, [&](ComponentType* c) {
      const engine::SceneObject& object = c->GetSceneObject();
      return &object == root || (findImmediateChildrenOnly_ && object.Parent() != root);
    });
    if (!sortingDisabled_) {
      NaturalSortComparer<std::string> comparer(true);
      velmorra::StableInsertionSort(found, [&comparer](ComponentType* a, ComponentType* b) {
        return comparer(a->Name(), b->Name());
      });
    }
    components_ = std::make_shared<const Entries>(found.begin(), found.end());
  }

  static void DetachAndDestroy(engine::SceneObject& object) {
    // Several listed components may share one object.
    if (object.IsDestroyRequested()) return;
    engine::World* world = object.GetWorld();
    if (world == nullptr) return;
    object.SetParent(nullptr, true);
    world->Destroy(&object);
  }

  engine::Ref<engine::SceneObject> root_;
  bool findImmediateChildrenOnly_ = false;
  bool sortingDisabled_ = false;
  std::shared_ptr<const Entries> components_;
  std::optional<ByName> componentsByName_;
};

}  // namespace Korvaline::Utilities::Collections
