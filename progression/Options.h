#pragma once
/// The player's four audio volumes (master, sound effects, music, interface sounds), as the
/// options screens' sliders write them: fractions from 0 to 1, stored as given and never
/// clamped. Every setter raises its volume's own event and then `Changed`, also when the value
/// is unchanged; `OptionsController` listens to `Changed` and saves.

#include "foundation/Event.h"

namespace velmorra {

/// The volume options. A new object has all four volumes at 0; the defaults are the
/// controller's business.
class Options {
 public:
  Options() = default;
  Options(const Options&) = delete;
  Options& operator=(const Options&) = delete;

  float MasterVolume() const { return masterVolume; }
  void SetMasterVolume(float value);
  float SoundEffectsVolume() const { return soundEffectsVolume; }
  void SetSoundEffectsVolume(float value);
  float MusicVolume() const { return musicVolume; }
  void SetMusicVolume(float value);
  float UIVolume() const { return uiVolume; }
  void SetUIVolume(float value);

  /// Raises `event` with this object and then `Changed`. The setters end with it; a screen
  /// that writes a volume field directly and calls it with that volume's event does what the
  /// setter does.
  void NotifyChange(const Event<Options&>& event);

  Event<Options&> MasterVolumeChanged;
  Event<Options&> SoundEffectsVolumeChanged;
  Event<Options&> MusicVolumeChanged;
  Event<Options&> UIVolumeChanged;
  /// Raised after every change of any volume.
  Event<Options&> Changed;

  // In their declared order; public, as the screens may write them and then NotifyChange.
  float masterVolume = 0.0f;
  float soundEffectsVolume = 0.0f;
  float musicVolume = 0.0f;
  float uiVolume = 0.0f;
};

}  // namespace velmorra
