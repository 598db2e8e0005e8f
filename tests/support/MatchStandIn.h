#pragma once
// Stands in for the match controller until the match flow exists: it holds the chosen match
// template and, when a battle scene's GameplayController announces itself, replaces the
// previous live copy by a fresh copy of the template (a child of its own kept-alive object)
// and binds the copy to the announced controller the way the match template will. Test,
// benchmark and soak helper only.

#include "foundation/Event.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class World;
template <typename T>
class TypeBuilder;
}  // namespace engine

namespace velmorra {
class GameplayController;
class MatchConfig;
class Notification;
}  // namespace velmorra

namespace velmorratest {

/// The stand-in match controller of one world.
class MatchStandIn : public engine::Component {
 public:
  /// A kept-alive object "Match Controller" with the stand-in, listening to the announcement.
  static MatchStandIn* Create(engine::World& world);

  /// The chosen match template (the template itself, never a copy).
  const velmorra::MatchConfig* MatchTemplate() const { return matchTemplate; }
  /// Chooses the template of the next battle.
  void SetMatchTemplate(const velmorra::MatchConfig* value) { matchTemplate = value; }
  /// The live copy of the current or last battle; null before the first.
  velmorra::MatchConfig* MatchInstance() const { return matchInstance.Get(); }

  /// Hands the copy's battle model to the controller, in the match template's order: the
  /// builder coordinator's controller, the teams, the neutral zones, the local indices.
  /// (The template's input controllers get the controller too once they are more than a
  /// name; no template lists one yet.)
  static void SetupGameplayController(velmorra::MatchConfig& match, velmorra::GameplayController& controller);

  /// (stand-in, copy, announcing controller) a live copy was created, before it is bound.
  velmorra::Event<MatchStandIn&, velmorra::MatchConfig&, velmorra::GameplayController&> MatchInstanceCreated;

  /// The handler of "GameplayControllerLoaded": destroys the previous copy, copies the
  /// template, raises MatchInstanceCreated and binds the copy.
  void GameplayControllerDidLoad(velmorra::Notification* notification);

  /// Registers the announcement handler.
  static void Reflect(engine::TypeBuilder<MatchStandIn>& type);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  const velmorra::MatchConfig* matchTemplate = nullptr;
  engine::Ref<velmorra::MatchConfig> matchInstance;
};

}  // namespace velmorratest
