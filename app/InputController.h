#pragma once
/// Input facades and their sources. A facade (`InputController`) sits in a match template and
/// is the only way intentions reach what it stands for; input coordinators below it (the
/// local player's HUD coordinator, the computer opponent) ask it to act. The match template
/// hands the facade the battle's GameplayController before it calls `Setup`.

#include "foundation/ChildComponentList.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class GameplayController;

/// A source of input for a facade of type `InputControllerType`; placed on the facade's object
/// or any object below it.
template <typename InputControllerType>
class InputCoordinator : public engine::Component {
 public:
  /// The facade this coordinator serves.
  InputControllerType* InputController() const { return inputController.Get(); }
  void SetInputController(InputControllerType* value) { inputController = value; }
  /// Stops reacting and drops subscriptions.
  virtual void ResetInput() {}
  /// Starts reacting.
  virtual void BeginInput() {}

 private:
  engine::Ref<InputControllerType> inputController;
};

/// The base of the input facades.
class InputController : public engine::Component {
 public:
  velmorra::GameplayController* GameplayController() const;
  void SetGameplayController(velmorra::GameplayController* value);
  /// Called by the match template once the battle is bound; nothing in the base.
  virtual void Setup() {}

  /// Every coordinator of `T` under this facade's object, its own object included, inactive
  /// ones too, in natural order of object names.
  template <typename T>
  ChildComponentList<InputCoordinator<T>> GetCoordinators() {
    return ChildComponentList<InputCoordinator<T>>(&GetSceneObject(), false);
  }
  /// Hands `inputController` to every coordinator below.
  template <typename T>
  void SetupInputCoordinators(T* inputController) {
    auto coordinators = GetCoordinators<T>();
    for (InputCoordinator<T>* coordinator : coordinators) {
      if (coordinator != nullptr) coordinator->SetInputController(inputController);
    }
  }
  /// Resets and then begins every coordinator below, in list order.
  template <typename T>
  void ResetInputCoordinators(T*) {
    auto coordinators = GetCoordinators<T>();
    for (InputCoordinator<T>* coordinator : coordinators) {
      if (coordinator == nullptr) continue;
      coordinator->ResetInput();
      coordinator->BeginInput();
    }
  }

  static void Reflect(engine::TypeBuilder<InputController>& type);

 protected:
  void OnEnable() override { InputControllerEnabled(); }
  /// Runs whenever the facade is enabled; nothing in the base.
  virtual void InputControllerEnabled() {}

 private:
  engine::Ref<velmorra::GameplayController> gameplayController;
};

}  // namespace velmorra
