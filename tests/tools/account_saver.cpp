// The account saved again and again, for scripts/account-kill-test: each round changes the
// account (valor points, a bought sigil, the build version: one change per record of the
// tree) and steps frames until the delayed save has written it, noting "change N" before and
// "saved N" after in a notes file. The script kills it at random moments. With --check it
// reads the stored account the way the game does at start and prints what it found:
// "absent", "rejected", or "valor N" followed by "consistent" when the sigil count and the
// version text of the same record agree with N.

#include "progression/AccountJSONAdapters.h"
#include "progression/ArchiveController.h"
#include "progression/PlayerAccountController.h"

#include "foundation/JSONObject.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"

#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

void Note(int fd, const std::string& line) {
  const std::string text = line + "\n";
  // One write per line; the kernel keeps it when the process is killed right after.
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::exit(3);
}

engine::World::Options OptionsFor(const std::string& preferencesFile) {
  engine::World::Options options;
  const char* folder = std::getenv("VELMORRA_DATA_DIR");
  options.dataFolder = folder ? folder : VELMORRA_SOURCE_DATA_DIR;
  options.preferences = engine::Preferences::OpenFile(preferencesFile);
  return options;
}

int Check(const std::string& preferencesFile) {
  engine::World world(OptionsFor(preferencesFile));
  engine::WorldScope scope(world);
  const auto stored = world.GetPreferences().Find("PlayerAccount");
  if (!stored) {
    std::cout << "absent\n";
    return 0;
  }
  std::unique_ptr<velmorra::PlayerAccount> account =
      velmorra::PlayerAccountJSONAdapter().GetModel(velmorra::JSONObject::Parse(*stored));
  if (!account) {
    std::cout << "rejected\n";
    return 0;
  }
  const int valor = account->Archive().ValorPoints();
  const auto& entries = account->Archive().GetSigilSession().SigilEntries();
  const bool consistent = entries.size() == 1 && entries.front()->Count() == valor &&
                          account->LastBuildVersion() == "v" + std::to_string(valor);
  std::cout << "valor " << valor << (consistent ? " consistent" : " inconsistent") << "\n";
  return 0;
}

int Save(const std::string& preferencesFile, const std::string& notesFile) {
  const int notes = ::open(notesFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (notes < 0) return 2;
  engine::World world(OptionsFor(preferencesFile));
  engine::WorldScope scope(world);
  velmorra::PlayerAccountController* accounts = velmorra::PlayerAccountController::SharedController();
  velmorra::ArchiveController* archives = velmorra::ArchiveController::SharedController();
  if (accounts == nullptr || archives == nullptr) return 2;
  velmorra::PlayerAccount& account = accounts->Account();
  velmorra::SigilArchiveItem* sigil = archives->GetSigilItem("sigil_ember");
  if (sigil == nullptr) return 2;
  int valor = account.Archive().ValorPoints();
  Note(notes, "start " + std::to_string(valor));
  for (;;) {
    ++valor;
    Note(notes, "change " + std::to_string(valor));
    account.Archive().SetValorPoints(valor);
    account.Archive().GetSigilSession().BuySigil(sigil);
    account.Archive().GetSigilSession().GetSigilEntry(sigil)->SetCount(valor);
    account.SetLastBuildVersion("v" + std::to_string(valor));
    while (accounts->IsSavePending()) world.Step();
    Note(notes, "saved " + std::to_string(valor));
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Saves the account again and again until killed; or checks what is stored."};
  std::string preferences;
  std::string notes;
  bool check = false;
  app.add_option("--preferences", preferences, "the preferences file")->required();
  app.add_option("--notes", notes, "where the changes and saves are noted");
  app.add_flag("--check", check, "print what the stored account reads as");
  CLI11_PARSE(app, argc, argv);
  return check ? Check(preferences) : Save(preferences, notes);
}
