/*
 * Walks the stats, then the actors, and joins rows of text, turning a missing result from the
 * method below into empty text. The numbers come from the collection's cached progressions, built
 * by the first row that needs them, so a second export repeats the same values until the
 * collection is cleared.
 */
#include "battle/model/ActorDataCollectionCsvAdapter.h"

#include "battle/model/Actor.h"
#include "battle/model/ActorDataCollection.h"

#include <charconv>

namespace velmorra {

std::optional<std::string> ActorDataCollectionCsvAdapter::GetDataCollectionRepresentation(ActorDataCollection* collection) const {
  if (collection == nullptr) return std::nullopt;
  std::string text;
  for (const std::string& statName : collection->StatNames()) text += GetStatNameRepresentation(collection, statName).value_or("");
  return text;
}

std::optional<std::string> ActorDataCollectionCsvAdapter::GetStatNameRepresentation(ActorDataCollection* collection,
                                                                                    const std::string& statName) const {
  if (collection == nullptr || statName.empty()) return std::nullopt;
  std::string text;
  for (const engine::Ref<Actor>& actor : collection->Actors()) {
    // A null actor still gets its line end, so it leaves a blank line and the rows stay aligned
    // with the actor list.
    text += GetActorStatNameRepresentation(collection, actor.Get(), statName).value_or("");
    text += '\n';
  }
  return text;
}

std::optional<std::string> ActorDataCollectionCsvAdapter::GetActorStatNameRepresentation(ActorDataCollection* collection, Actor* actor,
                                                                                         const std::string& statName) const {
  if (collection == nullptr || actor == nullptr) return std::nullopt;
  std::string line = actor->Name() + "-" + statName;
  ActorStatProgressionCollection* progressions = collection->GetActorStatsProgessions(actor);
  // An actor or stat the collection doesn't list gives the bare label; with the values 12 and 14.5
  // a row reads "Archer-Damage,12,14.5".
  if (progressions == nullptr) return line;
  auto& byStat = progressions->Progressions();
  auto progression = byStat.find(statName);
  if (progression == byStat.end()) return line;
  for (float value : progression->second.StatValues()) {
    line += ',';
    line += FormatValue(value);
  }
  return line;
}

std::string ActorDataCollectionCsvAdapter::FormatValue(float value) {
  char buffer[32];
  // The shortest form of a float fits well within 32 characters. to_chars writes no terminating
  // zero, so the string is cut at the returned end.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace velmorra
