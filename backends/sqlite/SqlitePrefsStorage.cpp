#include "backends/sqlite/SqlitePrefsStorage.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace backends {

using Values = std::map<std::string, engine::PrefValue, std::less<>>;

namespace {
// Broken: the file was read and is not a store, so it may be moved aside. Unavailable: the
// file may be fine but cannot be used now (busy, read-only, locked, disk full), so it stays.
enum class Outcome { Ok, Broken, Unavailable };
}  // namespace

struct SqlitePrefsStorage::Attempt {
  std::unique_ptr<SqlitePrefsStorage> store;
  Outcome outcome = Outcome::Ok;
  std::string reason;
  Values values;  // what could be read from an unavailable store
};

namespace {

// The kind column: which type a key holds.
constexpr int kInt = 0;
constexpr int kFloat = 1;
constexpr int kText = 2;

// How long opening waits for a store that another run holds before giving up.
constexpr int kBusyTimeoutMs = 250;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value) WITHOUT ROWID";

constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Never replaces an existing file, even when another process makes one meanwhile.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // This file system cannot refuse to replace: check the name just before.
  if (Exists(to)) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves the store and its sidecars to "<path>.broken-<stamp>" (then ".2", ".3", ...), so
// the sidecars keep matching names and the kept file opens as it was.
bool MoveAside(const std::string& path, const std::string& stamp, std::string& aside, std::string& error) {
  // Only plain files are ever moved: a sidecar that is anything else keeps the store in place.
  for (const char* sidecar : kSidecars)
    if (Exists(path + sidecar) && !IsRegularFile(path + sidecar)) {
      error = std::string("its ") + sidecar + " is not a regular file";
      return false;
    }
  const std::string base = path + ".broken-" + stamp;
  for (int n = 1; n <= 1000; ++n) {
    const std::string candidate = n == 1 ? base : base + "." + std::to_string(n);
    bool taken = Exists(candidate);
    for (const char* sidecar : kSidecars) taken = taken || Exists(candidate + sidecar);
    if (taken) continue;
    if (int r = RenameNoReplace(path, candidate); r != 0) {
      if (r == EEXIST) continue;
      error = ErrnoText(r);
      return false;
    }
    aside = candidate;
    for (const char* sidecar : kSidecars) {
      if (!Exists(path + sidecar)) continue;
      if (int r = RenameNoReplace(path + sidecar, candidate + sidecar); r != 0) {
        error = "it went to \"" + candidate + "\" but its " + sidecar + " file stayed: " + ErrnoText(r);
        return false;
      }
    }
    return true;
  }
  error = "every name for it is taken";
  return false;
}

// Only what SQLite found in the bytes condemns a file; a failure to lock, open or write it
// (a file left owned by another user reports SQLITE_IOERR_LOCK) says nothing about them.
Outcome Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT: return Outcome::Broken;
    default: return Outcome::Unavailable;
  }
}

// "file:" URI of a path, for opening with URI parameters.
std::string FileUri(const std::string& path) {
  std::string uri = "file:";
  for (const char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* const kHex = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 15];
    } else {
      uri += c;
    }
  }
  return uri;
}

std::string Message(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

// Runs sql and calls row for each result row; returns the first error or SQLITE_OK.
template <typename Row>
int Each(sqlite3* db, const char* sql, Row&& row) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) row(stmt);
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string Text(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

float ToFloat(double d) {
  if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return d > 0 ? INFINITY : -INFINITY;
  return static_cast<float>(d);
}

// A row the game could not have written yields nothing; the reason is set instead.
std::optional<engine::PrefValue> Decode(sqlite3_stmt* stmt, std::string& why) {
  const sqlite3_int64 kind = sqlite3_column_type(stmt, 1) == SQLITE_INTEGER ? sqlite3_column_int64(stmt, 1) : -1;
  const int type = sqlite3_column_type(stmt, 2);
  if (kind == kInt && type == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
    why = "integer out of range";
    return std::nullopt;
  }
  if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER))
    return ToFloat(sqlite3_column_double(stmt, 2));
  // SQLite keeps no NaN: a NaN float is stored as no value.
  if (kind == kFloat && type == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
  if (kind == kText && type == SQLITE_TEXT) return Text(stmt, 2);
  why = "kind " + std::to_string(kind) + " with a value of SQLite type " + std::to_string(type);
  return std::nullopt;
}

struct Binder {
  sqlite3_stmt* stmt;
  int operator()(int v) const {
    int rc = sqlite3_bind_int(stmt, 2, kInt);
    return rc == SQLITE_OK ? sqlite3_bind_int(stmt, 3, v) : rc;
  }
  int operator()(float v) const {
    int rc = sqlite3_bind_int(stmt, 2, kFloat);
    if (rc != SQLITE_OK) return rc;
    return std::isnan(v) ? sqlite3_bind_null(stmt, 3) : sqlite3_bind_double(stmt, 3, static_cast<double>(v));
  }
  int operator()(const std::string& v) const {
    int rc = sqlite3_bind_int(stmt, 2, kText);
    return rc == SQLITE_OK ? sqlite3_bind_text64(stmt, 3, v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8) : rc;
  }
};

}  // namespace

std::string LocalTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

SqlitePrefsStorage::~SqlitePrefsStorage() {
  sqlite3_finalize(write_);
  sqlite3_finalize(checkpoint_);
  sqlite3_close_v2(db_);
}

std::unique_ptr<engine::PrefsStorage> SqlitePrefsStorage::Open(const std::string& path, engine::Log& log,
                                                               const Stamp& stamp) {
  const std::string store = "prefs: the store \"" + path + "\"";
  auto memoryOnly = [&](const std::string& why, Values values) -> std::unique_ptr<engine::PrefsStorage> {
    log.Error(store + " " + why + "; progress of this run is kept in memory only");
    auto memory = std::make_unique<engine::MemoryPrefsStorage>();
    memory->values = std::move(values);
    memory->notSaving = "the store \"" + path + "\" " + why;
    return memory;
  };

  if (path.empty()) return memoryOnly("has no path", {});
  if (Exists(path)) {
    // A device, a pipe or a folder is never opened, nor moved.
    if (!IsRegularFile(path)) return memoryOnly("is not a regular file and is left as it is", {});
    Attempt found = TryOpen(path, Access::Writing, log);
    if (found.store) return std::move(found.store);
    if (found.outcome == Outcome::Unavailable) {
      // Read what can be read, touching nothing: with no journal beside it the main file
      // holds every value, and reading through SQLite's locks would make the journal files.
      Attempt read;
      read.outcome = Outcome::Unavailable;
      if (Exists(path + "-wal")) read = TryOpen(path, Access::Reading, log);
      if (read.outcome != Outcome::Ok) read = TryOpen(path, Access::Snapshot, log);
      if (read.outcome == Outcome::Ok)
        return memoryOnly("cannot be used now (" + found.reason + "); the values it holds were read",
                          std::move(read.values));
      return memoryOnly("cannot be used now (" + found.reason + ")", std::move(found.values));
    }
    std::string aside;
    std::string error;
    if (!MoveAside(path, stamp ? stamp() : LocalTimeStamp(), aside, error))
      return memoryOnly("could not be read (" + found.reason + ") nor moved aside (" + error + ")", {});
    log.Error(store + " could not be read (" + found.reason + "); it was moved aside to \"" + aside +
              "\" and an empty store was started in its place");
  } else {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) return memoryOnly("could not be created (folder \"" + folder.string() + "\": " + ec.message() + ")", {});
  }
  Attempt fresh = TryOpen(path, Access::Writing, log);
  if (fresh.store) return std::move(fresh.store);
  return memoryOnly("could not be created (" + fresh.reason + ")", {});
}

SqlitePrefsStorage::Attempt SqlitePrefsStorage::TryOpen(const std::string& path, Access access, engine::Log& log) {
  Attempt attempt;
  sqlite3* db = nullptr;
  const bool reading = access != Access::Writing;
  // A snapshot takes the main file as it is on disk, without locks or its journal: a store
  // another run holds may be mid-write, so what it reads is only shown, never kept.
  const int flags = reading ? SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI
                            : SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (Exists(path) ? 0 : SQLITE_OPEN_CREATE);
  const std::string name = access == Access::Snapshot ? FileUri(path) + "?immutable=1" : path;
  int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  // The store owns the handle from here on, so every way out closes it.
  auto store = std::unique_ptr<SqlitePrefsStorage>(new SqlitePrefsStorage(db));
  auto fail = [&](int code, const std::string& what) {
    attempt.outcome = Classify(code);
    attempt.reason = what + ": " + Message(db, code);
    if (store->loaded_) attempt.values = std::move(*store->loaded_);
    return std::move(attempt);
  };
  auto reject = [&](const std::string& why) {
    attempt.outcome = Outcome::Broken;
    attempt.reason = why;
    return std::move(attempt);
  };
  if (rc != SQLITE_OK) return fail(rc, "cannot open it");
  sqlite3_extended_result_codes(db, 1);
  // Until the file is known to be a store, closing must not fold its journal into it:
  // a rejected file is kept exactly as it was found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // One live store per file: a second run would otherwise overwrite this one's values
  // from its own stale copy. Holding the lock also spares every write its locking calls.
  if (!reading) rc = sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "cannot lock it");

  std::vector<std::string> tables;
  rc = Each(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'",
            [&](sqlite3_stmt* row) { tables.push_back(Text(row, 0)); });
  if (rc != SQLITE_OK) return fail(rc, "cannot read it");
  const bool hasTable = std::find(tables.begin(), tables.end(), "prefs") != tables.end();
  if (!tables.empty()) {
    if (!hasTable) return reject("it holds other tables and no preference table, first \"" + tables.front() + "\"");
    std::vector<std::string> columns;
    rc = Each(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid",
              [&](sqlite3_stmt* row) { columns.push_back(Text(row, 0)); });
    if (rc != SQLITE_OK) return fail(rc, "cannot read its preference table");
    if (columns != std::vector<std::string>{"key", "kind", "value"})
      return reject("its preference table has other columns than key, kind, value");
  }
  std::string check;
  rc = Each(db, "PRAGMA quick_check", [&](sqlite3_stmt* row) {
    if (check.empty()) check = Text(row, 0);
  });
  if (rc != SQLITE_OK) return fail(rc, "cannot check it");
  if (check != "ok") return reject("it is damaged: " + check);
  if (hasTable) {
    store->loaded_.emplace();
    rc = store->ReadAll(*store->loaded_, reading ? nullptr : &log);
    if (rc != SQLITE_OK) return fail(rc, "cannot read its values");
  }
  if (reading) {
    if (store->loaded_) attempt.values = std::move(*store->loaded_);
    return attempt;
  }
  if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY, "cannot write it");

  std::string mode;
  rc = Each(db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* row) { mode = Text(row, 0); });
  if (rc != SQLITE_OK) return fail(rc, "cannot set its journal");
  if (mode != "wal")
    log.Warning("prefs: the store \"" + path + "\" runs with the " + mode +
                " journal instead of write-ahead; values are still kept");
  rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = store->Prepare();
  if (rc != SQLITE_OK) return fail(rc, "cannot prepare it");
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  attempt.store = std::move(store);
  return attempt;
}

int SqlitePrefsStorage::Prepare() {
  int rc = sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1,
                              SQLITE_PREPARE_PERSISTENT, &write_, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v3(db_, "PRAGMA wal_checkpoint(FULL)", -1, SQLITE_PREPARE_PERSISTENT, &checkpoint_, nullptr);
  return rc;
}

int SqlitePrefsStorage::ReadAll(Values& out, engine::Log* log) {
  return Each(db_, "SELECT key, kind, value FROM prefs", [&](sqlite3_stmt* row) {
    std::string why;
    std::string key = Text(row, 0);
    if (auto value = Decode(row, why))
      out.insert_or_assign(std::move(key), std::move(*value));
    else if (log)
      log->Warning("prefs: ignored the stored value of \"" + key + "\" (" + why +
                   "); it stays in the file until the game writes that key");
  });
}

std::map<std::string, engine::PrefValue, std::less<>> SqlitePrefsStorage::LoadAll() {
  if (loaded_) return *std::exchange(loaded_, std::nullopt);
  Values values;
  if (int rc = ReadAll(values, nullptr); rc != SQLITE_OK) error_ = Message(db_, rc);
  return values;
}

bool SqlitePrefsStorage::Write(const std::string& key, const engine::PrefValue& value) {
  int rc = sqlite3_bind_text64(write_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (rc == SQLITE_OK) rc = std::visit(Binder{write_}, value);
  if (rc == SQLITE_OK) rc = sqlite3_step(write_);
  if (rc != SQLITE_DONE) error_ = Message(db_, rc);
  sqlite3_reset(write_);
  sqlite3_clear_bindings(write_);
  return rc == SQLITE_DONE;
}

// With synchronous = NORMAL a full checkpoint syncs the journal, copies it into the
// database and syncs that: everything committed so far survives a power cut.
bool SqlitePrefsStorage::Flush() {
  const int rc = sqlite3_step(checkpoint_);
  const bool done = rc == SQLITE_ROW && sqlite3_column_int(checkpoint_, 0) == 0;
  if (!done) error_ = rc == SQLITE_ROW ? "another program kept the journal busy" : Message(db_, rc);
  sqlite3_reset(checkpoint_);
  return done;
}

}  // namespace backends
