#include "engine/services/FileGameService.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/math/Guid.h"
#include "engine/math/Random.h"

// A match file is one JSON object:
//   {"format": 1, "matchId": "<id>", "created": 1, "revision": 3, "status": "Active",
//    "pendingParticipantId": "<id or empty>",
//    "participants": [{"participantId": "<id>", "playerId": "<id>", "displayName": "Ann",
//                      "status": "Joined", "result": "None"}, ...],
//    "data": "<match data in base64>"}
// The player file is {"format": 1, "playerId": "<id>"}.

namespace engine {
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {
constexpr int kFormat = 1;
constexpr std::size_t kMaxMatchFileBytes = 1024 * 1024;
constexpr std::size_t kMaxPlayerFileBytes = 4096;
constexpr std::size_t kMaxParticipants = 2;
constexpr const char* kMatchFileSuffix = ".json";
constexpr const char* kTemporarySuffix = ".tmp";

std::string ErrnoText() { return std::error_code(errno, std::generic_category()).message(); }

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// "<GUID>.json" and nothing else.
bool IsMatchFileName(std::string_view name) {
  return EndsWith(name, kMatchFileSuffix) && IsGuidText(name.substr(0, name.size() - std::string_view(kMatchFileSuffix).size()));
}

bool IsTemporaryName(std::string_view name) { return name.starts_with('.') && EndsWith(name, kTemporarySuffix); }

// --- base64 ----------------------------------------------------------------------------------

constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = std::uint32_t(bytes[i]) << 16;
    if (n > 1) group |= std::uint32_t(bytes[i + 1]) << 8;
    if (n > 2) group |= bytes[i + 2];
    for (std::size_t k = 0; k < 4; ++k) {
      text += k <= n ? kBase64Digits[(group >> (18 - 6 * k)) & 0x3f] : '=';
    }
  }
  return text;
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Strict: padded groups of four, padding only at the very end.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    std::size_t padding = 0;
    if (last && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const int value = k >= 4 - padding ? 0 : Base64Value(text[i + k]);
      if (value < 0) return std::nullopt;
      group = group << 6 | std::uint32_t(value);
    }
    bytes.push_back(std::uint8_t(group >> 16));
    if (padding < 2) bytes.push_back(std::uint8_t(group >> 8));
    if (padding < 1) bytes.push_back(std::uint8_t(group));
  }
  return bytes;
}

// --- files -----------------------------------------------------------------------------------

// The whole of a small regular file, never through a link and never blocking on a pipe.
// On failure `error` says why; `missing` is set when there is no file at all.
std::optional<std::string> ReadSmallFile(const fs::path& file, std::size_t limit, std::string& error,
                                         bool* missing = nullptr, struct stat* status = nullptr) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (missing != nullptr) *missing = errno == ENOENT;
    error = errno == ELOOP ? "it is a symbolic link" : ErrnoText();
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "it is not a regular file";
    ::close(fd);
    return std::nullopt;
  }
  if (static_cast<std::uintmax_t>(info.st_size) > limit) {
    error = "it is larger than " + std::to_string(limit) + " bytes";
    ::close(fd);
    return std::nullopt;
  }
  if (status != nullptr) *status = info;
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = ErrnoText();
      ::close(fd);
      return std::nullopt;
    }
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > limit) {
      error = "it is larger than " + std::to_string(limit) + " bytes";
      ::close(fd);
      return std::nullopt;
    }
  }
  ::close(fd);
  return text;
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) Log::Warning("Game service store: could not flush folder '{}': {}", folder.string(), ErrnoText());
  if (fd >= 0) ::close(fd);
}

enum class Placing { Replace, CreateOnly };

// Writes `text` to a temporary file of a name no one else uses, flushes it to the disk and
// then moves it into place in one step: readers see the old file or the new one, never a
// part. CreateOnly never replaces an existing file (the answer is then "exists").
// Returns the error text, empty on success.
std::string WriteAtomically(const fs::path& file, std::string_view text, Random& random, Placing placing) {
  const fs::path folder = file.parent_path();
  fs::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temporary = folder / ("." + file.filename().string() + "." + NewGuidText(random).substr(0, 8) + kTemporarySuffix);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return "cannot create a temporary file in '" + folder.string() + "': " + ErrnoText();
  std::string error;
  for (std::size_t written = 0; written < text.size() && error.empty();) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno != EINTR) error = ErrnoText();
    if (n > 0) written += static_cast<std::size_t>(n);
  }
  if (error.empty() && ::fsync(fd) != 0) error = ErrnoText();
  if (::close(fd) != 0 && error.empty()) error = ErrnoText();
  if (error.empty()) {
    if (placing == Placing::Replace) {
      if (::rename(temporary.c_str(), file.c_str()) != 0) error = ErrnoText();
    } else if (::link(temporary.c_str(), file.c_str()) != 0) {
      error = errno == EEXIST ? "exists" : ErrnoText();
    }
  }
  if (!error.empty() || placing == Placing::CreateOnly) ::unlink(temporary.c_str());
  if (!error.empty()) return error == "exists" ? error : "cannot write '" + file.string() + "': " + error;
  SyncFolder(folder);
  return {};
}

// The advisory lock of a store, held while it lives. flock locks die with their process, so a
// writer killed while holding it never blocks the other one.
class StoreLock {
 public:
  StoreLock(const fs::path& file, std::chrono::milliseconds timeout) {
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      error_ = "the match store's lock '" + file.string() + "' cannot be opened: " + ErrnoText();
      return;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) {
        error_ = "the match store's lock cannot be taken: " + ErrnoText();
        return;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        error_ = "the match store is busy";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  ~StoreLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

// --- match files -----------------------------------------------------------------------------

template <typename Enum, std::size_t N>
std::optional<Enum> ParseName(const Json& value, const Enum (&values)[N]) {
  if (!value.is_string()) return std::nullopt;
  for (Enum candidate : values) {
    if (value.get_ref<const std::string&>() == ToString(candidate)) return candidate;
  }
  return std::nullopt;
}

constexpr MatchStatus kMatchStatuses[] = {MatchStatus::AutoMatching, MatchStatus::Active, MatchStatus::Complete,
                                          MatchStatus::Canceled};
constexpr ParticipantStatus kParticipantStatuses[] = {ParticipantStatus::Joined, ParticipantStatus::Finished,
                                                      ParticipantStatus::Left};
constexpr ParticipantResult kResults[] = {ParticipantResult::None, ParticipantResult::Win, ParticipantResult::Loss,
                                          ParticipantResult::Tie, ParticipantResult::Disconnect};

Json ToJson(const StoredMatch& match) {
  const MatchRecord& record = match.record;
  Json participants = Json::array();
  for (const auto& participant : record.participants) {
    participants.push_back({{"participantId", participant.participantId},
                            {"playerId", participant.player.id},
                            {"displayName", participant.player.displayName},
                            {"status", ToString(participant.status)},
                            {"result", ToString(participant.result)}});
  }
  Json root = Json::object();
  root["format"] = kFormat;
  root["matchId"] = record.matchId;
  root["created"] = match.created;
  root["revision"] = record.revision;
  root["status"] = ToString(record.status);
  root["pendingParticipantId"] = record.pendingParticipantId;
  root["participants"] = std::move(participants);
  root["data"] = Base64Encode(record.data);
  return root;
}

const Json* Member(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::uint64_t> PositiveCount(const Json* value) {
  if (value == nullptr || !value->is_number_unsigned()) return std::nullopt;
  const auto count = value->get<std::uint64_t>();
  if (count == 0) return std::nullopt;
  return count;
}

std::optional<std::string> IdText(const Json* value) {
  if (value == nullptr || !value->is_string() || !IsGuidText(value->get_ref<const std::string&>())) return std::nullopt;
  return value->get<std::string>();
}

std::nullopt_t Refuse(std::string& problem, std::string_view why) {
  problem = why;
  return std::nullopt;
}

// The match in a file's text, or nothing with `problem` set. Everything is checked: the
// store must never act on a record it did not write.
std::optional<StoredMatch> ParseMatch(std::string_view text, std::string_view expectedId, std::string& problem) {
  const Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) return Refuse(problem, "it is not valid JSON (a torn or foreign file)");
  if (!root.is_object()) return Refuse(problem, "the top level is not an object");
  const Json* format = Member(root, "format");
  if (format == nullptr || !format->is_number_integer() || format->get<std::int64_t>() != kFormat) {
    return Refuse(problem, "\"format\" is missing or not 1");
  }
  StoredMatch match;
  MatchRecord& record = match.record;
  const auto matchId = IdText(Member(root, "matchId"));
  if (!matchId || *matchId != expectedId) return Refuse(problem, "\"matchId\" is not the id of its file name");
  record.matchId = *matchId;
  const auto created = PositiveCount(Member(root, "created"));
  const auto revision = PositiveCount(Member(root, "revision"));
  if (!created || !revision) return Refuse(problem, "\"created\" or \"revision\" is not a positive integer");
  match.created = *created;
  record.revision = *revision;
  const Json* status = Member(root, "status");
  const auto matchStatus = status ? ParseName(*status, kMatchStatuses) : std::nullopt;
  if (!matchStatus) return Refuse(problem, "\"status\" is not a match status");
  record.status = *matchStatus;

  const Json* participants = Member(root, "participants");
  if (participants == nullptr || !participants->is_array() || participants->empty() ||
      participants->size() > kMaxParticipants) {
    return Refuse(problem, "\"participants\" is not a list of one or two seats");
  }
  for (const Json& seat : *participants) {
    if (!seat.is_object()) return Refuse(problem, "a participant is not an object");
    ParticipantRecord participant;
    const auto participantId = IdText(Member(seat, "participantId"));
    const auto playerId = IdText(Member(seat, "playerId"));
    const Json* name = Member(seat, "displayName");
    const Json* seatStatus = Member(seat, "status");
    const Json* result = Member(seat, "result");
    const auto parsedStatus = seatStatus ? ParseName(*seatStatus, kParticipantStatuses) : std::nullopt;
    const auto parsedResult = result ? ParseName(*result, kResults) : std::nullopt;
    if (!participantId || !playerId) return Refuse(problem, "a participant's ids are not of the store's form");
    if (name == nullptr || !name->is_string() || !IsValidDisplayName(name->get_ref<const std::string&>())) {
      return Refuse(problem, "a participant's \"displayName\" is not a name");
    }
    if (!parsedStatus || !parsedResult) return Refuse(problem, "a participant's \"status\" or \"result\" is unknown");
    if (record.FindParticipant(*participantId) != nullptr ||
        std::any_of(record.participants.begin(), record.participants.end(),
                    [&](const ParticipantRecord& other) { return other.player.id == *playerId; })) {
      return Refuse(problem, "two seats share a participant or a player");
    }
    participant.participantId = *participantId;
    participant.player = {*playerId, name->get<std::string>()};
    participant.status = *parsedStatus;
    participant.result = *parsedResult;
    record.participants.push_back(std::move(participant));
  }
  const bool seatsFit = (record.status != MatchStatus::AutoMatching || record.participants.size() == 1) &&
                        (record.status != MatchStatus::Active || record.participants.size() == 2);
  if (!seatsFit) return Refuse(problem, "the number of seats does not fit the status");

  const Json* pending = Member(root, "pendingParticipantId");
  if (pending == nullptr || !pending->is_string()) return Refuse(problem, "\"pendingParticipantId\" is missing");
  record.pendingParticipantId = pending->get<std::string>();
  if (!record.pendingParticipantId.empty() && record.FindParticipant(record.pendingParticipantId) == nullptr) {
    return Refuse(problem, "\"pendingParticipantId\" names no seat of the match");
  }
  const Json* data = Member(root, "data");
  std::optional<std::vector<std::uint8_t>> bytes;
  if (data != nullptr && data->is_string()) bytes = Base64Decode(data->get_ref<const std::string&>());
  if (!bytes || bytes->size() > kMaxMatchDataBytes) return Refuse(problem, "\"data\" is not match data in base64");
  record.data = std::move(*bytes);
  return match;
}

std::uint64_t FreshSeed() {
  std::random_device device;
  const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return (std::uint64_t(device()) << 32 | device()) ^ now ^ (std::uint64_t(::getpid()) << 17);
}
}  // namespace

// --- the store -------------------------------------------------------------------------------

class FileGameServiceClient::Store final : public MatchStorage {
 public:
  explicit Store(const FileGameServiceOptions& options)
      : folder_(options.storeFolder / "matches"), lockFile_(options.storeFolder / "lock"),
        lockTimeout_(options.lockTimeout), random_(FreshSeed()) {}

  std::string Update(const std::function<std::string(MatchTable&)>& change) override {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) return "the match store folder '" + folder_.string() + "' cannot be made: " + ec.message();
    const StoreLock lock(lockFile_, lockTimeout_);
    if (!lock.Error().empty()) return lock.Error();
    RemoveStaleTemporaries();

    MatchTable table(ReadAll());
    if (std::string refused = change(table); !refused.empty()) return refused;
    for (const StoredMatch* match : table.Changed()) {
      const std::string text = ToJson(*match).dump() + "\n";
      const std::string error =
          WriteAtomically(folder_ / (match->record.matchId + kMatchFileSuffix), text, random_, Placing::Replace);
      if (!error.empty()) return "the match store could not be written: " + error;
    }
    return {};
  }

  std::vector<StoredMatch> ReadAll() override {
    Refresh();
    std::vector<StoredMatch> matches;
    for (const auto& [name, file] : files_) {
      if (file.match) matches.push_back(*file.match);
    }
    std::stable_sort(matches.begin(), matches.end(), [](const StoredMatch& a, const StoredMatch& b) {
      return a.created != b.created ? a.created < b.created : a.record.matchId < b.record.matchId;
    });
    return matches;
  }

  std::string NewId() override { return NewGuidText(random_); }
  Random& GetRandom() { return random_; }
  const fs::path& Folder() const { return folder_; }

 private:
  // What identifies one version of a file: every write makes a new file (a new inode).
  struct Signature {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    bool operator==(const Signature&) const = default;
  };
  struct KnownFile {
    Signature signature;
    std::optional<StoredMatch> match;  // nothing for a refused file
  };

  static Signature SignatureOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size,
            std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
  }

  // Brings the known files up to date with the folder, reading only what changed.
  void Refresh() {
    std::error_code ec;
    fs::directory_iterator entries(folder_, ec);
    if (ec) {
      if (ec != std::errc::no_such_file_or_directory && !listingFailed_) {
        Log::Warning("Game service store: cannot list '{}': {}", folder_.string(), ec.message());
      }
      listingFailed_ = ec != std::errc::no_such_file_or_directory;
      files_.clear();
      return;
    }
    listingFailed_ = false;
    std::set<std::string> present;
    for (; entries != fs::directory_iterator(); entries.increment(ec)) {
      if (ec) break;
      const std::string name = entries->path().filename().string();
      if (IsTemporaryName(name)) continue;
      if (!IsMatchFileName(name)) {
        if (ignoredNames_.insert(name).second) {
          Log::Warning("Game service store: ignoring {} in '{}': not a match file name", QuoteForLog(name),
                       folder_.string());
        }
        continue;
      }
      present.insert(name);
      Visit(name);
    }
    std::erase_if(files_, [&](const auto& entry) { return present.count(entry.first) == 0; });
  }

  void Visit(const std::string& name) {
    const fs::path file = folder_ / name;
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) return;  // gone since the listing
    const auto known = files_.find(name);
    if (known != files_.end() && known->second.signature == SignatureOf(info)) return;
    KnownFile visited{SignatureOf(info), std::nullopt};
    std::string problem;
    if (!S_ISREG(info.st_mode)) {
      problem = "it is not a regular file";
    } else if (auto text = ReadSmallFile(file, kMaxMatchFileBytes, problem, nullptr, &info)) {
      visited.signature = SignatureOf(info);  // the version actually read
      const std::string_view id = std::string_view(name).substr(0, name.size() - std::string_view(kMatchFileSuffix).size());
      visited.match = ParseMatch(*text, id, problem);
    }
    if (!visited.match) Log::Warning("Game service store: refused match file '{}': {}", file.string(), problem);
    files_[name] = std::move(visited);
  }

  // Temporary files are only ever written under the lock, so any found while holding it
  // belong to a writer that died.
  void RemoveStaleTemporaries() {
    std::error_code ec;
    for (fs::directory_iterator entries(folder_, ec); !ec && entries != fs::directory_iterator();
         entries.increment(ec)) {
      if (IsTemporaryName(entries->path().filename().string())) {
        std::error_code ignored;
        fs::remove(entries->path(), ignored);
      }
    }
  }

  fs::path folder_;
  fs::path lockFile_;
  std::chrono::milliseconds lockTimeout_;
  Random random_;
  std::map<std::string, KnownFile> files_;
  std::set<std::string> ignoredNames_;
  bool listingFailed_ = false;
};

// --- the client ------------------------------------------------------------------------------

FileGameServiceClient::FileGameServiceClient(FileGameServiceOptions options)
    : LocalGameServiceClient(options.account), options_(std::move(options)), store_(std::make_unique<Store>(options_)) {}

FileGameServiceClient::~FileGameServiceClient() = default;

std::filesystem::path FileGameServiceClient::MatchesFolder() const { return store_->Folder(); }

MatchStorage& FileGameServiceClient::Storage() { return *store_; }

std::optional<PlayerInfo> FileGameServiceClient::ResolvePlayer(std::string& error) {
  const fs::path& file = options_.playerFile;
  // Twice at most: when another process of the same profile made the file first, use its id.
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool missing = false;
    std::string problem;
    if (const auto text = ReadSmallFile(file, kMaxPlayerFileBytes, problem, &missing)) {
      const Json root = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
      const Json* format = root.is_object() ? Member(root, "format") : nullptr;
      const auto id = root.is_object() ? IdText(Member(root, "playerId")) : std::nullopt;
      if (format != nullptr && format->is_number_integer() && format->get<std::int64_t>() == kFormat && id) {
        return PlayerInfo{*id, Account().displayName};
      }
      problem = "it is not a player file";
    }
    if (!missing) {
      error = "the player file '" + file.string() + "' cannot be used (" + problem + "); it was left as it is";
      Log::Error("Game service: {}", error);
      return std::nullopt;
    }
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    const std::string id = store_->NewId();
    const Json created = {{"format", kFormat}, {"playerId", id}};
    const std::string written = WriteAtomically(file, created.dump() + "\n", store_->GetRandom(), Placing::CreateOnly);
    if (written.empty()) return PlayerInfo{id, Account().displayName};
    if (written != "exists") {
      error = "the player file cannot be made: " + written;
      Log::Error("Game service: {}", error);
      return std::nullopt;
    }
  }
  error = "the player file '" + file.string() + "' keeps changing";
  return std::nullopt;
}

}  // namespace engine
