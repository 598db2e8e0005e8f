#pragma once
/// Facts of the device the game runs on, as a phone would give them: the application's
/// version, the system language, the local clock, and a way to send the application to the
/// background. `Platform` is the interface; `DesktopPlatform` is the engine's implementation
/// for a desktop or headless machine.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A language of the system: its English name and its two-letter ISO 639-1 code, for example
/// {"Italian", "it"}. A language the engine cannot tell is {"Unknown", ""}.
struct SystemLanguage {
  std::string name;
  std::string code;

  bool operator==(const SystemLanguage&) const = default;
};

/// Local date and time as a tick count: 100-nanosecond ticks since midnight at the start of
/// 1 January of the year 1, local time (the count phones and their games use).
using LocalTicks = std::int64_t;

class Platform {
 public:
  virtual ~Platform() = default;

  /// The application's version text as the build gave it (for example "0.1.0").
  virtual const std::string& ApplicationVersion() const = 0;
  /// The language the system is set to.
  virtual SystemLanguage Language() const = 0;
  /// Asks for the application to go to the background (a phone's "move task to back").
  virtual void SendToBackground() = 0;
  /// The local clock now.
  virtual LocalTicks Now() const = 0;
  /// The device's default text of a local date and time. See DesktopPlatform for its form.
  virtual std::string DateTimeText(LocalTicks ticks) const = 0;
};

/// The platform of a desktop or headless machine.
/// - Version: given by the game at construction; the engine has no version of its own.
/// - Language: from the environment, the first set of LC_ALL, LC_MESSAGES and LANG (the POSIX
///   order), read as "language[_TERRITORY][.codeset][@modifier]": "it_IT.UTF-8" gives
///   {"Italian", "it"}. "C", "POSIX", an empty value or an unlisted code give {"Unknown", ""}.
/// - Sending to the background: the window backend installs a handler (for instance to minimise
///   its window); without one the request is logged and nothing happens.
/// - Clock: the system clock in the machine's time zone; texts read "YYYY-MM-DD HH:MM:SS".
class DesktopPlatform final : public Platform {
 public:
  /// Reads one environment variable; nothing when it is unset.
  using Environment = std::function<std::optional<std::string>(std::string_view name)>;
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  struct Options {
    /// The game's version text.
    std::string applicationVersion;
    /// The environment (tests pass their own); the process's when not set.
    Environment environment;
    /// The clock (tests pin it); the system clock when not set.
    Clock clock;
  };

  explicit DesktopPlatform(Options options);

  const std::string& ApplicationVersion() const override { return options_.applicationVersion; }
  SystemLanguage Language() const override;
  void SendToBackground() override;
  LocalTicks Now() const override;
  std::string DateTimeText(LocalTicks ticks) const override;

  /// Installs what answers SendToBackground (the window backend calls this); an empty
  /// function removes it. The handler runs inside SendToBackground.
  void SetSendToBackgroundHandler(std::function<void()> handler) { sendToBackground_ = std::move(handler); }
  /// How many times SendToBackground was called.
  int SendToBackgroundRequests() const { return sendToBackgroundRequests_; }

  /// The language of a locale text such as "it_IT.UTF-8" (see the class brief).
  static SystemLanguage LanguageOfLocale(std::string_view locale);
  /// The ticks of a local calendar date and time. Years 1 to 9999.
  static LocalTicks TicksOf(int year, int month, int day, int hour, int minute, int second);
  /// The ticks of a count of seconds since 1970-01-01 00:00:00 in the same clock.
  static LocalTicks TicksOfUnixSeconds(std::int64_t seconds);

 private:
  Options options_;
  std::function<void()> sendToBackground_;
  int sendToBackgroundRequests_ = 0;
};

}  // namespace engine
