#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
};

// The run's log. Every line is kept (tests and scenarios read them back); echoing to
// standard error is for people watching a run. Room for the first lines is made up front, so a
// line written mid-level (a crossing's barriers opening) costs no allocation.
class Log {
public:
  Log();
  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  std::span<const LogLine> Lines() const { return {lines_.data(), count_}; }
  bool Contains(std::string_view fragment) const;
  std::size_t Count(std::string_view fragment) const;
  void Clear() { count_ = 0; }

  void SetEcho(bool echo) { echo_ = echo; }

private:
  std::vector<LogLine> lines_;  // the first count_ are written; the rest wait with their room
  std::size_t count_ = 0;
  bool echo_ = false;
};

}  // namespace engine
