#pragma once
/// The player's answer to the privacy question: asked once, kept in the preferences under
/// "PrivacyConsent" as "True" or "False". Whether the key exists decides which scene the game
/// opens at start; whether it holds "True" decides whether analytics may run. The consent
/// screen's two buttons store the answer and tell the scene (`consentUpdated`), whose
/// `ConsentChangeController` tells analytics and opens the main menu.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
template <typename S>
class StructBuilder;
}  // namespace engine

namespace velmorra {

/// The stored answer (static members over the current world's preferences).
class ConsentController : public engine::Component {
 public:
  /// The preferences key of the answer.
  static constexpr std::string_view ConsentKey = "PrivacyConsent";

  /// True once an answer is stored (whatever its text).
  static bool IsConsentAsked();
  /// True when the stored text is exactly "True".
  static bool IsConsentGiven();
  /// Stores "True" or "False" and saves the preferences at once, so that an answer (a refusal
  /// above all) is never lost to a run that ends before the next save.
  static void SetConsentGiven(bool value);

  static void Reflect(engine::TypeBuilder<ConsentController>& type);
};

/// A listener of the consent screen's answer, set in the scene's data: a component and the
/// name of its method that takes one bool.
struct ConsentListener {
  engine::Ref<engine::Component> target;
  std::string method;
  static void Reflect(engine::StructBuilder<ConsentListener>& type);
};

/// The consent screen: its accept and refuse buttons store the answer and raise it.
class ConsentCanvasController : public engine::Component {
 public:
  /// Bound to the accept button.
  void AcceptButtonWasPressed() { OnConsentUpdated(true); }
  /// Bound to the refuse button.
  void DoNotAcceptButtonWasPressed() { OnConsentUpdated(false); }
  /// Stores the answer, then calls every listener of `consentUpdated` with it.
  void OnConsentUpdated(bool consent);

  const std::vector<ConsentListener>& ConsentUpdated() const { return consentUpdated; }

  /// Serialized field "consentUpdated"; methods "AcceptButtonWasPressed",
  /// "DoNotAcceptButtonWasPressed".
  static void Reflect(engine::TypeBuilder<ConsentCanvasController>& type);

 private:
  std::vector<ConsentListener> consentUpdated;
};

/// The consent scene's reaction to an answer: analytics learns of it, the main menu opens.
class ConsentChangeController : public engine::Component {
 public:
  /// Ignores its argument (the answer is stored already).
  void ConsentAgreementChanged(bool accepted);

  static void Reflect(engine::TypeBuilder<ConsentChangeController>& type);
};

}  // namespace velmorra
