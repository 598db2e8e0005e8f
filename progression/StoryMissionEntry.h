#pragma once
/// The player's state of one story mission: whether it may be played and whether it was won.

#include "foundation/Event.h"

#include "engine/core/Object.h"

namespace velmorra {

class StoryMissionItem;

/// One mission's entry in an account.
class StoryMissionEntry {
 public:
  StoryMissionEntry() = default;
  StoryMissionEntry(const StoryMissionEntry&) = delete;
  StoryMissionEntry& operator=(const StoryMissionEntry&) = delete;

  /// After every change.
  Event<StoryMissionEntry&> Changed;

  /// The mission.
  velmorra::StoryMissionItem* StoryMissionItem() const { return storyMissionItem.Get(); }
  /// Stores, raises `Changed`.
  void SetStoryMissionItem(velmorra::StoryMissionItem* value);
  /// The mission may be played.
  bool Unlocked() const { return unlocked; }
  /// Stores, raises `Changed`.
  void SetUnlocked(bool value);
  /// The mission was won at least once.
  bool Completed() const { return completed; }
  /// Stores, raises `Changed` (also when unchanged).
  void SetCompleted(bool value);

 private:
  engine::Ref<velmorra::StoryMissionItem> storyMissionItem;
  bool unlocked = false;
  bool completed = false;
};

}  // namespace velmorra
