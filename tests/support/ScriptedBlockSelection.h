#pragma once
// Plays the pre-battle block selection screen for one turret builder, from a list of block
// templates: it takes the first free floor once the automatic blocks are placed and the next
// one whenever the builder is ready again, each after a moment's thought, confirms every pick
// and finishes the builder with the pick that completes it. Test, benchmark and soak helper.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class World;
template <typename T>
class TypeBuilder;
}  // namespace engine

namespace velmorra {
class Block;
class Builder;
}  // namespace velmorra

namespace velmorratest {

/// The scripted selection screen of one builder.
class ScriptedBlockSelection : public engine::Component {
 public:
  /// Seconds between the builder's cue and the pick.
  static constexpr float ThinkTime = 0.4f;

  /// A new object under `parent` that picks `picks` for `builder`, in order.
  static ScriptedBlockSelection* Create(engine::World& world, engine::SceneObject* parent, velmorra::Builder& builder,
                                        std::vector<engine::Ref<velmorra::Block>> picks);

  /// Places the next pick, confirms it and finishes the builder when it is complete.
  void Pick();

  /// Registers the delayed pick.
  static void Reflect(engine::TypeBuilder<ScriptedBlockSelection>& type);

 protected:
  void OnDestroy() override;

 private:
  void Listen(velmorra::Builder& builder);
  void BuilderIsReady(velmorra::Builder& builder);

  engine::Ref<velmorra::Builder> builder;
  std::vector<engine::Ref<velmorra::Block>> picks;
  std::size_t next = 0;
};

}  // namespace velmorratest
