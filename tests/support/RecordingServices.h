#pragma once
// Stands for the music, archive, story, match and account subsystems at the end of a battle:
// notes each call ("StopMusic", "Valor(150)", "Statistic(2,won)"...) and answers from its
// fields. Test helper only.

#include "battle/gameplay/BattleServices.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"

#include <cstdint>
#include <functional>
#include <string>

namespace velmorratest {

/// Every battle service in one component.
class RecordingServices : public engine::Component,
                          public velmorra::IBattleMusic,
                          public velmorra::IValorArchive,
                          public velmorra::IStoryMissionProgress,
                          public velmorra::IMatchCategorySource,
                          public velmorra::IMatchStatistics {
 public:
  /// Where the calls are noted.
  std::function<void(const std::string&)> note;
  int valor = 100;
  bool storyCompleted = false;
  std::int32_t category = 2;  // Quickmatch

  void StopMusic() override { Note("StopMusic"); }
  void PlayBattleVictoryMusic() override { Note("VictoryMusic"); }
  void PlayBattleDefeatMusic() override { Note("DefeatMusic"); }
  int ValorPoints() const override { return valor; }
  void SetValorPoints(int value) override {
    valor = value;
    Note("Valor(" + std::to_string(value) + ")");
  }
  bool IsCurrentStoryMissionCompleted() const override { return storyCompleted; }
  std::int32_t MatchCategory() const override { return category; }
  void IncreaseMatchesStatistic(std::int32_t counted, bool playerWon) override {
    Note("Statistic(" + std::to_string(counted) + "," + (playerWon ? "won" : "lost") + ")");
  }
  /// Plugs every service into this component's world.
  void PlugIn() {
    velmorra::BattleServices& services = velmorra::BattleServices::Of(GetWorld());
    services.music = this;
    services.archive = this;
    services.storyMissions = this;
    services.matchCategory = this;
    services.statistics = this;
  }

 private:
  void Note(const std::string& call) {
    if (note) note(call);
  }
};

}  // namespace velmorratest
