#pragma once
/// Writes an actor data collection as comma-separated text: grouped by stat, then by actor,
/// one row per pair — the actor's name, "-", the stat's name, then "," and one value per
/// level — with no header, quoting or trailing separator. A missing collection, stat name
/// or actor yields no text at its level.

#include "battle/fwd.h"

#include <optional>
#include <string>

namespace velmorra {

class ActorDataCollection;

/// Stateless.
class ActorDataCollectionCsvAdapter {
 public:
  /// Every stat block in stat order; none for a null collection.
  std::optional<std::string> GetDataCollectionRepresentation(ActorDataCollection* collection) const;
  /// One row per listed actor, each ended by "\n"; none for a null collection or an empty
  /// stat name.
  std::optional<std::string> GetStatNameRepresentation(ActorDataCollection* collection, const std::string& statName) const;
  /// The actor's row without line end; none for a null collection or actor.
  std::optional<std::string> GetActorStatNameRepresentation(ActorDataCollection* collection, Actor* actor,
                                                            const std::string& statName) const;
  /// A value in its shortest text that reads back as the same float, with the decimal point
  /// "." whatever the locale ("12", "14.5", "0.1").
  static std::string FormatValue(float value);
};

}  // namespace velmorra
