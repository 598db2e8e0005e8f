/*
 * Each volume setter stores its value first and then has NotifyChange raise the volume's own event
 * before Changed, so a handler of either event already reads the new volume.
 */
#include "progression/Options.h"

#include "foundation/EventUtilities.h"

namespace velmorra {

void Options::SetMasterVolume(float value) {
  masterVolume = value;
  NotifyChange(MasterVolumeChanged);
}

void Options::SetSoundEffectsVolume(float value) {
  soundEffectsVolume = value;
  NotifyChange(SoundEffectsVolumeChanged);
}

void Options::SetMusicVolume(float value) {
  musicVolume = value;
  NotifyChange(MusicVolumeChanged);
}

void Options::SetUIVolume(float value) {
  uiVolume = value;
  NotifyChange(UIVolumeChanged);
}

void Options::NotifyChange(const Event<Options&>& event) {
  EventUtilities::Notify(event, *this);
  EventUtilities::Notify(Changed, *this);
}

}  // namespace velmorra
