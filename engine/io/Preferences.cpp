#include "engine/io/Preferences.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/io/UserData.h"

// The file is one JSON object:
//   {"format": 1,
//    "values": {"key": "value", ...},
//    "hexEntries": [["<key as hex>", "<value as hex>"], ...]}
// JSON text must be UTF-8, but a value is any byte string. Entries whose key or value is not
// valid UTF-8 therefore go, hex-encoded, into "hexEntries" (written only when there are any);
// everything else stays readable in "values".
//
// Saving, when several processes share one profile: each save writes its own temporary file
// `<file>.<16 hex digits>.tmp` in the same folder, flushes it, renames it over the file and
// flushes the folder, all while holding an advisory lock on `<file>.lock`. A reader therefore
// always finds a whole file (the old one or a new one, never one being written), saves
// happen one at a time and the last one to finish wins. Because temporary files exist only
// under the lock, one found while holding it was left by a save that died; it is removed.

namespace engine {
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {
constexpr int kFormat = 1;
constexpr const char* kFileName = "preferences.json";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr size_t kTemporaryTagLength = 16;
constexpr std::string_view kHexDigits = "0123456789abcdef";

using Values = std::map<std::string, std::string, std::less<>>;

std::string ErrnoText() { return std::error_code(errno, std::generic_category()).message(); }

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

// Whole file through POSIX calls: unlike iostreams, they tell a directory or an I/O error
// apart from an empty file.
std::optional<std::string> ReadFile(const fs::path& file, std::string& error) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = ErrnoText();
    return std::nullopt;
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = ErrnoText();
      ::close(fd);
      return std::nullopt;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

// The values in `file`, or nothing with `problem` saying why the file cannot be used.
std::optional<Values> ReadValues(const fs::path& file, std::string& problem) {
  std::string error;
  const std::optional<std::string> text = ReadFile(file, error);
  if (!text) {
    problem = "it cannot be read: " + error;
    return std::nullopt;
  }
  // JSON text never holds a raw NUL (a NUL inside a value is written escaped), and the
  // parser would take one for the end of the input and silently drop whatever follows.
  if (const size_t nul = text->find('\0'); nul != std::string::npos) {
    problem = "it holds a NUL byte at offset " + std::to_string(nul);
    return std::nullopt;
  }
  const Json root = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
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
// files. The lock file stays: removing it would let two processes lock two different files.
class ProfileLock {
 public:
  explicit ProfileLock(const fs::path& file) {
    fs::path lockFile = file;
    lockFile += ".lock";
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0 && LockExclusively(fd_)) return;
    // Go on: the rename still keeps every reader's view whole; only the order of
    // simultaneous saves is left to chance, and leftover temporary files stay.
    Log::Warning("Could not lock '{}': {}; going on without the lock", lockFile.string(), ErrnoText());
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  ~ProfileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  bool Held() const { return fd_ >= 0; }

 private:
  static bool LockExclusively(int fd) {
    while (::flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }

  int fd_ = -1;
};

bool IsHexDigits(std::string_view text) {
  return text.find_first_not_of(kHexDigits) == std::string_view::npos;
}

// True for the name of a temporary file of a save of `file`.
bool IsTemporaryName(const fs::path& file, const std::string& name) {
  const std::string prefix = file.filename().string() + ".";
  if (name.size() != prefix.size() + kTemporaryTagLength + kTemporarySuffix.size()) return false;
  if (!name.starts_with(prefix) || !name.ends_with(kTemporarySuffix)) return false;
  return IsHexDigits(std::string_view(name).substr(prefix.size(), kTemporaryTagLength));
}

// Removes the temporary files of saves of `file` that died; call only under the lock.
void RemoveLeftoverTemporaries(const fs::path& file) {
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::error_code ec;
  std::vector<fs::path> leftovers;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (IsTemporaryName(file, it->path().filename().string())) leftovers.push_back(it->path());
  }
  for (const auto& leftover : leftovers) {
    if (!fs::remove(leftover, ec) && ec) {
      Log::Warning("Could not remove the leftover temporary file '{}': {}", leftover.string(), ec.message());
    }
  }
}

// A new temporary file for one save of `file`, open for writing: a random name, created with
// O_EXCL so the bytes go into a fresh file of this save alone and never through a stray link.
int CreateTemporary(const fs::path& file, fs::path& temporary, std::string& error) {
  std::random_device entropy;
  std::uniform_int_distribution<size_t> digit(0, kHexDigits.size() - 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string tag(kTemporaryTagLength, '0');
    for (char& c : tag) c = kHexDigits[digit(entropy)];
    temporary = file;
    temporary += "." + tag + std::string(kTemporarySuffix);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  error = ErrnoText();
  return -1;
}

// Writes and fsyncs `text` into the open `fd` and closes it, so that after the rename the
// new contents survive a power cut.
bool WriteDurably(int fd, std::string_view text, std::string& error) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = ErrnoText();
      ::close(fd);
      return false;
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    error = ErrnoText();
    ::close(fd);
    return false;
  }
  // close can report a delayed write error (on network file systems, for instance).
  if (::close(fd) != 0) {
    error = ErrnoText();
    return false;
  }
  return true;
}

// Makes the rename itself durable. Failing here leaves a complete file in place, so it is
// only worth a warning.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) Log::Warning("Could not flush folder '{}': {}", folder.string(), ErrnoText());
  if (fd >= 0) ::close(fd);
}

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
  std::error_code ec;
  if (!fs::exists(file_, ec) && !ec) return;  // a fresh install

  std::string problem;
  if (auto values = ReadValues(file_, problem)) {
    values_ = std::move(*values);
    return;
  }
  // Before moving the file aside, look again under the lock: another process may have saved
  // a good file since, and under the lock nobody replaces it while it is moved.
  ProfileLock lock(file_);
  if (!fs::exists(file_, ec) && !ec) return;
  if (auto values = ReadValues(file_, problem)) {
    values_ = std::move(*values);
    return;
  }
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

  const fs::path folder = file_.parent_path();
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) {
    Log::Error("Preferences not saved: cannot create folder '{}': {}", folder.string(), ec.message());
    return false;
  }

  const ProfileLock lock(file_);
  if (lock.Held()) RemoveLeftoverTemporaries(file_);
  if (corruptFileInPlace_) {
    const bool stillThere = fs::exists(file_, ec) || ec;
    if (stillThere && !MoveCorruptFileAside("found when the store was opened")) {
      Log::Error("Preferences not saved to '{}': the corrupt file there could not be moved aside", file_.string());
      return false;
    }
    corruptFileInPlace_ = false;
  }

  fs::path temporary;
  std::string error;
  const int fd = CreateTemporary(file_, temporary, error);
  if (fd < 0) {
    Log::Error("Preferences not saved: cannot create a temporary file beside '{}': {}", file_.string(), error);
    return false;
  }
  if (!WriteDurably(fd, text, error)) {
    Log::Error("Preferences not saved: cannot write '{}': {}", temporary.string(), error);
    fs::remove(temporary, ec);
    return false;
  }
  if (interruptNextSave_) {
    interruptNextSave_ = false;
    Log::Warning("Preferences save to '{}' interrupted before the rename (test seam)", file_.string());
    return false;
  }
  fs::rename(temporary, file_, ec);
  if (ec) {
    Log::Error("Preferences not saved: cannot rename '{}' to '{}': {}", temporary.string(), file_.string(),
               ec.message());
    fs::remove(temporary, ec);
    return false;
  }
  SyncFolder(folder);
  return true;
}

}  // namespace engine
