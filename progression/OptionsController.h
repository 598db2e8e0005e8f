#pragma once
/// `OptionsController`: the long-lived service that holds the player's volume options. It
/// reads them from the preferences key "Options" on first use (the defaults master 1, sound
/// effects 1, music 0.5, interface 0.5 when no valid record is stored), relays every change
/// as `OptionsUpdated`, and writes the record 0.1 s of scaled game time after the last change,
/// so that a slider drag ends in one write. Nothing is written at start or at exit.
///
/// A singleton on the object "Options Controller" (template "Prefabs/Options Controller").
/// Once the shared instance is destroyed (the application quits) the accessor refuses to
/// make another, so teardown code never brings it back.

#include "engine/core/Component.h"
#include "foundation/Event.h"
#include "progression/Options.h"

#include <memory>
#include <string_view>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class OptionsController : public engine::Component {
 public:
  /// The name of the controller's object and object template.
  static constexpr std::string_view SharedControllerName = "Options Controller";
  /// The preferences key of the saved record.
  static constexpr std::string_view OptionsPlayerPrefsKey = "Options";
  /// How long after the last change the record is written, in scaled seconds.
  static constexpr float SaveDelay = 0.1f;

  /// The current world's controller, found or created on first use; null once the shared
  /// instance was destroyed (and without a world or template).
  static OptionsController* SharedController();
  /// True while the shared instance exists. Listeners test it before they unsubscribe in
  /// their teardown.
  static bool IsSharedCoordinatorCreated();

  /// The held options, loaded on first access and kept for the whole run.
  velmorra::Options& Options();

  /// The effective volumes: master × sound effects, master × music, master × interface.
  float SoundEffectsVolumeLevelActual();
  float MusicVolumeLevelActual();
  float UIVolumeLevelActual();

  /// Reads the stored record (defaults when there is none or it is not valid), binds
  /// `OptionsChanged` to the new options' `Changed` and returns them.
  std::unique_ptr<velmorra::Options> LoadOptions();
  /// Handler of the held options' `Changed`: raises `OptionsUpdated` and schedules the save.
  /// Options objects other than the held one are ignored.
  void OptionsChanged(velmorra::Options& options);
  /// Schedules the save: any pending save is cancelled and one armed SaveDelay from now.
  void Save();
  /// Writes the record of the held options under "Options" and saves the store at once
  /// (a delayed call by method name).
  void HandleSave();

  /// Raised (controller) after every change of the held options.
  Event<OptionsController&> OptionsUpdated;

  /// Registers the method "HandleSave".
  static void Reflect(engine::TypeBuilder<OptionsController>& type);

 protected:
  void OnDestroy() override;

 private:
  /// Refuses new instances once the shared one is gone.
  void DisableInstanceCreationIfNeeded();

  std::unique_ptr<velmorra::Options> options_;
};

}  // namespace velmorra
