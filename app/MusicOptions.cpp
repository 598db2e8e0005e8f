// The music controller's link to the player's options.
#include "app/MusicController.h"

#include "progression/Options.h"
#include "progression/OptionsController.h"

namespace velmorra {

OptionsController* SharedOptionsController() { return OptionsController::SharedController(); }

bool ReadVolumeLevels(OptionsController* controller, VolumeLevels& out) {
  // On failure `out` is left untouched, so a caller's fresh VolumeLevels keeps its defaults of 1.
  if (controller == nullptr) return false;
  const Options& options = controller->Options();
  out.master = options.MasterVolume();
  out.soundEffects = options.SoundEffectsVolume();
  out.music = options.MusicVolume();
  out.ui = options.UIVolume();
  return true;
}

void MusicController::BeginListeningToOptionsEvents() {
  if (OptionsController* options = OptionsController::SharedController()) {
    options->OptionsUpdated.Add(this, &MusicController::OptionsVolumeLevelsChanged);
  }
}

void MusicController::EndListeningToOptionsEvents() {
  // Asks whether the controller exists before fetching it, so that teardown does not have to
  // create one just to unsubscribe.
  if (!OptionsController::IsSharedCoordinatorCreated()) return;
  if (OptionsController* options = OptionsController::SharedController()) {
    // Has to name the same listener and method as the Add in BeginListeningToOptionsEvents, or the
    // subscription would outlive this component.
    options->OptionsUpdated.Remove(this, &MusicController::OptionsVolumeLevelsChanged);
  }
}

}  // namespace velmorra
