/*
 * Turns an account into one line of text, so that a test can compare everything in it with a
 * single string. AccountText adds level, story missions, statistics and version around the archive
 * part from ArchiveText, and both build their lists with Join. Gaps stay visible instead of
 * failing: "?" for an entry without its item, -1 for a category without a count, "-" for no
 * version. Sigil slots are named through the shared ArchiveController, so the slot text depends on
 * the current catalogues.
 */
#pragma once
// A short text of everything a saved account holds, for tables of reading cases:
//   level=2 valor=40 blocks=[barracks:U:L1:mastery_a|shrine:-:L0:] slots=[sigil_ember||]
//   sigils=[sigil_ember:2] story=[story_mission_1:U:C] matches=S0/0,Q1/1,M0/0 games=... fa=0 version=-

#include "progression/ItemConfig.h"
#include "progression/PlayerAccount.h"
#include "progression/ArchiveController.h"

#include <string>

namespace velmorratest {

// Empty parts keep their separators, so positions stay readable: "sigil_ember" and two empty parts
// give "sigil_ember||". No parts give an empty text.
inline std::string Join(const std::vector<std::string>& parts, const char* separator = "|") {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? separator : "") + parts[i];
  return text;
}

// Writes completed/won for each category; one quick match, won, gives "S0/0,Q1/1,M0/0".
inline std::string Statistics(velmorra::PlayerAccount& account, bool games) {
  using velmorra::MatchCategory;
  const auto& completed = games ? account.CompletedGames() : account.CompletedMatches();
  const auto& won = games ? account.WonGames() : account.WonMatches();
  std::string text;
  for (auto [category, letter] : {std::pair{MatchCategory::Story, "S"}, std::pair{MatchCategory::Quickmatch, "Q"},
                                  std::pair{MatchCategory::Multiplayer, "M"}}) {
    if (!text.empty()) text += ",";
    // The -1 keeps a category missing from the table apart from one counted as 0; at() alone would
    // throw.
    text += std::string(letter) + std::to_string(completed.count(category) ? completed.at(category) : -1) + "/" +
            std::to_string(won.count(category) ? won.at(category) : -1);
  }
  return text;
}

/// The text of an archive.
inline std::string ArchiveText(velmorra::Archive& archive) {
  std::vector<std::string> blocks;
  for (const auto& entry : archive.BlockEntries()) {
    std::vector<std::string> masteries;
    for (const auto& mastery : entry->Masteries()) masteries.push_back(mastery ? mastery->Identifier() : "?");
    // A locked block without masteries ends in a bare colon, as in "shrine:-:L0:".
    blocks.push_back((entry->BlockItem() ? entry->BlockItem()->Identifier() : "?") + ":" + (entry->Unlocked() ? "U" : "-") +
                     ":L" + std::to_string(entry->MasteryLevel()) + ":" + Join(masteries, ","));
  }
  velmorra::ArchiveController* catalogues = velmorra::ArchiveController::SharedController();
  std::vector<std::string> slots;
  for (const auto& sigil : archive.GetSigilSession().InscribedSigils()) {
    // An empty slot, a sigil the catalogue does not find and a missing controller all give an
    // empty text, so the number of slots still shows.
    const velmorra::SigilArchiveItem* item = sigil && catalogues ? catalogues->GetSigilItem(sigil.Get()) : nullptr;
    slots.push_back(item ? item->Identifier() : "");
  }
  std::vector<std::string> sigils;
  for (const auto& entry : archive.GetSigilSession().SigilEntries()) {
    sigils.push_back((entry->SigilItem() ? entry->SigilItem()->Identifier() : "?") + ":" + std::to_string(entry->Count()));
  }
  return "valor=" + std::to_string(archive.ValorPoints()) + " blocks=[" + Join(blocks) + "] slots=[" + Join(slots) +
         "] sigils=[" + Join(sigils) + "]";
}

/// The text of an account.
inline std::string AccountText(velmorra::PlayerAccount& account) {
  std::vector<std::string> story;
  for (const auto& entry : account.StoryMissionEntries()) {
    story.push_back((entry->StoryMissionItem() ? entry->StoryMissionItem()->Identifier() : "?") + ":" +
                    (entry->Unlocked() ? "U" : "-") + ":" + (entry->Completed() ? "C" : "-"));
  }
  // The two statistics calls differ only in the flag: false reads the match tables, true the game
  // tables.
  return "level=" + std::to_string(static_cast<int>(account.Level())) + " " + ArchiveText(account.Archive()) + " story=[" +
         Join(story) + "] matches=" + Statistics(account, false) + " games=" + Statistics(account, true) +
         " fa=" + (account.FirstAnalyticAlreadySent() ? "1" : "0") +
         " version=" + account.LastBuildVersion().value_or("-");
}

}  // namespace velmorratest
