#pragma once
/// The shared shape of a modifier context that changes its runner or target when it begins
/// and takes the change back when it stops: `Apply` after the base begin, `TakeBack` at the
/// first of cancel and end (a cancel is always followed by an end; only one of them takes
/// back).

#include "battle/modifiers/TypedModifierContext.h"

namespace velmorra {

/// A context (derived from `Base`) of a `ModifierT` that applies and takes back.
template <typename ModifierT, typename Base = ModifierContext>
class ReversibleModifierContext : public TypedModifierContext<ModifierT, Base> {
 public:
  /// The base begin, then Apply.
  void BeginModification(Actor* runner) override {
    Base::BeginModification(runner);
    Apply(runner);
  }

 protected:
  /// Makes the change; it keeps what it needs to take exactly that back later, even when the
  /// modifier was changed or destroyed in the meantime.
  virtual void Apply(Actor* runner) = 0;
  /// Takes the change back (also when Apply found nothing to change).
  virtual void TakeBack(Actor* runner) = 0;

  /// TakeBack the first time only, then the base release.
  void ReleaseModification(Actor* runner) override {
    if (!takenBack) {
      takenBack = true;
      TakeBack(runner);
    }
    Base::ReleaseModification(runner);
  }

 private:
  bool takenBack = false;
};

}  // namespace velmorra
