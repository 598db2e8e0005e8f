#pragma once
/// The battle's single holder of running activations: it creates them, starts them, advances
/// every one of them once per frame (before the actors update) and forgets them when they
/// complete, are cancelled or are found no longer legal.
///
/// The running activations are kept in registration order and filed by owner, so that adding,
/// removing, cancelling and asking about one actor's activations cost what that actor runs,
/// never what the whole battle runs. Cancellations and queries answer in registration order.

#include "battle/abilities/AbilityEffectContext.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class Ability;
class AbilityActivationContext;
class AbilityEffect;
class AbilityEffectContext;
class Actor;

/// One per battle; handed down to every actor when gameplay begins.
class AbilityActivationCoordinator : public engine::Component {
 public:
  /// Every running activation of every actor, in the order they were added (a copy).
  std::vector<std::shared_ptr<AbilityActivationContext>> AbilityActivationContexts() const;
  /// How many activations are running.
  std::size_t AbilityActivationContextCount() const { return live_; }
  /// How many owners' lists are kept, the emptied ones waiting for their owner's next
  /// activation included.
  std::size_t OwnerListCount() const { return byOwner_.size(); }

  /// One frame: updates every activation that was running when the frame's run began, in
  /// registration order; the first one found not legal is dropped silently and ends the run.
  void UpdateAbilityActivationContexts();
  /// A new activation of `ability` by `owner` with one context per top-level effect, or null
  /// when the ability has no effects or one of them cannot run now.
  std::shared_ptr<AbilityActivationContext> CreateActivationContext(Actor* owner, Ability* ability);
  /// Registers a legal activation and starts its effects; null and illegal ones are ignored.
  void AddAbilityActivationContext(const std::shared_ptr<AbilityActivationContext>& context);
  /// Creates, adds and returns an activation (null when none could be created).
  std::shared_ptr<AbilityActivationContext> AddAbilityActivationContext(Actor* owner, Ability* ability);
  /// Forgets a held activation, without any event.
  void RemoveAbilityActivationContext(AbilityActivationContext* context);
  /// Drops the activation when it is null or not legal and answers whether it did.
  bool WasAbilityActivationContextRemoved(AbilityActivationContext* context);
  /// The owner's running activations (empty for a null owner).
  std::vector<std::shared_ptr<AbilityActivationContext>> GetAbilityActivationContexts(const Actor* owner) const;
  /// The first running activation of `ability` by `actor`, or null.
  std::shared_ptr<AbilityActivationContext> GetActiveContext(const Actor* actor, const Ability* ability) const;
  /// As GetActiveContext, null at once for a missing owner or ability.
  std::shared_ptr<AbilityActivationContext> GetAbilityActivationContext(const Actor* owner, const Ability* ability) const;
  /// True when a running activation of `owner` has an ability of priority strictly above `priority`.
  bool HasActivationAbovePriority(const Actor* owner, int priority) const;
  /// Cancels the owner's running activations whose ability priority is strictly below `priority`.
  void CancelAbilityActivationContexts(Actor* owner, int priority);
  /// Cancels the owner's running activations whose ability uses a trait the owner disabled.
  void CancelAbilityActivationContextsIfDisabled(Actor* owner);

  /// Registers the type; it updates before the actors.
  static void Reflect(engine::TypeBuilder<AbilityActivationCoordinator>& type);

  AbilityActivationCoordinator() = default;
  /// Lets go of the activations it still holds.
  ~AbilityActivationCoordinator() override;

 protected:
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  // An activation forgets its frame record when what it reads changes, and tells its holder
  // when it completes or is cancelled (before its events' handlers hear of it).
  friend class AbilityActivationContext;

  // What a frame reads of an activation that runs exactly one effect, that effect being one of
  // its ability's top-level effects: the effect, its context, and the life tokens of what
  // decides whether the activation is still legal (its ability, its owner, every top-level
  // effect). While the record holds, the activation's running and completed effects, its
  // ability and owner and the ability's effects stay as they were, so the activation is legal
  // exactly while every token is alive, and the context is the one its running effect holds.
  // Kept next to the activation's slot and moved with it.
  struct FrameRecord {
    AbilityActivationContext* activation = nullptr;  // null: no record
    AbilityEffect* effect = nullptr;
    AbilityEffectContext* context = nullptr;
    std::array<engine::LifeTokenRef, 3> tokens;  // ability, owner, first top-level effect
    std::unique_ptr<std::vector<engine::LifeTokenRef>> moreTokens;  // the other top-level effects
    // The count of torn-down objects when every token was last found alive: while it has not
    // moved, the tokens are not read again (a quiet frame reads the record and nothing else
    // of the activation's legality).
    std::uint64_t deathsSeen = 0;
    // The context's two delay entries, lent to a clock of this coordinator for as long as the
    // record lasts (null when the context did not keep both): a waiting turn reads the clock
    // instead of the context.
    DelayClock* clock = nullptr;
  };
  // Read in order, about a cache line each.
  static_assert(sizeof(void*) != 8 || sizeof(FrameRecord) <= 72);
  static constexpr std::size_t kNoTurn = static_cast<std::size_t>(-1);

  // One activation's turn in a pass; false when it was found not legal (and dropped).
  bool TakeTurn(AbilityActivationContext* context, std::size_t slot);
  // The activation's record at `slot`, made now when it has the one-effect shape, else null.
  FrameRecord* MakeFrameRecord(AbilityActivationContext* context, std::size_t slot);
  static bool IsRecordLegal(FrameRecord& record);
  // The activation's share of one of its running effects' contexts, or null.
  static std::shared_ptr<AbilityEffectContext> ShareOf(const AbilityActivationContext& context,
                                                       const AbilityEffectContext* effectContext);
  void ForgetFrameRecord(std::size_t slot);
  void ForgetFrameRecords();
  // A clock for a new record, and one given back (its context takes its entries back first).
  DelayClock* TakeClock();
  void GiveBackClock(DelayClock* clock);
  // A nested pass (run from inside another one) over a copy of the held activations.
  void NestedPass();
  // Reads ahead of the turn of `slot`.
  void PrefetchTurn(std::size_t slot) const;
  // Held at `slot` (tombstones left by removals during a pass are not).
  bool IsHeldAt(const AbilityActivationContext* context, std::size_t slot) const;
  void Release();
  void AbilityActivationDidComplete(AbilityActivationContext& context);
  void AbilityActivationDidCancel(AbilityActivationContext& context);
  bool IsHeld(const AbilityActivationContext* context) const;
  // The owner's running activations in registration order, or null.
  const std::vector<AbilityActivationContext*>* OwnerContexts(const Actor* owner) const;
  // The owner's running activations in registration order, held for a pass that may change them.
  std::vector<std::shared_ptr<AbilityActivationContext>> OwnerSnapshot(const Actor* owner) const;
  void Compact();
  // The owner's list, made now when it has none (dropping the emptied lists first when they
  // outnumber the others).
  std::vector<AbilityActivationContext*>& OwnerListFor(std::uint64_t ownerId);

  // Registration order; a removed activation leaves an empty slot until the list is compacted.
  // While a pass runs (passDepth_ > 0) the list is not compacted, and a removed activation
  // stays in its slot (a tombstone: no longer held) until the outermost pass ends, so that
  // the pass walks the list itself and an activation removed by an earlier turn still takes
  // its own.
  std::vector<std::shared_ptr<AbilityActivationContext>> slots_;
  // The frame record of each slot (parallel to slots_).
  std::vector<FrameRecord> records_;
  // The records' delay clocks: one block of small entries whose places never move (a deque
  // grown at the end), and the entries free for the next record.
  std::deque<DelayClock> clocks_;
  std::vector<DelayClock*> freeClocks_;
  // Ability::EffectsEpoch() when the records were made; any other value voids them all.
  std::uint64_t recordsEpoch_ = 0;
  // The slots of this pass's tombstones.
  std::vector<std::size_t> tombstones_;
  // The slot whose record's effect is being updated by the outermost pass (which takes no
  // share of the context), and the shares taken should that record be forgotten meanwhile.
  std::size_t turnSlot_ = kNoTurn;
  std::vector<std::shared_ptr<AbilityEffectContext>> turnHolds_;
  std::size_t live_ = 0;
  // The running activations of each owner (by instance id), in registration order. An owner's
  // list stays when its last activation ends, for the next one (a soldier strikes again after
  // its cooldown); the emptied lists are dropped all at once when a new list is to be made
  // while they outnumber the others, so the map stays in proportion to the owners that run.
  std::unordered_map<std::uint64_t, std::vector<AbilityActivationContext*>> byOwner_;
  std::size_t emptyOwnerLists_ = 0;
  std::uint64_t nextSequence_ = 1;
  // While a pass runs (passDepth_ > 0), an activation removed from the list is held in letGo_
  // until the outermost pass ends, so every activation a pass meets stays valid to its turn.
  int passDepth_ = 0;
  std::vector<std::shared_ptr<AbilityActivationContext>> letGo_;
  // The list being let go of at the end of a pass, and whether that is happening now.
  std::vector<std::shared_ptr<AbilityActivationContext>> letGoing_;
  bool lettingGo_ = false;
};

}  // namespace velmorra
