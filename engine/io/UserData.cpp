#include "engine/io/UserData.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

bool IsPlainFolderName(std::string_view name) {
  // A backslash is an ordinary character here, but refusing it keeps the rule the same
  // everywhere such a folder might be made.
  constexpr std::string_view kSeparatorsAndNul("/\\\0", 3);
  return !name.empty() && name != "." && name != ".." && name.find_first_of(kSeparatorsAndNul) == std::string_view::npos;
}

fs::path UserDataFolder(std::string_view application) {
  if (application.empty()) return {};
  if (!IsPlainFolderName(application)) {
    Log::Error("Application name '{}' is not a plain folder name; nothing is kept in the user data folder",
               application);
    return {};
  }
  // Relative values are invalid by the XDG rules and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / application;
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && fs::path(home).is_absolute()) {
    return fs::path(home) / ".local" / "share" / application;
  }
  Log::Warning("Neither XDG_DATA_HOME nor HOME is an absolute path; keeping user data under the working folder");
  return fs::path(".local") / "share" / application;
}

}  // namespace engine
