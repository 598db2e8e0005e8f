/*
 * Loads the templates and scenes of a world and gathers, as sorted text, the settings that would
 * leave a battle broken, idle or waiting for good. CheckContent runs one Checker, which looks at
 * the scene index, then at each template, then at each scene, and also counts errors logged while
 * loading as problems. Templates and scenes both end in CheckTree, which sorts components by
 * dynamic cast and passes the larger kinds to their own checks. Effects are reached through the
 * actor that carries them, because some of their rules depend on its stats and abilities. The
 * checks share one set of problems and go on after a finding wherever the rest can still be read.
 */
#include "tests/content/ContentChecker.h"

#include "app/MatchConfig.h"
#include "app/RandomOpponent.h"
#include "battle/abilities/Ability.h"
#include "battle/abilities/AbilityCompletionHandler.h"
#include "battle/abilities/AbilityCooldownExpirationHandler.h"
#include "battle/abilities/CollectibleGatheringEffect.h"
#include "battle/abilities/GlobalTargetingPolicy.h"
#include "battle/abilities/LoopAbilityEffect.h"
#include "battle/abilities/ModifierEffect.h"
#include "battle/abilities/OneSetTargetTargetingPolicy.h"
#include "battle/abilities/RandomTargetingPolicy.h"
#include "battle/abilities/StatSetterEffect.h"
#include "battle/abilities/StepBasedAbilityEffect.h"
#include "battle/abilities/TapAbilityAccelerator.h"
#include "battle/abilities/UnitAttackEffect.h"
#include "battle/abilities/UnitCreationEffect.h"
#include "battle/abilities/WaitingEffect.h"
#include "battle/build/AlternateAutoTurretBuilder.h"
#include "battle/build/AlternateTurretBuilder.h"
#include "battle/build/BuilderCoordinator.h"
#include "battle/build/InteractiveTurretBuilder.h"
#include "battle/build/NeutralZoneBuilder.h"
#include "battle/gameplay/CombatGoldConfig.h"
#include "battle/gameplay/CombatGoldGenerator.h"
#include "battle/gameplay/GameplayController.h"
#include "battle/gameplay/ValorPointsGenerator.h"
#include "battle/model/ActivatedCollectible.h"
#include "battle/model/ActorLevelBonus.h"
#include "battle/model/ActorLevelConfig.h"
#include "battle/model/Block.h"
#include "battle/model/CollectibleGenerator.h"
#include "battle/model/CombatDamageOverTime.h"
#include "battle/model/CombatStat.h"
#include "battle/model/ConvergingCombatStat.h"
#include "battle/model/GoldCollectible.h"
#include "battle/model/HealingCollectible.h"
#include "battle/model/NeutralZone.h"
#include "battle/model/PercentageCombatStat.h"
#include "battle/model/Team.h"
#include "battle/model/Turret.h"
#include "battle/model/Unit.h"
#include "battle/modifiers/CombatStatsModifier.h"
#include "battle/modifiers/ShieldModifier.h"
#include "battle/modifiers/TimedCombatStatsModifier.h"
#include "battle/modifiers/TraitDisablerModifier.h"
#include "foundation/NaturalSortComparer.h"
#include "foundation/StableSort.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/Resources.h"

#include <algorithm>
#include <set>

namespace velmorratest {

using namespace velmorra;

namespace {

// An empty list has no missing entry and gives false, so callers that also need at least one entry
// test for emptiness themselves.
template <typename T>
bool HasNull(const std::vector<engine::Ref<T>>& list) {
  return std::ranges::any_of(list, [](const engine::Ref<T>& r) { return !r; });
}

// Compares by address, not by name, so a look-alike copy does not count. A null item would match a
// missing entry; callers rule out null first.
template <typename T>
bool Holds(const std::vector<engine::Ref<T>>& list, const T* item) {
  return std::ranges::any_of(list, [item](const engine::Ref<T>& r) { return r.Get() == item; });
}

/// Collects the problems of one data folder.
class Checker {
 public:
  // Keeps a reference, so the world has to outlive the checker.
  explicit Checker(engine::World& world) : world_(world) {}

  // The result comes out in the order of the text, not in the order the problems were found,
  // because it is copied from a set.
  std::vector<std::string> Run() {
    CheckSceneIndex();
    for (const std::string& path : world_.GetResources().TemplatePaths()) CheckTemplate(path);
    for (const std::string& scene : world_.SceneNames()) CheckScene(scene);
    return {problems_.begin(), problems_.end()};
  }

 private:
  void Problem(const std::string& where, const engine::SceneObject& object, const std::string& what) {
    problems_.insert(where + ": " + object.Path() + ": " + what);
  }
  // For problems that belong to a whole file, where there is no object whose path could be given.
  void Problem(const std::string& where, const std::string& what) { problems_.insert(where + ": " + what); }

  // --- files --------------------------------------------------------------------------------

  void CheckSceneIndex() {
    const auto& names = world_.SceneNames();
    if (names.empty()) Problem("scenes/index.json", "no boot scene");
    // An empty index lacks "Play" as well, so it yields both problems.
    if (std::ranges::find(names, std::string("Play")) == names.end()) Problem("scenes/index.json", "the battle scene \"Play\" is not listed");
  }

  void CheckTemplate(const std::string& path) {
    // Declared outside the block below because the tree is still needed after the capture has
    // ended.
    const engine::SceneObject* root = nullptr;
    {
      // The block ends the capture right after loading, so it does not span the checks of the
      // tree, which may load further templates.
      engine::LogCapture capture;
      root = world_.GetResources().LoadTemplate(path);
      for (const auto& line : capture.Lines()) {
        // A logged error counts even if the template loads in the end, for instance when a part of
        // it could not be read.
        if (line.level == engine::LogLevel::Error) Problem(path, line.text);
      }
    }
    if (root == nullptr) {
      Problem(path, "does not load");
      return;
    }
    CheckTree(path, *root);
  }

  void CheckScene(const std::string& name) {
    const std::string where = "scenes/" + name + ".json";
    engine::LogCapture capture;
    // Loading really changes the world's active scene, so the roots are fetched from it only after
    // the load has succeeded.
    if (!world_.LoadSceneImmediately(name)) {
      Problem(where, "does not load");
      return;
    }
    for (const auto& line : capture.Lines()) {
      if (line.level == engine::LogLevel::Error) Problem(where, line.text);
    }
    for (const auto& root : world_.ActiveScene()->Roots()) CheckTree(where, *root);
  }

  // --- every component of a tree ------------------------------------------------------------

  void CheckTree(const std::string& where, const engine::SceneObject& root) {
    // The tests in this loop are separate ifs and not an else chain: a component that satisfies
    // several casts gets each matching check. A new kind of component needs its own line here, or
    // it passes unexamined.
    for (engine::Component* c : root.GetComponentsInChildren<engine::Component>(true)) {
      const engine::SceneObject& o = c->GetSceneObject();
      if (auto* actor = dynamic_cast<Actor*>(c)) CheckActor(where, *actor);
      if (auto* ability = dynamic_cast<Ability*>(c)) CheckAbility(where, *ability);
      if (auto* policy = dynamic_cast<GroupTargetingPolicy*>(c); policy != nullptr && !policy->Selection().AsksForAnyGroup()) {
        Problem(where, o, "a group targeting policy that asks for no group never finds a target");
      }
      // A count of 0 makes the policy answer null and a negative one an empty list, so neither
      // finds a target.
      if (auto* random = dynamic_cast<RandomTargetingPolicy*>(c); random != nullptr && random->HowMany() < 1) {
        Problem(where, o, "a random targeting policy drawing " + std::to_string(random->HowMany()) + " targets");
      }
      if (auto* oneSet = dynamic_cast<OneSetTargetTargetingPolicy*>(c); oneSet != nullptr && (oneSet->Targets().empty() || HasNull(oneSet->Targets()))) {
        Problem(where, o, "a set of targets with none or a missing one");
      }
      // The two formula stats are cast separately and share one message; what matters for both is
      // that the name of the stat they build on is filled in.
      if (auto* stat = dynamic_cast<PercentageCombatStat*>(c); stat != nullptr && stat->StatName().empty()) Problem(where, o, "a formula stat without a stat name");
      if (auto* stat = dynamic_cast<ConvergingCombatStat*>(c); stat != nullptr && stat->StatName().empty()) Problem(where, o, "a formula stat without a stat name");
      if (auto* damage = dynamic_cast<CombatDamage*>(c)) CheckDamage(where, *damage);
      if (auto* modifier = dynamic_cast<Modifier*>(c)) CheckModifier(where, *modifier);
      if (auto* handler = dynamic_cast<AbilityAutoActivationHandler*>(c); handler != nullptr && handler->Modifier() == nullptr) {
        Problem(where, o, "an automatic activation without its activation modifier activates nothing");
      }
      if (auto* chain = dynamic_cast<AbilityChainHandler*>(c); chain != nullptr && chain->ChainedAbility() == nullptr) {
        Problem(where, o, "a chain without its chained ability");
      }
      if (auto* config = dynamic_cast<ActorLevelConfig*>(c); config != nullptr && config->BonusContainer() == nullptr) {
        Problem(where, o, "a level configuration without its bonus container");
      }
      if (auto* team = dynamic_cast<Team*>(c)) CheckTeam(where, *team);
      if (auto* zone = dynamic_cast<NeutralZone*>(c); zone != nullptr && zone->GraveyardContainerTransform() == nullptr) {
        Problem(where, o, "a neutral zone without a graveyard");
      }
      if (auto* builder = dynamic_cast<TurretBuilder*>(c)) CheckTurretBuilder(where, *builder);
      if (auto* builder = dynamic_cast<NeutralZoneBuilder*>(c); builder != nullptr && (builder->Zone() == nullptr || HasNull(builder->ActorPrefabs()))) {
        Problem(where, o, "a neutral zone builder without its zone or with a missing template");
      }
      if (auto* coordinator = dynamic_cast<BuilderCoordinator*>(c)) CheckCoordinator(where, *coordinator);
      if (auto* generator = dynamic_cast<CombatGoldGenerator*>(c); generator != nullptr && (generator->Team() == nullptr || generator->Config() == nullptr)) {
        Problem(where, o, "a gold generator without its team or configuration");
      }
      if (auto* generator = dynamic_cast<ValorPointsGenerator*>(c); generator != nullptr && (generator->Team() == nullptr || generator->Config() == nullptr)) {
        Problem(where, o, "a valor generator without its team or configuration");
      }
      if (auto* gold = dynamic_cast<CombatGoldConfig*>(c); gold != nullptr && gold->TurretLevelFactorDenominator() <= 0) {
        Problem(where, o, "the turret level factor's denominator must be above 0");
      }
      if (auto* match = dynamic_cast<MatchConfig*>(c)) CheckMatch(where, *match);
      if (auto* controller = dynamic_cast<GameplayController*>(c)) CheckGameplayController(where, *controller);
      if (auto* accelerator = dynamic_cast<TapAbilityAccelerator*>(c)) CheckAccelerator(where, *accelerator);
    }
  }

  // --- actors and abilities -----------------------------------------------------------------

  void CheckActor(const std::string& where, Actor& actor) {
    const engine::SceneObject& o = actor.GetSceneObject();
    // Missing abilities are reported once here, so the loop at the end of this method can skip
    // them silently.
    if (HasNull(actor.Abilities())) Problem(where, o, "a missing ability");
    if (auto* combatActor = dynamic_cast<CombatActor*>(&actor); combatActor != nullptr && combatActor->Toughness() <= 0) {
      Problem(where, o, "a toughness of 0 or less is out of combat from the start");
    }
    // The class and the traits are set independently of each other, and targeting policies filter
    // by trait. A unit without the trait Unit would be passed over by a policy that requires it.
    if (dynamic_cast<Block*>(&actor) != nullptr && !actor.HasTrait(ActorTrait::Block)) Problem(where, o, "a block without the trait Block");
    if (dynamic_cast<Unit*>(&actor) != nullptr && !actor.HasTrait(ActorTrait::Unit)) Problem(where, o, "a unit without the trait Unit");
    if (dynamic_cast<Collectible*>(&actor) != nullptr && !actor.HasTrait(ActorTrait::Collectible)) {
      Problem(where, o, "a collectible without the trait Collectible");
    }
    CheckLevels(where, actor);
    CheckCollectible(where, actor);
    if (auto* turret = dynamic_cast<Turret*>(&actor)) {
      if (turret->BlockLevelUpCost() == nullptr) Problem(where, o, "a turret without a level-up cost levels no block");
      if (turret->GetStat(Turret::TotalAmountStatName) == nullptr) Problem(where, o, "a turret without the stat \"Total Amount\" cannot use power-ups");
    }
    // Effects are checked from the actor and not from CheckTree, because a stat setter or a search
    // for collectibles is right or wrong only in view of its owner. An ability that no actor lists
    // gets the checks of CheckAbility and no more.
    for (const auto& ability : actor.Abilities()) {
      if (!ability) continue;
      for (const auto& effect : ability->Effects()) {
        if (effect) CheckEffect(where, actor, *effect, false);
      }
    }
  }

  void CheckLevels(const std::string& where, Actor& actor) {
    engine::SceneObject* container = actor.LevelConfigsContainer();
    // Levels are optional: an actor without a container for them is in order.
    if (container == nullptr) return;
    auto& levels = actor.LevelConfigs();
    // The names must count up from 0 without a gap. With "Level 0" and "Level 2", index 1 holds
    // "Level 2" where "Level 1" is expected, and that is reported.
    for (int i = 0; i < levels.Count(); ++i) {
      ActorLevelConfig* config = levels[i];
      const std::string expected = "Level " + std::to_string(i);
      if (config->Name() != expected) {
        Problem(where, config->GetSceneObject(), "level configuration " + std::to_string(i) + " in natural order is named '" + config->Name() +
                                                     "', not '" + expected + "'");
      }
      for (ActorLevelBonus* bonus : config->Bonuses()) {
        // The name of a stat bonus doubles as the name of the stat it raises, so it must match one
        // on the actor. Other kinds of bonus are free in their names.
        if (dynamic_cast<ActorLevelStatBonus*>(bonus) != nullptr && actor.GetStat(bonus->Name()) == nullptr) {
          Problem(where, bonus->GetSceneObject(), "a level bonus for the stat '" + bonus->Name() + "', which the actor does not have");
        }
      }
    }
    // The file lists the levels in the order they apply, so that it reads as it plays.
    std::vector<std::string> inFile;
    // Reads the names of the direct children, whether or not they hold a level configuration,
    // since the order of the file is what is compared.
    for (int i = 0; i < container->ChildCount(); ++i) inFile.push_back(container->GetChild(i)->Name());
    std::vector<std::string> natural = inFile;
    NaturalSortComparer comparer;
    // Natural order ranks numbers by value: a file listing "Level 1", "Level 10", "Level 2" sorts
    // to "Level 1", "Level 2", "Level 10", so the lists differ and the container is reported.
    // Names that rank equal keep their file order and raise no problem.
    StableInsertionSort(natural, [&comparer](const std::string& a, const std::string& b) { return comparer.Compare(a, b) < 0; });
    if (inFile != natural) Problem(where, *container, "level configurations out of natural order");
  }

  void CheckCollectible(const std::string& where, Actor& actor) {
    const engine::SceneObject& o = actor.GetSceneObject();
    if (auto* gold = dynamic_cast<GoldCollectible*>(&actor); gold != nullptr && gold->GoldPerSecond() <= 0) Problem(where, o, "gold coins that give no gold");
    if (auto* herbs = dynamic_cast<HealingCollectible*>(&actor); herbs != nullptr && herbs->HealingPerSecond() <= 0) {
      Problem(where, o, "healing that heals nothing");
    }
    if (auto* activated = dynamic_cast<ActivatedCollectible*>(&actor)) {
      // The null test has to come first, as the effects are read through the same pointer.
      if (activated->CollectibleAbility() == nullptr || activated->CollectibleAbility()->Effects().empty()) {
        Problem(where, o, "a power-up collectible without a power-up ability");
      }
    }
    if (auto* generator = dynamic_cast<CollectibleGenerator*>(&actor)) {
      if (generator->CollectibleTable().empty()) Problem(where, o, "a collectible generator with an empty table");
      // Each entry is checked for both faults, so an entry without a collectible and with a weight
      // of 0 gives two problems.
      for (const CollectibleTableEntry& entry : generator->CollectibleTable()) {
        if (entry.CollectiblePrefab() == nullptr) Problem(where, o, "a collectible table entry without a collectible");
        if (entry.Weight() <= 0) Problem(where, o, "the collectible '" + entry.Name() + "' has a weight of " + std::to_string(entry.Weight()) + ", not above 0");
      }
    }
  }

  void CheckAbility(const std::string& where, Ability& ability) {
    const engine::SceneObject& o = ability.GetSceneObject();
    if (ability.Effects().empty()) Problem(where, o, "an ability without effects can never be activated");
    if (HasNull(ability.Effects())) Problem(where, o, "a missing effect");
    // Zero is accepted: an ability may have no cooldown.
    if (ability.Cooldown() < 0) Problem(where, o, "a negative cooldown");
    if (HasNull(ability.CooldownScalingStats())) Problem(where, o, "a missing cooldown scaling stat");
  }

  /// An effect as its owner runs it; `inStep` when a step effect hands it its targets.
  void CheckEffect(const std::string& where, Actor& owner, AbilityEffect& effect, bool inStep) {
    // Calls itself for the effects inside step and loop effects, passing the same owner down, so a
    // nested stat setter is still measured against the actor that runs it.
    const engine::SceneObject& o = effect.GetSceneObject();
    if (effect.Delay() < 0) Problem(where, o, "a negative delay");
    if (auto* attack = dynamic_cast<UnitAttackEffect*>(&effect); attack != nullptr && attack->BaseDamage() == nullptr) Problem(where, o, "an attack without damage");
    if (auto* heal = dynamic_cast<UnitHealingEffect*>(&effect); heal != nullptr && heal->BaseHealing() == nullptr) Problem(where, o, "a heal without healing");
    // These are the kinds that need targets to act on. Inside a step they may go without a policy,
    // because the step hands them its own targets.
    const bool targetsItself = dynamic_cast<UnitAttackEffect*>(&effect) != nullptr || dynamic_cast<UnitKillEffect*>(&effect) != nullptr ||
                               dynamic_cast<UnitHealingEffect*>(&effect) != nullptr || dynamic_cast<ModifierEffect*>(&effect) != nullptr;
    if (targetsItself && !inStep && effect.Targeting() == nullptr) Problem(where, o, "an effect without a targeting policy finds no target");
    if (auto* creation = dynamic_cast<UnitCreationEffect*>(&effect); creation != nullptr && creation->UnitPrefab() == nullptr) {
      Problem(where, o, "a unit creation without a unit");
    }
    if (auto* modifierEffect = dynamic_cast<ModifierEffect*>(&effect)) {
      if (modifierEffect->Modifier() == nullptr) Problem(where, o, "a modifier effect without a modifier");
      // The exception to the rule above: a modifier effect looks for its targets itself even in a
      // step. The test is limited to steps because outside them the missing policy has already
      // been reported.
      if (inStep && modifierEffect->Targeting() == nullptr) Problem(where, o, "a modifier effect needs its own targeting policy, also in a step");
    }
    if (auto* waiting = dynamic_cast<WaitingModifierFinishEffect*>(&effect); waiting != nullptr && waiting->ModifierToWait() == nullptr) {
      Problem(where, o, "a wait for no modifier never ends");
    }
    // The stat is looked up on the owner, so the same effect can be right on one actor and wrong
    // on another.
    if (auto* setter = dynamic_cast<StatSetterEffect*>(&effect); setter != nullptr && owner.GetStat(setter->StatName()) == nullptr) {
      Problem(where, o, "sets the stat '" + setter->StatName() + "', which " + owner.Name() + " does not have");
    }
    // A search needs two abilities to fit together: it finds a collectible, then the owner starts
    // the pick-up. The owner must therefore list that very ability among its own.
    if (auto* gathering = dynamic_cast<CollectibleGatheringEffect*>(&effect)) {
      Ability* pickUp = gathering->PickUpAbility();
      if (pickUp == nullptr || gathering->PickUpEffect() == nullptr) Problem(where, o, "a search without a pick-up ability that picks up");
      // The null test keeps a missing pick-up ability from being compared with the list, where it
      // could match a missing entry.
      if (pickUp != nullptr && !Holds(owner.Abilities(), pickUp)) Problem(where, o, owner.Name() + " does not carry its pick-up ability and cannot start it");
      if (gathering->Targeting() == nullptr) Problem(where, o, "a search without a targeting policy never sees a collectible");
    }
    // Stricter than the general rule for delays: a delay of 0 passes the first check of this
    // method but not this one.
    if (auto* pick = dynamic_cast<CollectiblePickUpEffect*>(&effect); pick != nullptr && (pick->PickUpRate() <= 0 || pick->Delay() <= 0)) {
      Problem(where, o, "a pick-up that takes nothing (rate and delay must be above 0)");
    }
    if (auto* step = dynamic_cast<StepBasedAbilityEffect*>(&effect)) {
      if (step->Effects().empty() || HasNull(step->Effects())) Problem(where, o, "a step effect without steps or with a missing one");
      if (step->Targeting() == nullptr) Problem(where, o, "a step effect without a targeting policy never starts");
      for (const auto& sub : step->Effects()) {
        // The flag tells the nested check that targets will be supplied. Missing steps are skipped
        // here, having been reported just above.
        if (sub) CheckEffect(where, owner, *sub, true);
      }
    }
    if (auto* loop = dynamic_cast<LoopAbilityEffect*>(&effect)) {
      if (loop->Effect() == nullptr) Problem(where, o, "a loop without an effect");
      // The looped effect is held to the rules of a standalone one, even when the loop itself sits
      // in a step, so it needs a targeting policy of its own if its kind looks for targets.
      if (AbilityEffect* inner = loop->Effect()) CheckEffect(where, owner, *inner, false);
    }
  }

  void CheckDamage(const std::string& where, CombatDamage& damage) {
    const engine::SceneObject& o = damage.GetSceneObject();
    // Healing amounts are held in the same type as damage, so a heal is also authored as a
    // positive number. Zero passes, since formula stats can still add to it.
    if (damage.Amount() < 0) Problem(where, o, "a negative damage or healing is ignored");
    if (HasNull(damage.OwnerBasedStats()) || HasNull(damage.TargetBasedStats())) Problem(where, o, "a missing formula stat");
    if (auto* overTime = dynamic_cast<CombatDamageOverTime*>(&damage); overTime != nullptr && overTime->Modifier() == nullptr) {
      Problem(where, o, "damage over time without its modifier");
    }
  }

  void CheckModifier(const std::string& where, Modifier& modifier) {
    const engine::SceneObject& o = modifier.GetSceneObject();
    // A duration of 0 passes here for timed modifiers in general; the trait disabler further down
    // asks for more.
    if (auto* timed = dynamic_cast<TimedModifier*>(&modifier); timed != nullptr && timed->Duration() < 0) Problem(where, o, "a negative duration");
    // Either gap is enough to make the modifier idle: without a name there is no stat to change,
    // and an amount of 0 leaves the stat as it was.
    if (auto* stats = dynamic_cast<CombatStatsModifier*>(&modifier); stats != nullptr && (stats->StatName().empty() || stats->Amount() == 0)) {
      Problem(where, o, "a stat modifier that changes nothing");
    }
    if (auto* stats = dynamic_cast<TimedCombatStatsModifier*>(&modifier); stats != nullptr && (stats->StatName().empty() || stats->Amount() == 0)) {
      Problem(where, o, "a stat modifier that changes nothing");
    }
    if (auto* shield = dynamic_cast<ShieldModifier*>(&modifier); shield != nullptr && shield->Amount() <= 0) Problem(where, o, "a shield that absorbs nothing");
    if (auto* disabler = dynamic_cast<TraitDisablerModifier*>(&modifier)) {
      if (disabler->DisabledTraits().empty()) Problem(where, o, "a trait disabler that disables nothing");
      // Here 0 is refused as well, because the disabled traits would never come back.
      if (disabler->Duration() <= 0) Problem(where, o, "a trait disabler without a duration disables for good");
    }
  }

  // --- the battlefield ----------------------------------------------------------------------

  void CheckTeam(const std::string& where, Team& team) {
    const engine::SceneObject& o = team.GetSceneObject();
    if (team.Turrets().empty() || HasNull(team.Turrets())) Problem(where, o, "a team without turrets or with a missing one");
    if (team.GraveyardContainerTransform() == nullptr) Problem(where, o, "a team without a graveyard");
  }

  /// The computer's picks once the match is set up: those authored, or one for every floor
  /// above the automatic ones when the match draws them at random.
  static int ComputerPicks(TurretBuilder& builder) {
    // With a random generator in the match, a builder of at most 5 blocks and no authored picks
    // counts 0 + 5 - 1 = 4, which takes one automatic floor for granted. Without the generator,
    // the authored picks are the whole count.
    const int authored = static_cast<int>(builder.InteractiveBlockPrefabs().size());
    auto* computer = dynamic_cast<AlternateAutoTurretBuilder*>(&builder);
    // The match configuration is looked for on the root of the builder's own tree. A builder in a
    // template that has none there is judged by its authored picks alone.
    MatchConfig* match = builder.GetSceneObject().Root().GetComponent<MatchConfig>();
    if (computer == nullptr || match == nullptr) return authored;
    for (const auto& component : match->MatchConfigComponents()) {
      // A missing component needs no test of its own: a dynamic cast of a null pointer gives null.
      if (dynamic_cast<RandomFloorsGenerator*>(component.Get()) != nullptr) return authored + computer->MaxNumberOfBlocks() - 1;
    }
    return authored;
  }

  void CheckTurretBuilder(const std::string& where, TurretBuilder& builder) {
    const engine::SceneObject& o = builder.GetSceneObject();
    if (builder.Turret() == nullptr) Problem(where, o, "a turret builder without its turret never finishes");
    if (HasNull(builder.AutoBlockPrefabs()) || HasNull(builder.InteractiveBlockPrefabs())) Problem(where, o, "a missing block template");
    const int automatic = static_cast<int>(builder.AutoBlockPrefabs().size());
    const int picked = ComputerPicks(builder);
    // With 1 automatic block, 4 picks and a maximum of 6, the builder gets 5 of its 6 blocks and
    // is reported. More blocks than the maximum are no problem here.
    if (auto* computer = dynamic_cast<AlternateAutoTurretBuilder*>(&builder); computer != nullptr && automatic + picked < computer->MaxNumberOfBlocks()) {
      Problem(where, o, "the computer's builder places " + std::to_string(automatic + picked) + " of its " +
                            std::to_string(computer->MaxNumberOfBlocks()) + " blocks and never finishes");
    }
    // Automatic blocks use up floors too: a maximum of 3 with 3 automatic blocks leaves 3 - 3 = 0
    // floors for the player.
    if (auto* player = dynamic_cast<AlternateTurretBuilder*>(&builder); player != nullptr && player->MaxNumberOfBlocks() <= automatic) {
      Problem(where, o, "a player's builder with no floor left to pick");
    }
    if (auto* player = dynamic_cast<InteractiveTurretBuilder*>(&builder); player != nullptr && player->MaxNumberOfBlocks() <= automatic) {
      Problem(where, o, "a player's builder with no floor left to pick");
    }
  }

  void CheckCoordinator(const std::string& where, BuilderCoordinator& coordinator) {
    const engine::SceneObject& o = coordinator.GetSceneObject();
    const auto& ordered = coordinator.OrderedBuilders();
    if (ordered.empty()) Problem(where, o, "a builder coordinator without ordered builders never finishes building");
    if (HasNull(ordered) || HasNull(coordinator.ExtraBuilders())) Problem(where, o, "a missing builder");
    // A player's alternating builder is ready for its next pick only when the computer's has
    // answered the last one, and the computer's places a block only on a pick of the player's.
    AlternateTurretBuilder* player = nullptr;
    AlternateAutoTurretBuilder* computer = nullptr;
    // If the list holds several builders of one kind, the last of them is the one compared.
    // Missing entries fail both casts and are passed over.
    for (const auto& builder : ordered) {
      if (auto* p = dynamic_cast<AlternateTurretBuilder*>(builder.Get())) player = p;
      if (auto* a = dynamic_cast<AlternateAutoTurretBuilder*>(builder.Get())) computer = a;
    }
    // Without both sides there is no alternation to get stuck, so the counts below do not apply.
    if (player == nullptr || computer == nullptr) return;
    // The floors left once the automatic ones are placed: a maximum of 5 with 1 automatic block
    // leaves 4 picks.
    const int playerPicks = player->MaxNumberOfBlocks() - static_cast<int>(player->AutoBlockPrefabs().size());
    // The smaller of two limits counts: the floors that are free and the picks on hand. With a
    // maximum of 5, 2 automatic blocks and 4 picks, the computer makes min(3, 4) = 3.
    const int computerPicks = std::min(computer->MaxNumberOfBlocks() - static_cast<int>(computer->AutoBlockPrefabs().size()),
                                       ComputerPicks(*computer));
    // The computer may answer each pick of the player or leave the last one unanswered. For 4
    // picks of the player, 3 or 4 of the computer pass; with 2 the player waits for an answer that
    // does not come, and with 5 the computer waits for a pick that is never made.
    if (computerPicks < playerPicks - 1 || computerPicks > playerPicks) {
      Problem(where, o, "the player picks " + std::to_string(playerPicks) + " blocks and the computer " + std::to_string(computerPicks) +
                            ": the alternating builders wait for each other for good");
    }
  }

  void CheckMatch(const std::string& where, MatchConfig& match) {
    const engine::SceneObject& o = match.GetSceneObject();
    const auto& teams = match.Teams();
    if (teams.size() < 2 || HasNull(teams)) Problem(where, o, "a match needs two teams and no missing one");
    if (HasNull(match.NeutralZones()) || HasNull(match.InputControllers()) || HasNull(match.MatchConfigComponents())) {
      Problem(where, o, "a missing neutral zone, input controller or match-config component");
    }
    if (match.BuilderCoordinator() == nullptr) Problem(where, o, "a match without a builder coordinator is never bound to its battle");
    // The order of the tests guards the accesses: a negative index is refused before the cast
    // would turn it into a huge one, the upper bound before the list is read, and a missing team
    // before its turrets are counted.
    auto checkIndices = [&](const char* who, int teamIndex, int turretIndex) {
      const bool teamOk = teamIndex >= 0 && teamIndex < static_cast<int>(teams.size()) && teams[static_cast<std::size_t>(teamIndex)];
      const bool turretOk = teamOk && turretIndex >= 0 &&
                            turretIndex < static_cast<int>(teams[static_cast<std::size_t>(teamIndex)]->Turrets().size());
      // A bad team index makes the turret test fail too, so one message covers both and appears
      // once for each player.
      if (!turretOk) Problem(where, o, std::string("the ") + who + "'s team and turret indices designate no turret");
    };
    checkIndices("local player", match.LocalPlayerTeamIndex(), match.LocalPlayerTurretIndex());
    checkIndices("opponent", match.OpponentPlayerTeamIndex(), match.OpponentPlayerTurretIndex());
    for (const auto& component : match.MatchConfigComponents()) {
      const bool random = dynamic_cast<RandomFloorsGenerator*>(component.Get()) != nullptr ||
                          dynamic_cast<RandomMasteriesAndSigilsGenerator*>(component.Get()) != nullptr;
      // Either generator is enough to require hidden blocks. The search stops at the first, since
      // a second would give the very same text.
      if (random && match.OpponentBlockIdsToHide().empty()) {
        Problem(where, o, "a random opponent set-up without hidden blocks has no opponent account to work on");
        break;
      }
    }
  }

  void CheckGameplayController(const std::string& where, GameplayController& controller) {
    const engine::SceneObject& o = controller.GetSceneObject();
    if (controller.AbilityActivationCoordinator() == nullptr) Problem(where, o, "a battle without an activation coordinator never begins");
    if (controller.MatchDurationTimer() == nullptr) Problem(where, o, "a battle without a match clock");
    Ability* pickUp = controller.PeasantPickUpAbility();
    // The checks below need both the ability and the block name, so the method ends here if one of
    // them is absent.
    if (pickUp == nullptr || controller.PeasantBlockName().empty()) {
      Problem(where, o, "a battle without its peasant block and pick-up ability");
      return;
    }
    // The controller knows the pick-up by identity: the peasants must carry that very ability.
    const std::vector<Unit*> peasants = UnitsOfBlock(controller.PeasantBlockName());
    // Reported on its own because the loop below has nothing to complain about when the list is
    // empty.
    if (peasants.empty()) Problem(where, o, "no block template named '" + controller.PeasantBlockName() + "' creates units");
    // Each unit the block creates must carry the ability; one that lacks it is a problem even if
    // the others have it.
    for (Unit* peasant : peasants) {
      if (!Holds(peasant->Abilities(), pickUp)) Problem(where, o, "the " + peasant->Name() + " does not carry the peasants' pick-up ability");
    }
  }

  void CheckAccelerator(const std::string& where, TapAbilityAccelerator& accelerator) {
    const engine::SceneObject& o = accelerator.GetSceneObject();
    if (accelerator.GameplayController() == nullptr || accelerator.Ability() == nullptr || accelerator.Block() == nullptr) {
      Problem(where, o, "a tap accelerator without its battle, ability or block");
      // The rest of the method reads the block and compares the ability, so it cannot go on with
      // either missing.
      return;
    }
    if (accelerator.NumberOfTaps() <= 0 || accelerator.QuantityToAccellerate() <= 0) Problem(where, o, "a tap accelerator that never accelerates");
    const std::vector<Unit*> units = UnitsOfBlock(accelerator.Block()->Name());
    // One carrier is enough here, unlike for the peasants. A block that creates no units has no
    // carrier and is reported by the same test.
    const bool carried = std::ranges::any_of(units, [&](Unit* u) { return Holds(u->Abilities(), accelerator.Ability()); });
    if (!carried) Problem(where, o, "no unit of the " + accelerator.Block()->Name() + " carries the accelerated ability");
  }

  /// The unit templates that the block templates of that name create.
  std::vector<Unit*> UnitsOfBlock(const std::string& blockName) {
    // Searches the templates and not the scene, because units are created from templates. The
    // pointers refer to objects owned elsewhere and are not to be deleted by the caller.
    std::vector<Unit*> units;
    for (const std::string& path : world_.GetResources().TemplatePaths()) {
      const auto* block = world_.GetResources().LoadTemplateComponent<Block>(path);
      // A template that yields no block is skipped, and several blocks of the same name are
      // pooled, so the result can mix their units.
      if (block == nullptr || block->Name() != blockName) continue;
      // The list has one entry for each creation effect, so a unit made by two effects appears
      // twice; this does no harm, as equal problems merge.
      for (auto* creation : block->GetSceneObject().GetComponentsInChildren<UnitCreationEffect>(true)) {
        if (Unit* unit = creation->UnitPrefab()) units.push_back(unit);
      }
    }
    return units;
  }

  engine::World& world_;
  // A set both sorts the messages and merges equal ones: an effect reached through two abilities
  // of an actor is checked twice but reported once.
  std::set<std::string> problems_;
};

}  // namespace

// The temporary checker is gone when the call returns, and the strings stand on their own. An
// empty result means that none of the checks found a problem. The world is left changed, as its
// scenes have been loaded one after another.
std::vector<std::string> CheckContent(engine::World& world) { return Checker(world).Run(); }

}  // namespace velmorratest
