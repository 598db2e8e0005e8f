#pragma once
/// Data files as the engine reads them: the bytes of a file, and the JSON document they hold.
/// Documents are read strictly: a NUL byte, a key repeated inside one object or anything that
/// is not JSON refuses the whole document with a message saying what and where, so that no
/// data file is ever read in part or with one of two values silently dropped.

#include "engine/fwd.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The bytes of a regular file, or nothing when there is none or it cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

/// Parses `text` into `document`. Returns false with `error` set to what is wrong and where
/// (the caller adds the file's name); `document` is then left null.
bool ParseDataDocument(std::string_view text, Json& document, std::string& error);

}  // namespace engine
