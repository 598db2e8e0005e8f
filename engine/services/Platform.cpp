/*
 * Answers language, clock and background requests for a machine with no phone services. The
 * constructor fills in whichever of the environment and clock functions is missing, so later
 * methods call both unchecked. Dates pass through whole days counted from 1970, shifted by
 * kDaysBeforeUnixEpoch to the tick count's start in year 1; DateTimeText runs the same path
 * backwards. The calendar helpers are pure integer arithmetic and use no time zone; only Now
 * applies one.
 */
#include "engine/services/Platform.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr std::int64_t kDaysBeforeUnixEpoch = 719'162;
// 9999-12-31 23:59:59.9999999, the last tick of the calendar the counts cover.
constexpr LocalTicks kMaxTicks = 3'652'059 * kTicksPerDay - 1;

// Days since 1970-01-01 of a civil date (H. Hinnant's algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  // January and February count as the end of the previous year, which puts the leap day last:
  // 2000-02-29 becomes year 1999, dayOfYear 365.
  year -= month <= 2;
  // Subtracting 399 first makes the truncating division round down for negative years: year -1
  // gives era -1 and yearOfEra 399, so yearOfEra stays within 0 to 399.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146'097 + dayOfEra - 719'468;
}

struct CivilDate {
  std::int64_t year;
  int month;
  int day;
};

constexpr CivilDate CivilFromDays(std::int64_t days) {
  days += 719'468;
  const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
  const std::int64_t dayOfEra = days - era * 146'097;
  // Takes out the leap days before dividing, so the last day of a 400-year era stays in its year:
  // 146096 - 100 + 4 - 1 = 145999, and 145999 / 365 is 399.
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  // Undoes the March-based year: January and February belong to the next civil year.
  return {yearOfEra + era * 400 + (month <= 2), month, day};
}

// Ties the two epoch constants together at compile time: 719468 and 719162 must differ by the 306
// days from 1 March to 1 January.
static_assert(DaysFromCivil(1, 1, 1) == -kDaysBeforeUnixEpoch);

constexpr std::array<std::pair<std::string_view, std::string_view>, 25> kLanguages{{
    {"ar", "Arabic"},    {"cs", "Czech"},     {"da", "Danish"},   {"de", "German"},    {"el", "Greek"},
    {"en", "English"},   {"es", "Spanish"},   {"fi", "Finnish"},  {"fr", "French"},    {"he", "Hebrew"},
    {"hu", "Hungarian"}, {"it", "Italian"},   {"ja", "Japanese"}, {"ko", "Korean"},    {"nb", "Norwegian"},
    {"nl", "Dutch"},     {"no", "Norwegian"}, {"pl", "Polish"},   {"pt", "Portuguese"}, {"ro", "Romanian"},
    {"ru", "Russian"},   {"sv", "Swedish"},   {"tr", "Turkish"},  {"uk", "Ukrainian"}, {"zh", "Chinese"},
}};

std::optional<std::string> ProcessEnvironment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}
}  // namespace

DesktopPlatform::DesktopPlatform(Options options) : options_(std::move(options)) {
  if (!options_.environment) options_.environment = ProcessEnvironment;
  if (!options_.clock) options_.clock = std::chrono::system_clock::now;
}

SystemLanguage DesktopPlatform::LanguageOfLocale(std::string_view locale) {
  // Without a separator `end` is npos and the whole text is the code. "pt_BR.UTF-8" is cut to
  // "pt"; "C" becomes "c", which the table does not hold.
  const std::size_t end = locale.find_first_of("_.@");
  std::string code(locale.substr(0, end));
  std::transform(code.begin(), code.end(), code.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
  for (const auto& [known, name] : kLanguages) {
    if (code == known) return {std::string(name), code};
  }
  return {"Unknown", ""};
}

SystemLanguage DesktopPlatform::Language() const {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::optional<std::string> value = options_.environment(variable);
    // The first non-empty variable decides even if its language is unlisted: LC_ALL=C hides
    // LANG=it_IT.
    if (value && !value->empty()) return LanguageOfLocale(*value);
  }
  return {"Unknown", ""};
}

void DesktopPlatform::SendToBackground() {
  // Counted before the handler check, so unanswered requests count too.
  ++sendToBackgroundRequests_;
  if (!sendToBackground_) {
    Log::Info("Platform: sending the application to the background was asked for; no window answers it");
    return;
  }
  auto handler = sendToBackground_;  // through a copy: the handler may replace itself
  handler();
}

LocalTicks DesktopPlatform::TicksOf(int year, int month, int day, int hour, int minute, int second) {
  const std::int64_t days = DaysFromCivil(year, month, day) + kDaysBeforeUnixEpoch;
  return days * kTicksPerDay + (std::int64_t(hour) * 3600 + minute * 60 + second) * kTicksPerSecond;
}

LocalTicks DesktopPlatform::TicksOfUnixSeconds(std::int64_t seconds) {
  return (kDaysBeforeUnixEpoch * 86'400 + seconds) * kTicksPerSecond;
}

LocalTicks DesktopPlatform::Now() const {
  const auto now = options_.clock();
  // Rounds down, not towards zero, so `rest` is never negative: 0.25 s before 1970 gives -1 s and
  // 750,000,000 ns.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(now);
  const auto rest = std::chrono::duration_cast<std::chrono::nanoseconds>(now - seconds).count();
  const std::time_t utc = static_cast<std::time_t>(seconds.time_since_epoch().count());
  std::tm local{};
  localtime_r(&utc, &local);
  // The offset includes daylight saving at that instant. Dividing nanoseconds by 100 gives ticks.
  return TicksOfUnixSeconds(std::int64_t(utc) + local.tm_gmtoff) + rest / 100;
}

std::string DesktopPlatform::DateTimeText(LocalTicks ticks) const {
  // Keeps the divisions below non-negative and the year within four digits; negative counts print
  // as 0001-01-01 00:00:00.
  ticks = std::clamp<LocalTicks>(ticks, 0, kMaxTicks);
  const CivilDate date = CivilFromDays(ticks / kTicksPerDay - kDaysBeforeUnixEpoch);
  // Drops the fraction of a second. 45296 prints as 12:34:56.
  const std::int64_t second = ticks % kTicksPerDay / kTicksPerSecond;
  char text[80];  // room for six of any int, so an optimising build sees no truncation
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", static_cast<int>(date.year), date.month, date.day,
                static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
  return text;
}

}  // namespace engine
