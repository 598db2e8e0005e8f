#pragma once
/// Where an application keeps what it writes for its user (preferences and the like).

#include <filesystem>
#include <string_view>

namespace engine {

/// The application's own folder under the user data folder: $XDG_DATA_HOME/<application>/,
/// or ~/.local/share/<application>/ when XDG_DATA_HOME is unset or not absolute. The
/// application names itself (the engine has no name of its own to use). An empty name, or
/// one that is not a plain folder name, yields an empty path: nothing is kept on disk, and a
/// name that is not plain is logged.
std::filesystem::path UserDataFolder(std::string_view application);

/// True for a name that stays one folder inside its parent: not empty, not "." or "..",
/// without a slash, backslash or NUL.
bool IsPlainFolderName(std::string_view name);

}  // namespace engine
