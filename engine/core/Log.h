#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// The run's log. Every line is kept (tests and scenarios read them back); echoing to
// standard error is for people watching a run.
class Log {
public:
  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  const std::vector<LogLine>& Lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  std::size_t Count(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

  void SetEcho(bool echo) { echo_ = echo; }

private:
  std::vector<LogLine> lines_;
  bool echo_ = false;
};

}  // namespace engine
