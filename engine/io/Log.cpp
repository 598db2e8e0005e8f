#include "engine/io/Log.h"

#include <cstdio>

namespace engine {
namespace {
// The log is a diagnostic channel, not game state, so one per process is right;
// captures form a stack so nested test helpers can each look at their own lines.
LogCapture* innermostCapture = nullptr;

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  if (innermostCapture != nullptr) {
    innermostCapture->lines_.push_back({level, std::string(text)});
    return;
  }
  std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

LogCapture::LogCapture() : outer_(innermostCapture) { innermostCapture = this; }
LogCapture::~LogCapture() { innermostCapture = outer_; }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(std::string_view fragment) const {
  int count = 0;
  for (const auto& line : lines_) {
    if (line.text.find(fragment) != std::string::npos) ++count;
  }
  return count;
}

std::string LogCapture::Text() const {
  std::string text;
  for (const auto& line : lines_) {
    text += Prefix(line.level);
    text += line.text;
    text += '\n';
  }
  return text;
}

}  // namespace engine
