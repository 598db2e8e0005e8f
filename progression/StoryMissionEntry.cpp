/*
 * Stores the state of one story mission; the setters write the field first and then raise Changed
 * without comparing values, so listeners read the new state.
 */
#include "progression/StoryMissionEntry.h"

#include "progression/ItemConfig.h"

#include "foundation/EventUtilities.h"

namespace velmorra {

void StoryMissionEntry::SetStoryMissionItem(velmorra::StoryMissionItem* value) {
  storyMissionItem = value;
  EventUtilities::Notify(Changed, *this);
}

void StoryMissionEntry::SetUnlocked(bool value) {
  unlocked = value;
  EventUtilities::Notify(Changed, *this);
}

void StoryMissionEntry::SetCompleted(bool value) {
  completed = value;
  EventUtilities::Notify(Changed, *this);
}

}  // namespace velmorra
