#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/prefs/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {
class Log;
}

namespace backends {

// The local date and time as "20261222-210501": the suffix of a store moved aside.
std::string LocalTimeStamp();

// The desktop preference store: one SQLite file in WAL mode, one row per key. A write is
// its own committed transaction, so it survives the game being killed; Flush also makes it
// survive a power cut.
class SqlitePrefsStorage final : public engine::PrefsStorage {
public:
  using Stamp = std::function<std::string()>;

  // Opens the store at path, creating it and its folders when missing. A regular file that
  // SQLite reads and finds is not a store is moved aside as "<path>.broken-<stamp>" (with
  // its sidecar files), reported in the log and replaced by an empty store; it is never
  // deleted. A store that cannot be written or locked (another user's file, another run's)
  // is left as it is: its values are read when they can be, and the result keeps changes in
  // memory for this run only, saying so through NotSaving. So does anything that is not a
  // regular file (a device, a pipe, a folder), which is refused and never moved. The log is
  // used only while Open runs. Never returns null.
  static std::unique_ptr<engine::PrefsStorage> Open(const std::string& path, engine::Log& log,
                                                    const Stamp& stamp = LocalTimeStamp);

  ~SqlitePrefsStorage() override;
  SqlitePrefsStorage(const SqlitePrefsStorage&) = delete;
  SqlitePrefsStorage& operator=(const SqlitePrefsStorage&) = delete;

  std::map<std::string, engine::PrefValue, std::less<>> LoadAll() override;
  bool Write(const std::string& key, const engine::PrefValue& value) override;
  bool Flush() override;
  std::string LastError() const override { return error_; }

private:
  struct Attempt;
  // Writing opens the store the game keeps; Reading and Snapshot only take the values of one
  // it cannot write (Snapshot without locks or the journal, for a file another run holds).
  enum class Access { Writing, Reading, Snapshot };
  explicit SqlitePrefsStorage(sqlite3* db) : db_(db) {}
  static Attempt TryOpen(const std::string& path, Access access, engine::Log& log);
  // Rows the game could not have written are skipped, with a warning when log is set.
  int ReadAll(std::map<std::string, engine::PrefValue, std::less<>>& out, engine::Log* log);
  int Prepare();

  sqlite3* db_;
  sqlite3_stmt* write_ = nullptr;
  sqlite3_stmt* checkpoint_ = nullptr;
  // Values read while checking the file at opening, handed over by the first LoadAll.
  std::optional<std::map<std::string, engine::PrefValue, std::less<>>> loaded_;
  // No log is kept (the one given to Open may be gone once the game runs): failures after
  // opening are told through LastError.
  std::string error_;
};

}  // namespace backends
