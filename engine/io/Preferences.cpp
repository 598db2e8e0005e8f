#include "engine/io/Preferences.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/UserData.h"

// The file is one JSON object:
//   {"format": 1,
//    "values": {"key": "value", ...},
//    "hexEntries": [["<key as hex>", "<value as hex>"], ...]}
// JSON text must be UTF-8, but a value is any byte string. Entries whose key or value is not
// valid UTF-8 therefore go, hex-encoded, into "hexEntries" (written only when there are any);
// everything else stays readable in "values".
//
// Saving, when several processes share one profile: each save writes the file atomically
// (AtomicFile.h: a temporary file of its own, flushed, renamed over the file, the folder
// flushed) while holding an advisory lock on `<file>.lock`. A reader therefore always finds a
// whole file (the old one or a new one, never one being written), saves happen one at a time
// and the last one to finish wins. Because temporary files exist only under the lock, one
// found while holding it was left by a save that died; it is removed.

namespace engine {
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {
constexpr int kFormat = 1;
constexpr const char* kFileName = "preferences.json";
// Far beyond what a game keeps in its preferences; a larger file is not read into memory.
constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;
constexpr std::string_view kHexDigits = "0123456789abcdef";

using Values = std::map<std::string, std::string, std::less<>>;

// Strict UTF-8 as JSON writers check it: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length;
    unsigned char low = 0x80, high = 0xbf;  // allowed range of the second byte
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
      length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      length = 3;
      if (lead == 0xe0) low = 0xa0;
      if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      length = 4;
      if (lead == 0xf0) low = 0x90;
      if (lead == 0xf4) high = 0x8f;
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      const unsigned char min = k == 1 ? low : 0x80, max = k == 1 ? high : 0xbf;
      if (c < min || c > max) return false;
    }
    i += length;
  }
  return true;
}

std::string ToHex(std::string_view bytes) {
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    hex += kHexDigits[b >> 4];
    hex += kHexDigits[b & 0x0f];
  }
  return hex;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::string Serialize(const Values& values) {
  Json plain = Json::object();
  Json hexEntries = Json::array();
  for (const auto& [key, value] : values) {
    if (IsValidUtf8(key) && IsValidUtf8(value)) {
      plain[key] = value;
    } else {
      hexEntries.push_back(Json::array({ToHex(key), ToHex(value)}));
    }
  }
  Json root = {{"format", kFormat}, {"values", std::move(plain)}};
  if (!hexEntries.empty()) root["hexEntries"] = std::move(hexEntries);
  return root.dump(2) + "\n";
}

// Fills `out` from the parsed file; on a shape error returns a description of it.
std::optional<std::string> Deserialize(const Json& root, Values& out) {
  if (!root.is_object()) return "the top level is not an object";
  const auto format = root.find("format");
  if (format == root.end() || !format->is_number_integer() || format->get<int64_t>() != kFormat) {
    return "\"format\" is missing or not 1";
  }
  const auto values = root.find("values");
  if (values == root.end() || !values->is_object()) return "\"values\" is missing or not an object";
  for (const auto& [key, value] : values->items()) {
    if (!value.is_string()) return "the value of \"" + key + "\" is not a string";
    out[key] = value.get<std::string>();
  }
  const auto hexEntries = root.find("hexEntries");
  if (hexEntries == root.end()) return std::nullopt;
  if (!hexEntries->is_array()) return "\"hexEntries\" is not an array";
  for (const auto& entry : *hexEntries) {
    if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string() || !entry[1].is_string()) {
      return "an entry of \"hexEntries\" is not a pair of texts";
    }
    auto key = FromHex(entry[0].get_ref<const std::string&>());
    auto value = FromHex(entry[1].get_ref<const std::string&>());
    if (!key || !value) return "an entry of \"hexEntries\" is not hex text";
    out[std::move(*key)] = std::move(*value);
  }
  return std::nullopt;
}

// The values in `file`, or nothing with `problem` saying why the file cannot be used;
// `missing` tells a fresh install (no file at all) from a broken file.
std::optional<Values> ReadValues(const fs::path& file, std::string& problem, bool& missing) {
  FileRead read = ReadWholeFile(file, kMaxFileBytes);
  missing = read.missing;
  if (!read.text) {
    problem = std::move(read.problem);
    return std::nullopt;
  }
  const Json root = Json::parse(*read.text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) {
    problem = "it is not valid JSON";
    return std::nullopt;
  }
  Values values;
  if (auto shapeProblem = Deserialize(root, values)) {
    problem = std::move(*shapeProblem);
    return std::nullopt;
  }
  return values;
}

// The advisory lock every process takes on `<file>.lock` while it changes the profile's
// files. Without it (a read-only folder, say) the store goes on: the rename still keeps
// every reader's view whole; only the order of simultaneous saves is left to chance, and
// leftover temporary files stay.
class ProfileLock {
 public:
  explicit ProfileLock(const fs::path& file) : lock_(fs::path(file) += ".lock") {
    if (!lock_.Held()) Log::Warning("Could not lock the preferences: {}; going on without the lock", lock_.Error());
  }
  bool Held() const { return lock_.Held(); }

 private:
  FileLock lock_;
};

// `<file>.corrupt`, or `<file>.corrupt.2`, .3... when earlier copies exist: an earlier corrupt
// copy may be the only trace of lost progress, so it is never replaced.
std::optional<fs::path> FreeAsideName(const fs::path& file) {
  for (int n = 1; n <= 1000; ++n) {
    fs::path candidate = file;
    candidate += n == 1 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
    std::error_code ec;
    // Not following links: a dangling link under that name still is something to keep.
    const fs::file_status status = fs::symlink_status(candidate, ec);
    if (status.type() == fs::file_type::not_found) return candidate;
    if (ec) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<Preferences> Preferences::InMemory() {
  return std::unique_ptr<Preferences>(new Preferences({}, /*inMemory=*/true));
}

std::unique_ptr<Preferences> Preferences::OpenFile(fs::path file) {
  if (file.empty()) Log::Error("Preferences opened with no file name; nothing can be saved");
  std::unique_ptr<Preferences> preferences(new Preferences(std::move(file), /*inMemory=*/false));
  if (!preferences->file_.empty()) preferences->Load();
  return preferences;
}

std::unique_ptr<Preferences> Preferences::OpenProfile(const fs::path& userDataFolder, std::string_view profile) {
  if (userDataFolder.empty()) return InMemory();
  return OpenFile(ProfileFile(userDataFolder, profile));
}

fs::path Preferences::ProfileFolder(const fs::path& userDataFolder, std::string_view profile) {
  std::string_view name = profile;
  if (!IsPlainFolderName(name)) {
    Log::Warning("Profile name '{}' is not a plain folder name; using the profile 'default'", profile);
    name = "default";
  }
  return userDataFolder / name;
}

fs::path Preferences::ProfileFile(const fs::path& userDataFolder, std::string_view profile) {
  return ProfileFolder(userDataFolder, profile) / kFileName;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
  const auto it = values_.find(key);
  return it != values_.end() ? it->second : std::string(fallback);
}

std::optional<std::string> Preferences::Find(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  const auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = value;
  } else {
    values_.emplace(key, value);
  }
}

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Preferences::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void Preferences::DeleteAll() { values_.clear(); }

void Preferences::Load() {
  std::string problem;
  bool missing = false;
  if (auto values = ReadValues(file_, problem, missing)) {
    values_ = std::move(*values);
    return;
  }
  if (missing) return;  // a fresh install
  // Before moving the file aside, look again under the lock: another process may have saved
  // a good file since, and under the lock nobody replaces it while it is moved.
  const ProfileLock lock(file_);
  if (auto values = ReadValues(file_, problem, missing)) {
    values_ = std::move(*values);
    return;
  }
  if (missing) return;
  MoveCorruptFileAside(problem);
}

bool Preferences::MoveCorruptFileAside(std::string_view reason) {
  const std::optional<fs::path> aside = FreeAsideName(file_);
  std::error_code ec;
  if (aside) fs::rename(file_, *aside, ec);
  if (!aside || ec) {
    Log::Error("Preferences file '{}' cannot be used ({}) and could not be moved aside{}{}; "
               "it is kept and will not be overwritten",
               file_.string(), reason, ec ? ": " : "", ec ? ec.message() : "");
    corruptFileInPlace_ = true;
    return false;
  }
  corruptFileInPlace_ = false;
  Log::Warning("Preferences file '{}' cannot be used ({}); moved it to '{}' and starting with empty preferences",
               file_.string(), reason, aside->string());
  return true;
}

bool Preferences::Save() {
  if (inMemory_) return true;
  if (file_.empty()) {
    Log::Error("Cannot save preferences: the store has no file");
    return false;
  }

  std::string text;
  try {
    text = Serialize(values_);
  } catch (const Json::exception& e) {
    Log::Error("Preferences not saved to '{}': {}", file_.string(), e.what());
    return false;
  }

  // A file that big would be refused when read back; the previous one is better kept.
  if (text.size() > kMaxFileBytes) {
    Log::Error("Preferences not saved to '{}': they take {} bytes, more than the {} a preferences file may hold",
               file_.string(), text.size(), kMaxFileBytes);
    return false;
  }

  const fs::path folder = file_.parent_path();
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) {
    Log::Error("Preferences not saved: cannot create folder '{}': {}", folder.string(), ec.message());
    return false;
  }

  const ProfileLock lock(file_);
  if (lock.Held()) RemoveLeftoverTemporaries(folder, file_.filename().string());
  if (corruptFileInPlace_) {
    const bool stillThere = fs::exists(file_, ec) || ec;
    if (stillThere && !MoveCorruptFileAside("found when the store was opened")) {
      Log::Error("Preferences not saved to '{}': the corrupt file there could not be moved aside", file_.string());
      return false;
    }
    corruptFileInPlace_ = false;
  }

  const bool interrupt = std::exchange(interruptNextSave_, false);
  const FileWrite write = WriteFileAtomically(file_, text, interrupt ? Placement::LeaveTemporary : Placement::Replace);
  if (write.outcome == FileWrite::Outcome::TemporaryLeft) {
    Log::Warning("Preferences save to '{}' interrupted before the rename (test seam)", file_.string());
    return false;
  }
  if (!write.Placed()) {
    Log::Error("Preferences not saved: {}", write.error);
    return false;
  }
  return true;
}

}  // namespace engine
