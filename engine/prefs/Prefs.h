#pragma once
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Log;

// One stored value: a key holds exactly one of these.
using PrefValue = std::variant<int, float, std::string>;

// Where the values live between runs. Backends implement it (SQLite on the desktop,
// browser storage on the web); the memory storage below serves tests.
class PrefsStorage {
public:
  virtual ~PrefsStorage() = default;
  // Everything stored, read once when the store opens.
  virtual std::map<std::string, PrefValue, std::less<>> LoadAll() = 0;
  // Commits one value before returning; false when the write failed.
  virtual bool Write(const std::string& key, const PrefValue& value) = 0;
  // Full durability barrier: everything written so far is on stable storage.
  virtual bool Flush() = 0;
  // Why the last Write or Flush failed, for the log; empty when the storage cannot tell.
  virtual std::string LastError() const { return {}; }
  // Why nothing written lasts beyond this run ("the store cannot be written"); empty when
  // values are kept, or when keeping them only in memory is the intent.
  virtual std::string NotSaving() const { return {}; }
};

// Keeps values in memory only; counts the I/O a real storage would have done.
class MemoryPrefsStorage : public PrefsStorage {
public:
  std::map<std::string, PrefValue, std::less<>> LoadAll() override { return values; }
  bool Write(const std::string& key, const PrefValue& value) override {
    ++writes;
    values[key] = value;
    return true;
  }
  bool Flush() override {
    ++flushes;
    return true;
  }
  std::string NotSaving() const override { return notSaving; }

  std::map<std::string, PrefValue, std::less<>> values;
  std::string notSaving;  // set when it stands in for a store that could not be used
  int writes = 0;
  int flushes = 0;
};

// The persistent key-value preference store. Reads come from memory; a set that changes
// a value is committed to storage before it returns, a set that changes nothing does no I/O.
class Prefs {
public:
  explicit Prefs(std::unique_ptr<PrefsStorage> storage, Log* log = nullptr);

  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  bool HasKey(std::string_view key) const;
  std::optional<PrefValue> Value(std::string_view key) const;  // with its stored type

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  // Durability barrier ("save now"). Also retries the writes that failed earlier.
  void Save();

  // Why progress is not being kept past this run, for the player; empty while it is.
  std::string NotSaving() const;

  PrefsStorage& Storage() { return *storage_; }

private:
  void Set(std::string_view key, PrefValue value);
  bool Commit(const std::string& key, const PrefValue& value);
  void ReportError(const std::string& text) const;
  std::string Reason() const;

  std::unique_ptr<PrefsStorage> storage_;
  Log* log_;
  std::map<std::string, PrefValue, std::less<>> values_;
  // Keys whose latest value did not reach storage. A later set of the same value does no
  // I/O, so Save retries them rather than let the value be lost at the next restart.
  std::set<std::string, std::less<>> unsaved_;
  std::optional<std::string> failingReason_;  // while writes fail: the reason already reported
};

}  // namespace engine
