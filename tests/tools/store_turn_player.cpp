// One side of a match through the file-backed game service store, for scripts/store-kill-test:
// it plays until the match has its number of turns, appending each turn the store accepted to
// an acknowledgement file, and can be killed and started again at any moment. Each turn adds
// the line "<turn number> <player name>" to the match data. With --verify it prints the
// final match data and checks every file of the store.

#include "engine/core/Log.h"
#include "engine/services/FileGameService.h"

#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

namespace {

struct Settings {
  std::string store;
  std::string playerFile;
  std::string name;
  std::string acks;
  int turns = 100;
  bool verify = false;
};

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

int CountTurns(const std::string& data) {
  return data.empty() ? 0 : static_cast<int>(std::count(data.begin(), data.end(), '\n'));
}

void Acknowledge(const std::string& file, int turn) {
  const std::string line = std::to_string(turn) + "\n";
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  (void)!::write(fd, line.data(), line.size());
  ::close(fd);
}

// Polls until the answer to `request` comes; keeps the latest record of the match it played.
engine::GameServiceEvent Await(engine::GameServiceClient& client, engine::RequestId request,
                               std::optional<engine::MatchRecord>& latest) {
  for (;;) {
    for (auto& event : client.Poll()) {
      if (event.match && (!latest || latest->matchId == event.match->matchId)) latest = event.match;
      if (event.request == request) return event;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

int Play(const Settings& settings) {
  engine::FileGameServiceClient client({settings.store, settings.playerFile, {settings.name, ""}, std::chrono::seconds(10)});
  std::optional<engine::MatchRecord> match;
  if (!Await(client, client.SignIn(), match).succeeded) return 2;

  // A restarted side goes on with the match it already has a seat in.
  const auto list = Await(client, client.LoadMatches(), match);
  for (const auto& listed : list.matches) {
    if (listed.status != engine::MatchStatus::Canceled) match = listed;
  }
  if (!match) {
    const auto made = Await(client, client.AutoMatch(), match);
    if (!made.succeeded) return 3;
  }

  std::mt19937 random(std::random_device{}());
  for (;;) {
    if (match->status == engine::MatchStatus::Complete) {
      if (match->LocalParticipant()->status == engine::ParticipantStatus::Finished) return 0;
      const auto finished = Await(client, client.Finish(match->matchId, match->data, {}), match);
      if (!finished.succeeded) std::cerr << settings.name << ": finish refused: " << finished.error << "\n";
      continue;
    }
    if (match->status == engine::MatchStatus::Canceled) return 4;
    if (match->IsLocalTurn()) {
      const std::string data = Text(match->data);
      const int done = CountTurns(data);
      if (done >= settings.turns) {
        Await(client, client.Finish(match->matchId, match->data, {}), match);
        continue;
      }
      std::string other;
      for (const auto& seat : match->participants) {
        if (seat.participantId != match->localParticipantId) other = seat.participantId;
      }
      const std::string next = data + std::to_string(done + 1) + " " + settings.name + "\n";
      const std::vector<std::uint8_t> bytes(next.begin(), next.end());
      const auto taken = Await(client, client.TakeTurn(match->matchId, bytes, other), match);
      if (taken.succeeded) {
        Acknowledge(settings.acks, done + 1);
      } else {
        std::cerr << settings.name << ": turn refused: " << taken.error << "\n";
      }
      continue;
    }
    for (auto& event : client.Poll()) {
      if (event.match && event.match->matchId == match->matchId) match = event.match;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 1500));
  }
}

int Verify(const Settings& settings) {
  engine::LogCapture log;
  engine::FileGameServiceClient client({settings.store, settings.playerFile, {settings.name, ""}, std::chrono::seconds(10)});
  std::optional<engine::MatchRecord> match;
  Await(client, client.SignIn(), match);
  const auto list = Await(client, client.LoadMatches(), match);
  for (const auto& line : log.Lines()) std::cerr << "log: " << line.text << "\n";
  if (list.matches.size() != 1 || log.Contains("refused")) return 1;
  const auto& final = list.matches[0];
  std::cout << "status " << engine::ToString(final.status) << "\n";
  for (const auto& seat : final.participants) {
    std::cout << "seat " << seat.player.displayName << " " << engine::ToString(seat.status) << "\n";
  }
  std::cout << "revision " << final.revision << "\n" << Text(final.data);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"One side of a match through the file-backed game service store"};
  Settings settings;
  app.add_option("--store", settings.store, "The store folder")->required();
  app.add_option("--player-file", settings.playerFile, "This side's player file")->required();
  app.add_option("--name", settings.name, "This side's display name")->required();
  app.add_option("--acks", settings.acks, "The file accepted turns are appended to");
  app.add_option("--turns", settings.turns, "Turns of the whole match");
  app.add_flag("--verify", settings.verify, "Print the final match and check the store");
  CLI11_PARSE(app, argc, argv);
  return settings.verify ? Verify(settings) : Play(settings);
}
