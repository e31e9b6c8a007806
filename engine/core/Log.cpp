/*
 * Keeps log lines in slots that are reused: count_ marks how many are written, and clearing resets
 * only that, so later writes fill the old strings' room.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

namespace {
constexpr std::size_t kReservedLines = 256;
constexpr std::size_t kReservedText = 120;
}  // namespace

Log::Log() {
  lines_.resize(kReservedLines);
  for (LogLine& line : lines_) line.text.reserve(kReservedText);
}

void Log::Write(LogLevel level, std::string_view text) {
  // Growing may move the lines, so a span taken from Lines() before a write must not be used after
  // it.
  if (count_ == lines_.size()) lines_.emplace_back();
  LogLine& line = lines_[count_++];
  line.level = level;
  line.text.assign(text);
  if (echo_) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
}

bool Log::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts lines, not occurrences; an empty fragment matches every line.
std::size_t Log::Count(std::string_view fragment) const {
  std::size_t n = 0;
  for (const auto& line : Lines())
    if (line.text.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
