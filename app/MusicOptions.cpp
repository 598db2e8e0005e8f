// The music controller's link to the player's options.
#include "app/MusicController.h"

namespace velmorra {

OptionsController* SharedOptionsController() { return nullptr; }

bool ReadVolumeLevels(OptionsController* options, VolumeLevels&) { return options != nullptr; }

void MusicController::BeginListeningToOptionsEvents() {}

void MusicController::EndListeningToOptionsEvents() {}

}  // namespace velmorra
