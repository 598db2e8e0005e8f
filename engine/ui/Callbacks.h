#pragma once
/// Code listeners of a widget notice (a toggle's change, a tween's end, a slider's drag):
/// added with an id that removes exactly that listener, optionally for one call only.
/// Raising runs a snapshot, so a listener may add or remove listeners (itself included).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Callbacks {
 public:
  using Id = std::uint64_t;

  /// Adds a listener; a one-shot listener is removed just before it runs.
  Id Add(std::function<void(Args...)> listener, bool oneShot = false) {
    const Id id = ++lastId_;
    entries_.push_back({id, std::move(listener), oneShot});
    return id;
  }
  /// Removes the listener with that id; nothing happens for an unknown id.
  void Remove(Id id) { std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }); }
  void Clear() { entries_.clear(); }
  bool Empty() const { return entries_.empty(); }
  std::size_t Count() const { return entries_.size(); }

  /// Calls every listener in the order they were added. A listener removed by an earlier one
  /// during this call does not run.
  void Raise(Args... args) {
    std::vector<Entry> snapshot = entries_;
    for (const Entry& entry : snapshot) {
      auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == entry.id; });
      if (it == entries_.end()) continue;
      if (it->oneShot) entries_.erase(it);
      if (entry.listener) entry.listener(args...);
    }
  }

 private:
  struct Entry {
    Id id;
    std::function<void(Args...)> listener;
    bool oneShot;
  };
  std::vector<Entry> entries_;
  Id lastId_ = 0;
};

}  // namespace engine
