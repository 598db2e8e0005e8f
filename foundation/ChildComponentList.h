#pragma once
/// `ChildComponentList<ComponentType>`: the components of one type under a root scene object,
/// in natural order of their object names, indexable by position and by object name, and
/// cached until its owner says the tree changed. Also `DictionaryExtensions::GetKeysForValue`.

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "foundation/Event.h"
#include "foundation/EventUtilities.h"
#include "foundation/NaturalSortComparer.h"
#include "foundation/StableSort.h"

#include <cassert>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmorra {

/// A lazily built, cached list of the ComponentType components found under a root object,
/// inactive ones included: the root's own and all descendants' (depth first, root first), or
/// with `findImmediateChildrenOnly` only those on the root's direct children. Sorted stably by
/// object name in natural order. The list owns nothing.
///
/// The cache never notices scene changes: owners call SetNeedsRefresh() after adding, moving
/// or renaming child objects themselves. An empty result is not kept, so every access to a
/// list that is still empty searches again (and raises both refresh events again).
/// Destruction is deferred to the end of the frame, so a rebuild in the same frame still
/// finds objects whose destruction was requested.
///
/// Entries are held as Refs: an entry whose component was destroyed since the last rebuild
/// reads as null until the next rebuild. A rebuilt or dropped list never pulls the old one
/// from under a caller that is still iterating it (a loop may Remove as it goes).
template <typename ComponentType>
class ChildComponentList {
 public:
  using Entries = std::vector<engine::Ref<ComponentType>>;

  /// A handle on the list as built: reads like `const Entries&` and keeps those entries
  /// alive while it exists, even if the list is dropped or rebuilt meanwhile.
  class ComponentsView {
   public:
    /// A view keeping `entries` alive.
    explicit ComponentsView(std::shared_ptr<const Entries> entries) : entries_(std::move(entries)) {}
    /// The entries, in list order.
    typename Entries::const_iterator begin() const { return entries_->begin(); }
    /// The end of the entries.
    typename Entries::const_iterator end() const { return entries_->end(); }
    /// The number of entries.
    std::size_t size() const { return entries_->size(); }
    /// True when nothing is listed.
    bool empty() const { return entries_->empty(); }
    /// The entry at a position (caller guarantees the range).
    const engine::Ref<ComponentType>& operator[](std::size_t index) const { return (*entries_)[index]; }
    /// The entries as a vector (valid while this view or the list's cache holds them).
    operator const Entries&() const { return *entries_; }

   private:
    std::shared_ptr<const Entries> entries_;
  };

  /// Iterates the entries as `ComponentType*` (null for an entry destroyed since the
  /// rebuild), over the list as it stood when the loop began.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = ComponentType*;
    using difference_type = std::ptrdiff_t;
    using reference = ComponentType*;

    /// An iterator at the end of nothing.
    Iterator() = default;
    /// An iterator at the first of `entries`, which it keeps alive.
    explicit Iterator(std::shared_ptr<const Entries> entries) : entries_(std::move(entries)) {}
    /// The current entry, or null when its component was destroyed.
    ComponentType* operator*() const { return (*entries_)[index_].Get(); }
    /// Moves to the next entry.
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    /// Moves to the next entry.
    void operator++(int) { ++index_; }
    /// True past the last entry.
    friend bool operator==(const Iterator& it, std::default_sentinel_t) {
      return !it.entries_ || it.index_ >= it.entries_->size();
    }

   private:
    std::shared_ptr<const Entries> entries_;
    std::size_t index_ = 0;
  };

  /// A list of the components under `root` (none: an empty list with no-op edits).
  explicit ChildComponentList(engine::SceneObject* root = nullptr, bool findImmediateChildrenOnly = false);

  /// The object whose subtree is listed, or null.
  engine::SceneObject* Root() const { return root_.Get(); }
  /// Changes the root; drops both caches.
  void SetRoot(engine::SceneObject* root);
  /// True when only components on the root's direct children are listed.
  bool FindImmediateChildrenOnly() const { return findImmediateChildrenOnly_; }
  /// Changes the filter; drops both caches.
  void SetFindImmediateChildrenOnly(bool findImmediateChildrenOnly);

  /// The sorted entries, rebuilt when there is no cached list or it is empty. A refresh
  /// handler that reads the list during a rebuild gets the list being built (no nested
  /// rebuild).
  ComponentsView Components();
  /// The number of entries (may rebuild).
  int Count() { return static_cast<int>(Components().size()); }
  /// Always false: the list can be edited.
  bool IsReadOnly() const { return false; }

  /// The entry at `index`. An index outside the list is a caller error (asserted; null in
  /// builds without assertions).
  ComponentType* operator[](int index);
  /// The component whose object has `name`; of several with that name, the one that sorts
  /// last. Null when there is none.
  ComponentType* operator[](std::string_view name);

  /// The position of `item`, or -1.
  int IndexOf(const ComponentType* item);
  /// True when `item` is listed.
  bool Contains(const ComponentType* item) { return IndexOf(item) >= 0; }
  /// Copies every entry into `array` from `arrayIndex` on; the span must have room (caller
  /// error otherwise, asserted; nothing is written past its end).
  void CopyTo(std::span<ComponentType*> array, int arrayIndex);

  /// Iteration over Components() in list order (one access per loop).
  Iterator begin() { return Iterator(CurrentEntries()); }
  /// The end of an iteration started with begin().
  std::default_sentinel_t end() { return {}; }

  /// Moves the item's object under the root (keeping its world position) and drops the
  /// caches. Does nothing without a root or item.
  void Add(ComponentType* item);
  /// Destroys the item's object at the end of the frame and drops the caches; false without
  /// a root or when the item is not listed. The root itself is never destroyed: for the
  /// root's own component only that component is destroyed.
  bool Remove(ComponentType* item);
  /// Destroys the object of every listed component at the end of the frame and drops the
  /// caches; the root's own listed components are destroyed, the root is kept. Does nothing
  /// without a root.
  void Clear();
  /// Drops both caches without raising anything.
  void SetNeedsRefresh();

  /// Raised (list) before every rebuild.
  Event<ChildComponentList&> WillRefresh;
  /// Raised (list) after every rebuild.
  Event<ChildComponentList&> DidRefresh;

 private:
  /// The cached entries, rebuilt first when there are none or none were found.
  std::shared_ptr<const Entries> CurrentEntries();
  void Rebuild();
  void DestroyEntry(ComponentType& item);

  engine::Ref<engine::SceneObject> root_;
  bool findImmediateChildrenOnly_ = false;
  bool rebuilding_ = false;
  // Shared so that a loop over an old list survives a drop or rebuild made inside it.
  std::shared_ptr<const Entries> components_;
  std::optional<std::unordered_map<std::string, engine::Ref<ComponentType>>> componentsByName_;
};

namespace DictionaryExtensions {

/// The keys of `dictionary`, in its order, whose value equals `value` (the stored value's
/// own ==), produced lazily; nullopt for a null dictionary. The view reads the dictionary
/// while it is iterated, so the dictionary must outlive it.
template <typename Dictionary, typename Value>
auto GetKeysForValue(const Dictionary* dictionary, Value value) {
  auto keysFor = [](const Dictionary& map, Value wanted) {
    return map | std::views::filter([wanted](const auto& entry) { return entry.second == wanted; }) |
           std::views::keys;
  };
  using View = decltype(keysFor(std::declval<const Dictionary&>(), std::declval<Value>()));
  if (dictionary == nullptr) return std::optional<View>();
  return std::optional<View>(keysFor(*dictionary, std::move(value)));
}

}  // namespace DictionaryExtensions

// ---------------------------------------------------------------------------------------------

template <typename ComponentType>
ChildComponentList<ComponentType>::ChildComponentList(engine::SceneObject* root, bool findImmediateChildrenOnly) {
  SetRoot(root);
  SetFindImmediateChildrenOnly(findImmediateChildrenOnly);
}

template <typename ComponentType>
void ChildComponentList<ComponentType>::SetRoot(engine::SceneObject* root) {
  root_ = root;
  SetNeedsRefresh();
}

template <typename ComponentType>
void ChildComponentList<ComponentType>::SetFindImmediateChildrenOnly(bool findImmediateChildrenOnly) {
  findImmediateChildrenOnly_ = findImmediateChildrenOnly;
  SetNeedsRefresh();
}

template <typename ComponentType>
void ChildComponentList<ComponentType>::SetNeedsRefresh() {
  components_.reset();
  componentsByName_.reset();
}

template <typename ComponentType>
auto ChildComponentList<ComponentType>::CurrentEntries() -> std::shared_ptr<const Entries> {
  if (!rebuilding_ && (!components_ || components_->empty())) Rebuild();
  // A refresh handler may have dropped the list again; this access still gets a list.
  return components_ ? components_ : std::make_shared<const Entries>();
}

template <typename ComponentType>
auto ChildComponentList<ComponentType>::Components() -> ComponentsView {
  return ComponentsView(CurrentEntries());
}

template <typename ComponentType>
void ChildComponentList<ComponentType>::Rebuild() {
  // Checked here rather than on the class, so that owners may declare lists of types they
  // only forward-declare.
  static_assert(std::is_base_of_v<engine::Component, ComponentType>, "lists hold components");
  rebuilding_ = true;
  EventUtilities::Notify(WillRefresh, *this);
  // A map built from the previous list would name entries that are no longer listed.
  componentsByName_.reset();
  components_ = std::make_shared<const Entries>();
  if (engine::SceneObject* root = root_.Get()) {
    std::vector<ComponentType*> found = root->GetComponentsInChildren<ComponentType>(true);
    if (findImmediateChildrenOnly_) {
      std::erase_if(found, [root](ComponentType* c) { return c->GetSceneObject().Parent() != root; });
    }
    // One comparer per sort: its cache lives as long as the sort.
    NaturalSortComparer comparer(true);
    StableInsertionSort(found, [&comparer](ComponentType* a, ComponentType* b) { return comparer(a->Name(), b->Name()); });
    components_ = std::make_shared<const Entries>(found.begin(), found.end());
  }
  EventUtilities::Notify(DidRefresh, *this);
  rebuilding_ = false;
}

template <typename ComponentType>
ComponentType* ChildComponentList<ComponentType>::operator[](int index) {
  const ComponentsView entries = Components();
  assert(index >= 0 && index < static_cast<int>(entries.size()) && "ChildComponentList index out of range");
  if (index < 0 || index >= static_cast<int>(entries.size())) return nullptr;
  return entries[static_cast<std::size_t>(index)].Get();
}

template <typename ComponentType>
ComponentType* ChildComponentList<ComponentType>::operator[](std::string_view name) {
  const ComponentsView entries = Components();
  if (!componentsByName_) {
    auto& byName = componentsByName_.emplace();
    for (const auto& entry : entries) {
      if (ComponentType* c = entry.Get()) byName[c->Name()] = entry;
    }
  }
  auto it = componentsByName_->find(std::string(name));
  return it == componentsByName_->end() ? nullptr : it->second.Get();
}

template <typename ComponentType>
int ChildComponentList<ComponentType>::IndexOf(const ComponentType* item) {
  if (item == nullptr) return -1;
  const ComponentsView entries = Components();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].Get() == item) return static_cast<int>(i);
  }
  return -1;
}

template <typename ComponentType>
void ChildComponentList<ComponentType>::CopyTo(std::span<ComponentType*> array, int arrayIndex) {
  const ComponentsView entries = Components();
  assert(arrayIndex >= 0 && static_cast<std::size_t>(arrayIndex) + entries.size() <= array.size() &&
         "ChildComponentList::CopyTo without room");
  if (arrayIndex < 0) return;
  std::size_t at = static_cast<std::size_t>(arrayIndex);
  for (const auto& entry : entries) {
    if (at >= array.size()) return;
    array[at++] = entry.Get();
  }
}

template <typename ComponentType>
void ChildComponentList<ComponentType>::Add(ComponentType* item) {
  engine::SceneObject* root = root_.Get();
  if (root == nullptr || item == nullptr) return;
  item->GetSceneObject().SetParent(root, true);
  SetNeedsRefresh();
}

template <typename ComponentType>
bool ChildComponentList<ComponentType>::Remove(ComponentType* item) {
  if (root_.Get() == nullptr || item == nullptr || IndexOf(item) < 0) return false;
  DestroyEntry(*item);
  SetNeedsRefresh();
  return true;
}

template <typename ComponentType>
void ChildComponentList<ComponentType>::Clear() {
  if (root_.Get() == nullptr) return;
  // Destruction is deferred, so the entries stay valid while the requests are made.
  const ComponentsView entries = Components();
  for (const auto& entry : entries) {
    if (ComponentType* c = entry.Get()) DestroyEntry(*c);
  }
  SetNeedsRefresh();
}

template <typename ComponentType>
void ChildComponentList<ComponentType>::DestroyEntry(ComponentType& item) {
  engine::SceneObject& object = item.GetSceneObject();
  engine::World* world = object.GetWorld();
  if (world == nullptr) return;
  // The list presents what lies under the root; it never tears down the root itself.
  if (&object == root_.Get()) {
    world->Destroy(static_cast<engine::Component*>(&item));
  } else {
    world->Destroy(&object);
  }
}

}  // namespace velmorra
