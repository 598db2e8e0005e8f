/*
 * Keeps matches as JSON files in a shared folder and a player id in a profile's own file. A change
 * takes the store's lock, reads the folder, runs on a table of the matches and writes back the
 * ones it changed, one file each. Reading goes through a cache keyed by file name, so an unchanged
 * file is parsed once and a refused one is reported once per version. Text from disk becomes a
 * match only after the parser has checked its fields, and the player id is read or made on
 * request.
 */
#include "engine/services/FileGameService.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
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
// Leaves room for the largest match data: 131072 bytes become 174764 base64 characters, well under
// this limit of 1048576 bytes.
constexpr std::size_t kMaxMatchFileBytes = 1024 * 1024;
constexpr std::size_t kMaxPlayerFileBytes = 4096;
constexpr std::size_t kMaxParticipants = 2;
constexpr const char* kMatchFileSuffix = ".json";

bool EndsWith(std::string_view text, std::string_view suffix) {
  // The size test must come first: for a text shorter than the suffix the subtraction would wrap
  // around and substr would throw.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// "<GUID>.json" and nothing else.
bool IsMatchFileName(std::string_view name) {
  // The suffix test runs before the subtraction, so the length of the id part cannot wrap. What
  // remains must be a whole GUID text, which rules out separators and dots in a name used as a
  // path.
  return EndsWith(name, kMatchFileSuffix) && IsGuidText(name.substr(0, name.size() - std::string_view(kMatchFileSuffix).size()));
}

// --- base64 ----------------------------------------------------------------------------------

constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
  std::string text;
  // Rounds up to whole groups: 1 to 3 bytes give 4 characters, 4 bytes give 8.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = std::uint32_t(bytes[i]) << 16;
    if (n > 1) group |= std::uint32_t(bytes[i + 1]) << 8;
    if (n > 2) group |= bytes[i + 2];
    for (std::size_t k = 0; k < 4; ++k) {
      // A group of n bytes fills n + 1 digits and the rest is padding. The single byte 0x4D makes
      // the group 0x4D0000, whose digits 19 and 16 are T and Q, so the text is "TQ==".
      text += k <= n ? kBase64Digits[(group >> (18 - 6 * k)) & 0x3f] : '=';
    }
  }
  return text;
}

// The padding sign also gives -1, which is how the decoder refuses one that stands anywhere but at
// the end.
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
    // Padding is looked for in the last group only. A '=' in the third place counts only if the
    // fourth is one too, so "TQ=A" is refused as a bad digit.
    if (last && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      // Padding places add zero bits. For "TQ==" the padding is 2, the group is 0x4D0000 and just
      // its top byte, 0x4D, is kept.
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

// --- match files -----------------------------------------------------------------------------

template <typename Enum, std::size_t N>
std::optional<Enum> ParseName(const Json& value, const Enum (&values)[N]) {
  // The type test guards get_ref, which throws when the value is not a string. Names must match
  // ToString exactly, including case, since the writer uses the same texts.
  if (!value.is_string()) return std::nullopt;
  for (Enum candidate : values) {
    if (value.get_ref<const std::string&>() == ToString(candidate)) return candidate;
  }
  return std::nullopt;
}

// The parser accepts just the values listed in these three arrays. A new enum value must be added
// here too, or files written with it are refused when read back.
constexpr MatchStatus kMatchStatuses[] = {MatchStatus::AutoMatching, MatchStatus::Active, MatchStatus::Complete,
                                          MatchStatus::Canceled};
constexpr ParticipantStatus kParticipantStatuses[] = {ParticipantStatus::Joined, ParticipantStatus::Finished,
                                                      ParticipantStatus::Left};
constexpr ParticipantResult kResults[] = {ParticipantResult::None, ParticipantResult::Win, ParticipantResult::Loss,
                                          ParticipantResult::Tie, ParticipantResult::Disconnect};

// The local participant id is left out on purpose of the format: it depends on which client looks
// at the match, while the file is shared by both.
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

// Returns a pointer into the object, so it is valid only while the parsed document lives. Callers
// pass an object, having tested that first.
const Json* Member(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::uint64_t> PositiveCount(const Json* value) {
  // A negative number, a fraction or a value written as 1.0 is not of the unsigned kind and is
  // refused; zero is refused below.
  if (value == nullptr || !value->is_number_unsigned()) return std::nullopt;
  const auto count = value->get<std::uint64_t>();
  if (count == 0) return std::nullopt;
  return count;
}

std::optional<std::string> IdText(const Json* value) {
  if (value == nullptr || !value->is_string() || !IsGuidText(value->get_ref<const std::string&>())) return std::nullopt;
  return value->get<std::string>();
}

// The return type converts to any empty optional, so a parser can set the problem text and fail in
// one statement.
std::nullopt_t Refuse(std::string& problem, std::string_view why) {
  problem = why;
  return std::nullopt;
}

// The match in a file's text, or nothing with `problem` set. Everything is checked: the
// store must never act on a record it did not write.
std::optional<StoredMatch> ParseMatch(std::string_view text, std::string_view expectedId, std::string& problem) {
  // With exceptions off, bad text gives a discarded value instead of a throw, so a half-written or
  // foreign file ends as a refusal.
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
  // Tying the id to the file name means a file copied under another GUID is refused, so one match
  // cannot appear twice. It also matters for writing, where the path is built from the record's
  // id.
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
    // The check runs against the seats accepted so far, so it must come before this seat is
    // appended. Uniqueness lets a participant id or a player id stand for one seat.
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
  // Auto-matching needs exactly one seat and an active match exactly two. A complete or cancelled
  // match may have either, as it can end before the second seat is taken.
  const bool seatsFit = (record.status != MatchStatus::AutoMatching || record.participants.size() == 1) &&
                        (record.status != MatchStatus::Active || record.participants.size() == 2);
  if (!seatsFit) return Refuse(problem, "the number of seats does not fit the status");

  const Json* pending = Member(root, "pendingParticipantId");
  if (pending == nullptr || !pending->is_string()) return Refuse(problem, "\"pendingParticipantId\" is missing");
  record.pendingParticipantId = pending->get<std::string>();
  // This has to follow the seats, since the id is looked up among them. An empty id passes with
  // any status.
  if (!record.pendingParticipantId.empty() && record.FindParticipant(record.pendingParticipantId) == nullptr) {
    return Refuse(problem, "\"pendingParticipantId\" names no seat of the match");
  }
  const Json* data = Member(root, "data");
  std::optional<std::vector<std::uint8_t>> bytes;
  // A missing or non-string value leaves the optional empty, so it shares the refusal below with
  // bad base64 and oversized data. An empty string is valid and gives no bytes.
  if (data != nullptr && data->is_string()) bytes = Base64Decode(data->get_ref<const std::string&>());
  if (!bytes || bytes->size() > kMaxMatchDataBytes) return Refuse(problem, "\"data\" is not match data in base64");
  record.data = std::move(*bytes);
  return match;
}

// Mixes two device draws with the clock and the process id, so processes that start together still
// get different seeds if the random device repeats itself. The seed feeds the ids that name
// matches and players.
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

  // Returns an empty string on success and otherwise the error text, whether from the store or
  // from the change itself. The change runs with the lock held, so it must not call Update again
  // and should be quick, because other processes wait meanwhile.
  std::string Update(const std::function<std::string(MatchTable&)>& change) override {
    std::error_code ec;
    // Must precede the lock: the lock file lies in the parent of this folder, which is created
    // along with it.
    fs::create_directories(folder_, ec);
    if (ec) return "the match store folder '" + folder_.string() + "' cannot be made: " + ec.message();
    const FileLock lock(lockFile_, lockTimeout_);
    if (lock.TimedOut()) return "the match store is busy";
    if (!lock.Held()) return "the match store cannot be locked: " + lock.Error();
    // Temporary files are only ever written under the lock, so any found while holding it
    // belong to a writer that died.
    RemoveLeftoverTemporaries(folder_);

    // Reading under the lock gives the change the latest state. A table read earlier could miss
    // the other process's turn and overwrite it.
    MatchTable table(ReadAll());
    // A refused change returns before the write loop, so the files stay as they were.
    if (std::string refused = change(table); !refused.empty()) return refused;
    // Written matches are not put into the cache here; the next refresh finds the new file
    // versions and reads them.
    for (const StoredMatch* match : table.Changed()) {
      const std::string text = ToJson(*match).dump() + "\n";
      const FileWrite write = WriteFileAtomically(folder_ / (match->record.matchId + kMatchFileSuffix), text);
      if (!write.Placed()) return "the match store could not be written: " + write.error;
    }
    return {};
  }

  std::vector<StoredMatch> ReadAll() override {
    Refresh();
    std::vector<StoredMatch> matches;
    for (const auto& [name, file] : files_) {
      if (file.match) matches.push_back(*file.match);
    }
    // The id breaks ties between equal creation numbers, so every process sees the same order
    // whatever its folder listing gives.
    std::stable_sort(matches.begin(), matches.end(), [](const StoredMatch& a, const StoredMatch& b) {
      return a.created != b.created ? a.created < b.created : a.record.matchId < b.record.matchId;
    });
    return matches;
  }

  std::string NewId() override { return NewGuidText(random_); }
  const fs::path& Folder() const { return folder_; }

 private:
  // A refused file is remembered as well, so it is neither parsed nor logged again until its
  // version changes.
  struct KnownFile {
    FileVersion version;
    std::optional<StoredMatch> match;  // nothing for a refused file
  };

  // Brings the known files up to date with the folder, reading only what changed.
  void Refresh() {
    std::error_code ec;
    fs::directory_iterator entries(folder_, ec);
    if (ec) {
      // A missing folder is normal before the first write and is not logged. Other failures are
      // logged once, until a listing succeeds again.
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
      // Skipped without a log line, because another process may be writing it at this moment.
      if (IsTemporaryFileName(name)) continue;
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
    // Forgets files that have left the folder, so their matches vanish from the next result.
    std::erase_if(files_, [&](const auto& entry) { return present.count(entry.first) == 0; });
  }

  void Visit(const std::string& name) {
    const fs::path file = folder_ / name;
    const std::optional<FileVersion> version = FileVersion::Of(file);
    if (!version) return;  // gone since the listing
    const auto known = files_.find(name);
    // This early return is what makes frequent polling cheap: an unchanged file costs a version
    // lookup, not a read.
    if (known != files_.end() && known->second.version == *version) return;
    FileRead read = ReadWholeFile(file, kMaxMatchFileBytes);
    // The file vanished after its version was taken. A cached entry stays until a later listing
    // lacks the name.
    if (read.missing) return;
    KnownFile visited{*version, std::nullopt};
    std::string problem = std::move(read.problem);
    if (read.text) {
      visited.version = read.version;  // the version actually read
      const std::string_view id = std::string_view(name).substr(0, name.size() - std::string_view(kMatchFileSuffix).size());
      visited.match = ParseMatch(*read.text, id, problem);
    }
    // Reached with the read's own problem when no text came back, or with the parser's when the
    // text was refused.
    if (!visited.match) Log::Warning("Game service store: refused match file '{}': {}", file.string(), problem);
    files_[name] = std::move(visited);
  }

  fs::path folder_;
  fs::path lockFile_;
  std::chrono::milliseconds lockTimeout_;
  Random random_;
  std::map<std::string, KnownFile> files_;
  // Names already warned about, kept across refreshes so that a stray file does not fill the log
  // on each poll.
  std::set<std::string> ignoredNames_;
  bool listingFailed_ = false;
};

// --- the client ------------------------------------------------------------------------------

FileGameServiceClient::FileGameServiceClient(FileGameServiceOptions options)
    : LocalGameServiceClient(options.account), options_(std::move(options)), store_(std::make_unique<Store>(options_)) {}

// Defined here because destroying the store needs its complete type, which the header only
// declares.
FileGameServiceClient::~FileGameServiceClient() = default;

std::filesystem::path FileGameServiceClient::MatchesFolder() const { return store_->Folder(); }

MatchStorage& FileGameServiceClient::Storage() { return *store_; }

std::optional<PlayerInfo> FileGameServiceClient::ResolvePlayer(std::string& error) {
  const fs::path& file = options_.playerFile;
  // Twice at most: when another process of the same profile made the file first, use its id.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const FileRead read = ReadWholeFile(file, kMaxPlayerFileBytes);
    std::string problem = read.problem;
    if (read.text) {
      const Json root = Json::parse(*read.text, nullptr, /*allow_exceptions=*/false);
      const Json* format = root.is_object() ? Member(root, "format") : nullptr;
      const auto id = root.is_object() ? IdText(Member(root, "playerId")) : std::nullopt;
      if (format != nullptr && format->is_number_integer() && format->get<std::int64_t>() == kFormat && id) {
        // Only the id comes from the file; the display name is the account's current one, so
        // renaming the account keeps the player's identity.
        return PlayerInfo{*id, Account().displayName};
      }
      problem = "it is not a player file";
    }
    // An existing file that cannot be used is never replaced, since a new id would cut the player
    // off from the seats held under the old one.
    if (!read.missing) {
      error = "the player file '" + file.string() + "' cannot be used (" + problem + "); it was left as it is";
      Log::Error("Game service: {}", error);
      return std::nullopt;
    }
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    const std::string id = store_->NewId();
    const Json created = {{"format", kFormat}, {"playerId", id}};
    // Creating without replacing settles a race between two processes: one places its file, and
    // the other gets AlreadyExists, drops its new id and reads the winner's on the second pass.
    const FileWrite written = WriteFileAtomically(file, created.dump() + "\n", Placement::CreateOnly);
    if (written.Placed()) return PlayerInfo{id, Account().displayName};
    if (written.outcome != FileWrite::Outcome::AlreadyExists) {
      error = "the player file cannot be made: " + written.error;
      Log::Error("Game service: {}", error);
      return std::nullopt;
    }
  }
  // Reached when both passes found no file to read and yet met one when creating it.
  error = "the player file '" + file.string() + "' keeps changing";
  return std::nullopt;
}

}  // namespace engine
