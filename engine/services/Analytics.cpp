/*
 * Records analytics events as lines of JSON in a local file, once the player has consented. Start
 * opens the session and gives it an id; before that, events are dropped. Each event method first
 * asks Accepts, then checks its names and numbers, and hands a small JSON object to Append, which
 * adds time and session and writes the line. The methods return true when the line was written in
 * full, and log the reason otherwise.
 */
#include "engine/services/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/math/Guid.h"
#include "engine/math/Random.h"
#include "engine/services/LocalGameService.h"

namespace engine {
namespace {
constexpr std::size_t kMaxPartLength = 64;
constexpr std::size_t kMaxNameParts = 5;

// Plain ASCII ranges keep the result independent of the locale. The colon is left out because it
// separates the parts of an event name.
bool IsNamePart(std::string_view part) {
  if (part.empty() || part.size() > kMaxPartLength) return false;
  return std::all_of(part.begin(), part.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
}

// Takes one to five parts split at colons, so a name is at most 5 × 64 + 4 = 324 characters. "a:b"
// passes; "a::b" and "a:" fail because an empty part is left over, and a sixth part fails the
// count.
bool IsEventName(std::string_view name) {
  std::size_t parts = 0;
  for (;;) {
    const std::size_t colon = name.find(':');
    if (!IsNamePart(name.substr(0, colon)) || ++parts > kMaxNameParts) return false;
    if (colon == std::string_view::npos) return true;
    name.remove_prefix(colon + 1);
  }
}

std::string UtcTimeStamp(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Two 32-bit draws from the system's random device are joined into one 64-bit seed.
std::string FreshSessionId() {
  std::random_device device;
  Random random((std::uint64_t(device()) << 32) | device());
  return NewGuidText(random);
}
}  // namespace

LocalAnalytics::LocalAnalytics(std::filesystem::path folder, Clock clock)
    : file_(std::move(folder) / "analytics-events.jsonl"), clock_(std::move(clock)) {}

void LocalAnalytics::Start(bool consentGiven) {
  // A second Start changes nothing, neither the session id nor the consent. A Start without
  // consent leaves started_ unset, so a later one with consent still works.
  if (started_) return;
  consentGiven_ = consentGiven;
  if (!consentGiven) {
    Log::Info("Analytics: not started, the player has not given consent");
    return;
  }
  started_ = true;
  // The id is made only after consent has been established, so a refused start creates none.
  sessionId_ = FreshSessionId();
  Log::Info("Analytics: started; events go to '{}' and nowhere else", file_.string());
}

bool LocalAnalytics::Accepts(std::string_view event) const {
  if (started_ && consentGiven_) return true;
  Log::Warning("Analytics: {} event dropped: {}", event, started_ ? "consent was withdrawn" : "the client is not started");
  return false;
}

bool LocalAnalytics::ResourceEvent(ResourceFlow flow, std::string_view currency, float amount,
                                   std::string_view itemType, std::string_view itemId) {
  if (!Accepts("resource")) return false;
  // Finiteness needs its own test: NaN <= 0 is false, and JSON has no way to write NaN or
  // infinity. The amount is positive in both directions, as the flow field tells gains from
  // spending.
  if (!IsNamePart(currency) || !IsNamePart(itemType) || !IsNamePart(itemId) || !std::isfinite(amount) || amount <= 0) {
    Log::Warning("Analytics: resource event refused: currency {}, item type {}, item id {} or amount {} is malformed",
                 QuoteForLog(currency), QuoteForLog(itemType), QuoteForLog(itemId), amount);
    return false;
  }
  return Append({{"event", "resource"},
                 {"flow", flow == ResourceFlow::Source ? "source" : "sink"},
                 {"currency", currency},
                 {"amount", amount},
                 {"itemType", itemType},
                 {"itemId", itemId}});
}

bool LocalAnalytics::DesignEvent(std::string_view name, float value) {
  if (!Accepts("design")) return false;
  // Unlike a resource amount, the value may be zero or negative.
  if (!IsEventName(name) || !std::isfinite(value)) {
    Log::Warning("Analytics: design event refused: name {} or value {} is malformed", QuoteForLog(name), value);
    return false;
  }
  return Append({{"event", "design"}, {"name", name}, {"value", value}});
}

bool LocalAnalytics::ProgressionEvent(ProgressionStatus status, std::string_view name) {
  if (!Accepts("progression")) return false;
  if (!IsEventName(name)) {
    Log::Warning("Analytics: progression event refused: name {} is malformed", QuoteForLog(name));
    return false;
  }
  return Append({{"event", "progression"}, {"status", status == ProgressionStatus::Start ? "start" : "complete"},
                 {"name", name}});
}

bool LocalAnalytics::Append(nlohmann::ordered_json event) {
  // The ordered JSON type keeps insertion order, so time and session lead each line, followed by
  // the event's own fields.
  nlohmann::ordered_json line = {{"time", UtcTimeStamp(clock_())}, {"session", sessionId_}};
  line.update(event);
  // Dumping escapes line feeds inside strings, so the one added here is the only one and each line
  // holds one event.
  const std::string text = line.dump() + "\n";

  std::error_code ec;
  // The error code is not examined: if the folder could not be made, opening the file fails and is
  // reported below.
  std::filesystem::create_directories(file_.parent_path(), ec);
  // Appending in one write keeps lines whole; the file is the player's own, so only theirs.
  const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  ssize_t written = -1;
  if (fd >= 0) {
    do {
      written = ::write(fd, text.data(), text.size());
    } while (written < 0 && errno == EINTR);
  }
  // The message is taken before close, which may overwrite errno. It is used when open or write
  // failed; a short write sets no errno and gets its own text.
  const std::string error = std::error_code(errno, std::generic_category()).message();
  if (fd >= 0) ::close(fd);
  if (written != static_cast<ssize_t>(text.size())) {
    Log::Error("Analytics: event not recorded in '{}': {}", file_.string(), written < 0 ? error : "short write");
    return false;
  }
  return true;
}

}  // namespace engine
