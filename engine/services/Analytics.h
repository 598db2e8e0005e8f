#pragma once
/// The analytics service as the game sees it: started once per run when the player has given
/// consent, then resource, design and progression events. `AnalyticsClient` is the interface;
/// `LocalAnalytics` is the engine's stand-in, which appends each event as one JSON line to a
/// file on this machine and sends nothing anywhere.

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Whether a resource event records currency gained or spent.
enum class ResourceFlow { Source, Sink };

/// Whether a progression event records the start or the completion of a stage.
enum class ProgressionStatus { Start, Complete };

/// The client of an analytics service. Nothing is recorded before Start(true), nor while the
/// caller has withdrawn consent. An event whose name or fields are malformed is refused with
/// a log line. Single-threaded.
///
/// Names: an event name (design and progression events) is one to five parts joined by ':';
/// every part, and each text field of a resource event, is 1 to 64 characters from letters,
/// digits, '_', '-' and '.'. Amounts and values must be finite; resource amounts above 0.
class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;

  /// Starts the client for this run with the consent the caller decided. Without consent
  /// nothing starts (a later Start(true) may). Once started, further calls change nothing.
  virtual void Start(bool consentGiven) = 0;
  /// True once a Start with consent has happened.
  virtual bool IsStarted() const = 0;
  /// Changes the consent of a started client: while it is withdrawn events are dropped.
  virtual void SetConsentGiven(bool consentGiven) = 0;

  /// Currency gained (Source) or spent (Sink). Returns true when the event was recorded.
  virtual bool ResourceEvent(ResourceFlow flow, std::string_view currency, float amount, std::string_view itemType,
                             std::string_view itemId) = 0;
  /// A named game event with a value. Returns true when the event was recorded.
  virtual bool DesignEvent(std::string_view name, float value) = 0;
  /// The start or completion of a named stage. Returns true when the event was recorded.
  virtual bool ProgressionEvent(ProgressionStatus status, std::string_view name) = 0;
};

/// The stand-in: appends events to `<folder>/analytics-events.jsonl`, one JSON object per line,
/// for example
///   {"time":"2024-05-17T12:03:22Z","session":"<id>","event":"design","name":"Match:Won","value":1.0}
/// Each line holds the caller's fields, the UTC time stamp of the event (to the second) and a
/// session id drawn at random when the client starts; nothing else about the player, the
/// machine or the run is added, and the session id is stored nowhere else.
class LocalAnalytics final : public AnalyticsClient {
 public:
  /// The clock of the time stamps (tests pin it).
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  /// A client that writes under `folder` (created on the first event).
  explicit LocalAnalytics(std::filesystem::path folder, Clock clock = std::chrono::system_clock::now);

  void Start(bool consentGiven) override;
  bool IsStarted() const override { return started_; }
  void SetConsentGiven(bool consentGiven) override { consentGiven_ = consentGiven; }
  bool ResourceEvent(ResourceFlow flow, std::string_view currency, float amount, std::string_view itemType,
                     std::string_view itemId) override;
  bool DesignEvent(std::string_view name, float value) override;
  bool ProgressionEvent(ProgressionStatus status, std::string_view name) override;

  /// The file events go to.
  const std::filesystem::path& File() const { return file_; }
  /// This run's session id; empty before the client started.
  const std::string& SessionId() const { return sessionId_; }

 private:
  bool Accepts(std::string_view event) const;
  // Adds the time stamp and session id to `event` and appends it as one line.
  bool Append(nlohmann::ordered_json event);

  std::filesystem::path file_;
  Clock clock_;
  bool started_ = false;
  bool consentGiven_ = false;
  std::string sessionId_;
};

}  // namespace engine
