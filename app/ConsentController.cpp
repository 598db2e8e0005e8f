/*
 * Keeps the player's consent answer as text in the current world's preferences and passes it on by
 * reflection. A button press reaches OnConsentUpdated, which stores the answer and then calls the
 * listeners, each found by target and method name. ConsentChangeController offers such a method
 * under a reflected name, so no class here calls it directly. Preferences are the state they
 * share, which is why the store has to come before the calls.
 */
#include "app/ConsentController.h"

#include "app/AnalyticsController.h"
#include "app/AppController.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"

#include <any>

namespace velmorra {

static engine::Registration<ConsentController> registration("ConsentController");
static engine::Registration<ConsentCanvasController> canvasRegistration("ConsentCanvasController");
static engine::Registration<ConsentChangeController> changeRegistration("ConsentChangeController");

void ConsentController::Reflect(engine::TypeBuilder<ConsentController>& type) { type.Base<engine::Component>(); }

bool ConsentController::IsConsentAsked() {
  engine::World* world = engine::World::Current();
  return world != nullptr && world->GetPreferences().HasKey(ConsentKey);
}

bool ConsentController::IsConsentGiven() {
  engine::World* world = engine::World::Current();
  // The "False" default makes a missing key read as a refusal. The comparison is case-sensitive,
  // so a stored "true" is a refusal too.
  return world != nullptr && world->GetPreferences().GetString(ConsentKey, "False") == "True";
}

void ConsentController::SetConsentGiven(bool value) {
  engine::World* world = engine::World::Current();
  // Without a world there are no preferences to write to, so the answer is dropped.
  if (world == nullptr) return;
  engine::Preferences& preferences = world->GetPreferences();
  preferences.SetString(ConsentKey, value ? "True" : "False");
  // A failed save only warns: the text is already set in the preferences, where IsConsentGiven
  // reads it.
  if (!preferences.Save()) engine::Log::Warning("consent: the answer could not be saved; it is kept for this run");
}

void ConsentListener::Reflect(engine::StructBuilder<ConsentListener>& type) {
  type.Field("target", &ConsentListener::target).Field("method", &ConsentListener::method);
}

void ConsentCanvasController::Reflect(engine::TypeBuilder<ConsentCanvasController>& type) {
  type.Base<engine::Component>()
      .Field("consentUpdated", &ConsentCanvasController::consentUpdated)
      .Method("AcceptButtonWasPressed", &ConsentCanvasController::AcceptButtonWasPressed)
      .Method("DoNotAcceptButtonWasPressed", &ConsentCanvasController::DoNotAcceptButtonWasPressed);
}

void ConsentCanvasController::OnConsentUpdated(bool consent) {
  // Stored before any listener runs, because a listener such as ConsentAgreementChanged ignores
  // its argument and relies on the stored answer.
  ConsentController::SetConsentGiven(consent);
  // A listener may load a scene; the list is copied first.
  const std::vector<ConsentListener> listeners = consentUpdated;
  for (const ConsentListener& listener : listeners) {
    engine::Component* target = listener.target.Get();
    if (target == nullptr) continue;
    const engine::MethodInfo* method = target->GetTypeInfo().FindMethod(listener.method);
    // A wrong method name or a method without a parameter skips this listener only; the ones after
    // it still get the answer.
    if (method == nullptr || !method->takesArgument) {
      engine::Log::Warning("consent: '{}' has no method '{}' that takes the answer", target->Name(), listener.method);
      continue;
    }
    // The std::any holds exactly a bool, so the bound method has to take a bool.
    method->call(*target, std::any(consent));
  }
}

void ConsentChangeController::Reflect(engine::TypeBuilder<ConsentChangeController>& type) {
  // Listener data refers to the method by this string, so renaming it here breaks the lookup in
  // OnConsentUpdated.
  type.Base<engine::Component>().Method("ConsentAgreementChanged", &ConsentChangeController::ConsentAgreementChanged);
}

void ConsentChangeController::ConsentAgreementChanged(bool) {
  // Analytics is told before the main menu is requested. Either controller may be absent without
  // stopping the other step.
  if (AnalyticsController* analytics = AnalyticsController::SharedController()) analytics->ConsentChanged();
  if (AppController* app = AppController::SharedController()) app->LoadScene(SceneConfig::Scenes::MainMenu);
}

}  // namespace velmorra
