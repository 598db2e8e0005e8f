/*
 * Loads the volume options on demand and turns bursts of changes into one delayed write to the
 * preferences. The first call of Options() runs LoadOptions, which subscribes OptionsChanged to
 * the new object. From then on a setter on that object leads through OptionsChanged to
 * OptionsUpdated and Save, whose timer ends in HandleSave. Loading and saving use the same key and
 * seed, so a written record passes the hash check when it is read back.
 */
#include "progression/OptionsController.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "foundation/EventUtilities.h"
#include "foundation/PlayerPrefsJSONSerializer.h"
#include "foundation/SingletonUtility.h"
#include "progression/OptionsJSONAdapter.h"

namespace velmorra {

static engine::Registration<OptionsController> registration("OptionsController");

void OptionsController::Reflect(engine::TypeBuilder<OptionsController>& type) {
  // Save names this method by string in CancelInvoke and Invoke, so all three names must change
  // together.
  type.Base<engine::Component>().Method("HandleSave", &OptionsController::HandleSave);
}

OptionsController* OptionsController::SharedController() {
  return SingletonUtility::Shared<OptionsController>(SharedControllerName);
}

bool OptionsController::IsSharedCoordinatorCreated() { return SingletonUtility::IsCreated<OptionsController>(); }

velmorra::Options& OptionsController::Options() {
  if (!options_) options_ = LoadOptions();
  return *options_;
}

float OptionsController::SoundEffectsVolumeLevelActual() {
  const velmorra::Options& options = Options();
  return options.MasterVolume() * options.SoundEffectsVolume();
}

float OptionsController::MusicVolumeLevelActual() {
  const velmorra::Options& options = Options();
  return options.MasterVolume() * options.MusicVolume();
}

float OptionsController::UIVolumeLevelActual() {
  const velmorra::Options& options = Options();
  return options.MasterVolume() * options.UIVolume();
}

std::unique_ptr<velmorra::Options> OptionsController::LoadOptions() {
  PlayerPrefsJSONSerializer serializer(std::string(OptionsPlayerPrefsKey), GetWorld().GetPreferences());
  const OptionsJSONAdapter adapter(OptionsRecordSeed(GetWorld()));
  std::unique_ptr<velmorra::Options> options = adapter.GetModel(serializer.Deserialize());
  if (!options) {
    options = std::make_unique<velmorra::Options>();
    options->SetMasterVolume(1.0f);
    options->SetSoundEffectsVolume(1.0f);
    options->SetMusicVolume(0.5f);
    options->SetUIVolume(0.5f);
  }
  // Subscribed only after the volumes are set. Earlier, a setter would reach OptionsChanged while
  // options_ is still null, and its call of Options() would start loading again, without end.
  options->Changed.Add(this, &OptionsController::OptionsChanged);
  return options;
}

void OptionsController::OptionsChanged(velmorra::Options& options) {
  if (&options != &Options()) return;
  EventUtilities::Notify(OptionsUpdated, *this);
  Save();
}

void OptionsController::Save() {
  // Changes at 0 s, 0.05 s and 0.12 s leave a single write, due at 0.22 s.
  CancelInvoke("HandleSave");
  Invoke("HandleSave", SaveDelay);
}

void OptionsController::HandleSave() {
  const OptionsJSONAdapter adapter(OptionsRecordSeed(GetWorld()));
  PlayerPrefsJSONSerializer serializer(std::string(OptionsPlayerPrefsKey), GetWorld().GetPreferences());
  const JSONObjectPtr representation = adapter.GetRepresentation(&Options());
  // No record means no seed to hash with; handing the serializer nothing would delete the
  // stored record instead.
  if (!representation) return;
  serializer.Serialize(representation);
}

void OptionsController::OnDestroy() { DisableInstanceCreationIfNeeded(); }

void OptionsController::DisableInstanceCreationIfNeeded() { SingletonUtility::NoteDestroyed(*this); }

}  // namespace velmorra
