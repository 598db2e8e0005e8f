#include "battle/modifiers/GoldRewardModifier.h"

#include "battle/gameplay/CombatGoldContext.h"
#include "battle/model/Actor.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace velmorra {

static engine::Registration<GoldRewardModifier> registration("GoldRewardModifier");

void GoldRewardModifier::Reflect(engine::TypeBuilder<GoldRewardModifier>& type) {
  type.Base<Modifier>().Field("rewardFactor", &GoldRewardModifier::rewardFactor);
}

std::shared_ptr<ModifierContext> GoldRewardModifier::CreateContext() {
  auto context = std::make_shared<GoldRewardModifierContext>();
  context->SetModifier(this);
  return context;
}

velmorra::GoldRewardModifier* GoldRewardModifierContext::GoldRewardModifier() const {
  return dynamic_cast<velmorra::GoldRewardModifier*>(Modifier());
}

void GoldRewardModifierContext::BeginModification(Actor* runner) {
  ModifierContext::BeginModification(runner);
  if (runner == nullptr) return;
  runner->WillGainGoldReward.Add(this, &GoldRewardModifierContext::RunnerWillGainGoldReward);
  listened = runner;
}

void GoldRewardModifierContext::EndModification(Actor* runner) {
  ModifierContext::EndModification(runner);
  StopListening();
}

void GoldRewardModifierContext::CancelModification(Actor* runner) {
  ModifierContext::CancelModification(runner);
  StopListening();
}

void GoldRewardModifierContext::StopListening() {
  if (Actor* runner = listened.Get()) runner->WillGainGoldReward.Remove(this, &GoldRewardModifierContext::RunnerWillGainGoldReward);
  listened = nullptr;
}

void GoldRewardModifierContext::RunnerWillGainGoldReward(Actor& runner, CombatGoldContext& context) {
  velmorra::GoldRewardModifier* modifier = GoldRewardModifier();
  if (modifier == nullptr) return;
  const std::optional<int> reward = engine::Mathf::FloorToInt(modifier->RewardFactor() * static_cast<float>(context.Amount()));
  if (!reward) {
    // A factor from the data that no int can hold (or NaN): the reward is left as it was.
    engine::Log::Warning("Gold reward modifier \"{}\" on {}: factor {} gives no whole reward; left at {}", modifier->Name(),
                         runner.Name(), modifier->RewardFactor(), context.Amount());
    return;
  }
  context.SetAmount(*reward);
}

}  // namespace velmorra
