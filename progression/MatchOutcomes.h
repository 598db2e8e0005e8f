#pragma once
/// The kinds of match and the results of a network game, as the account counts them. The
/// match flow and the multiplayer screens sit above progression and use the same numbers
/// (`MatchConfig::MatchCategory`, the results screen's game result), so a value converts with
/// a plain cast.

#include <cstdint>
#include <string_view>

namespace velmorra {

/// The kind of a match: None 0, Tutorial 1, Quickmatch 2, Story 3, Multiplayer 4.
enum class MatchCategory : std::int32_t { None = 0, Tutorial = 1, Quickmatch = 2, Story = 3, Multiplayer = 4 };

/// The outcome of a network game: None 0, Won 1, Lost 2, Tied 3.
enum class GameResult : std::int32_t { None = 0, Won = 1, Lost = 2, Tied = 3 };

/// The member name of a category ("Story"); "" for a number that names none.
std::string_view MatchCategoryName(MatchCategory category);
/// The member name of a result ("Won"); "" for a number that names none.
std::string_view GameResultName(GameResult result);

}  // namespace velmorra
