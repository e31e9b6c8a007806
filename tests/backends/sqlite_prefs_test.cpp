/*
 * Runs the preference store on real files in a temporary folder and checks what survives restarts,
 * damage, a second run, missing rights and a kill. A typical test opens the store, writes, closes
 * it by leaving a scope, and then opens it again or compares the file's raw bytes. Storage and
 * preferences report to one log, which is cleared before a run whose messages matter. The time
 * stamp is fixed, so the name given to a broken file is known beforehand. Child processes stand in
 * where a test needs an ordinary user's rights or a sudden death.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>

#include "backends/posix/DataDir.h"
#include "backends/sqlite/SqlitePrefsStorage.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace backends {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStamp = "20261222-210501";
std::string FixedStamp() { return kStamp; }

// A file that does not exist reads as no bytes, so a journal can be compared before and after even
// when there is none.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  // The stream is a temporary, so the file is flushed and closed by the end of this statement.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file directly, the way another program would.
void RunSql(const std::string& path, const char* sql) {
  fs::create_directories(fs::path(path).parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  // The message is copied before SQLite's buffer is freed, and the database is closed before the
  // assertion, which would otherwise return with it still open.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

std::string Dump(const engine::Log& log) {
  std::string text;
  for (const auto& line : log.Lines()) text += line.text + "\n";
  return text;
}

// Adds one for each line logged as an error; warnings and notes do not count.
std::size_t Errors(const engine::Log& log) {
  std::size_t n = 0;
  for (const auto& line : log.Lines()) n += line.level == engine::LogLevel::Error;
  return n;
}

// Comparing bits tells -0.0f from 0.0f, which == takes for equal.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Gives each test an empty folder and log of its own. The store is not opened here, so a test can
// first put a file of its choice at the path.
class SqlitePrefsFile : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/busline-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The folders below the data folder do not exist yet, as on a first run.
    path_ = dir_ + "/data/busline/prefs.db";
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code does not throw, so a failed clean-up cannot end the test
    // run.
    fs::remove_all(dir_, ec);
  }

  // What is returned keeps pointing at log_, so it must not outlive the fixture.
  engine::Prefs Open() { return engine::Prefs(SqlitePrefsStorage::Open(path_, log_, FixedStamp), &log_); }
  // The first name tried for a broken file; when it is taken, ".2" is added.
  std::string Aside() const { return path_ + ".broken-" + kStamp; }

  std::string dir_;
  std::string path_;
  engine::Log log_;
};

TEST_F(SqlitePrefsFile, EveryTypeSurvivesARestart) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float inf = std::numeric_limits<float>::infinity();
  // The length has to be given because the text holds a zero byte, at which a plain literal would
  // end. The last two bytes are not valid UTF-8.
  const std::string odd("a\0b\xff\xfe", 5);
  std::string photo;
  // 300,000 characters, far more than a single database page can hold.
  for (int i = 0; i < 300000; ++i) photo += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[i % 64];
  {
    // The store closes at the end of this scope, so the values read below come from the file and
    // not from memory.
    auto prefs = Open();
    prefs.SetInt("coins", 5000);
    prefs.SetInt("min", std::numeric_limits<int>::min());
    prefs.SetInt("max", std::numeric_limits<int>::max());
    prefs.SetFloat("Rewardscore", 7.0f);
    prefs.SetFloat("third", 1.0f / 3.0f);
    prefs.SetFloat("negzero", -0.0f);
    prefs.SetFloat("inf", -inf);
    prefs.SetFloat("tiny", tiny);
    prefs.SetFloat("nan", nan);
    prefs.SetString("DName", "Driver");
    prefs.SetString("empty", "");
    prefs.SetString("odd", odd);
    prefs.SetString("tag", photo);
    prefs.SetInt("changes", 1);
    // The second write changes the type under the same key: the number must be gone, so GetInt
    // later falls back to its default.
    prefs.SetString("changes", "now text");
  }
  auto prefs = Open();
  EXPECT_TRUE(log_.Lines().empty()) << Dump(log_);
  EXPECT_EQ(prefs.GetInt("coins"), 5000);
  EXPECT_EQ(prefs.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(prefs.GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(Bits(prefs.GetFloat("Rewardscore")), Bits(7.0f));
  EXPECT_EQ(Bits(prefs.GetFloat("third")), Bits(1.0f / 3.0f));
  EXPECT_EQ(Bits(prefs.GetFloat("negzero")), Bits(-0.0f));
  EXPECT_EQ(Bits(prefs.GetFloat("inf")), Bits(-inf));
  EXPECT_EQ(Bits(prefs.GetFloat("tiny")), Bits(tiny));
  // NaN equals nothing, itself included. The default of 1 would show if the value had been lost.
  EXPECT_TRUE(std::isnan(prefs.GetFloat("nan", 1.0f)));
  EXPECT_EQ(prefs.GetString("DName"), "Driver");
  EXPECT_TRUE(prefs.HasKey("empty"));
  // The default "x" tells a stored empty text from a missing one.
  EXPECT_EQ(prefs.GetString("empty", "x"), "");
  EXPECT_EQ(prefs.GetString("odd"), odd);
  EXPECT_EQ(prefs.GetString("tag"), photo);
  EXPECT_EQ(prefs.GetInt("changes", -1), -1);
  EXPECT_EQ(prefs.GetString("changes"), "now text");
  // Keys are case-sensitive: "coins" was stored, "Coins" was not.
  EXPECT_FALSE(prefs.HasKey("Coins"));
}

// Reads a store file on its own, without the journal beside the original.
engine::PrefValue ReadCopy(const std::string& from, const std::string& to, const std::string& key) {
  fs::create_directories(fs::path(to).parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  engine::Log log;
  // The values are copied into a local before the temporary storage is destroyed at the end of
  // this statement.
  auto values = SqlitePrefsStorage::Open(to, log, FixedStamp)->LoadAll();
  auto it = values.find(key);
  // -1 stands for a missing key, so callers must not store that number themselves.
  return it == values.end() ? engine::PrefValue(-1) : it->second;
}

TEST_F(SqlitePrefsFile, SaveFoldsEveryWriteIntoTheMainFile) {
  // The store stays open to the end of the test: closing it would fold the journal in as well and
  // hide whether Save had done so.
  auto prefs = Open();
  prefs.SetString("tag", "iVBORw0KGgo=");
  const std::string copy = dir_ + "/copy/prefs.db";
  ASSERT_EQ(ReadCopy(path_, copy, "tag"), engine::PrefValue(-1))
      << "the write went straight into the main file, so this test shows nothing";
  prefs.Save();
  EXPECT_EQ(ReadCopy(path_, copy, "tag"), engine::PrefValue(std::string("iVBORw0KGgo=")));
  EXPECT_TRUE(log_.Lines().empty()) << Dump(log_);
}

// make puts a broken store at the path it is given, and reason is a part of the line the log must
// then hold.
struct BrokenCase {
  const char* name;
  std::function<void(const std::string& path)> make;
  const char* reason;
};

TEST_F(SqlitePrefsFile, AnUnreadableStoreIsKeptAsideAndReplacedByAnEmptyOne) {
  const BrokenCase cases[] = {
      {"garbage bytes",
       [](const std::string& path) {
         std::string bytes;
         // Computed rather than random, so every run gets the same bytes.
         for (int i = 0; i < 3000; ++i) bytes += static_cast<char>((i * 37) % 251);
         WriteFile(path, bytes);
       },
       "not a database"},
      {"another program's table",
       [](const std::string& path) {
         // A sound database with a "coins" row of its own, which must not be taken for a
         // preference.
         RunSql(path, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('coins', 1);");
       },
       "no preference table"},
      {"another program's table, still in its journal",
       [](const std::string& path) {
         // Copied while the other program has it open, so its rows live only in the -wal file.
         const std::string source = fs::path(path).parent_path().string() + "/other.db";
         fs::create_directories(fs::path(path).parent_path());
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(source.c_str(), &db), SQLITE_OK);
         const char* sql = "PRAGMA journal_mode = WAL; CREATE TABLE scores(name TEXT); INSERT INTO scores VALUES('a');";
         ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
         fs::copy_file(source, path);
         fs::copy_file(source + "-wal", path + "-wal");
         // The database is closed after the copies, because the last connection to close folds the
         // -wal file into the main one and removes it.
         sqlite3_close(db);
       },
       "no preference table"},
      {"preference table of another shape",
       [](const std::string& path) {
         RunSql(path, "CREATE TABLE prefs(k TEXT, v TEXT); INSERT INTO prefs VALUES('a', 'b');");
       },
       "other columns"},
      {"damaged page",
       [](const std::string& path) {
         {
           engine::Log log;
           engine::Prefs prefs(SqlitePrefsStorage::Open(path, log, FixedStamp), &log);
           // 400 values of 200 bytes make about 80,000 bytes, some twenty pages of 4096, so there
           // is plenty of file around the page damaged below.
           for (int i = 0; i < 400; ++i) prefs.SetString("k" + std::to_string(i), std::string(200, 'v'));
         }
         std::string bytes = ReadFile(path);
         ASSERT_GT(bytes.size(), 4u * 4096u) << "closing should have folded the journal into the file";
         // Overwrites bytes 8192 to 12287, the third page. The header on the first page stays
         // whole, so the file still looks like a database.
         for (std::size_t i = 2 * 4096; i < 3 * 4096; ++i) bytes[i] = '\x5a';
         WriteFile(path, bytes);
       },
       ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own folder, so the files kept aside by one do not meet those of the next.
    path_ = dir_ + "/case" + std::to_string(n++) + "/prefs.db";
    log_.Clear();
    c.make(path_);
    const std::string before = ReadFile(path_);
    // Read before the store is opened, so that the file moved aside can be compared byte for byte
    // with what was there.
    const std::string beforeJournal = ReadFile(path_ + "-wal");
    ASSERT_FALSE(before.empty());
    {
      auto prefs = Open();
      EXPECT_EQ(ReadFile(Aside()), before);
      EXPECT_EQ(ReadFile(Aside() + "-wal"), beforeJournal);
      ASSERT_EQ(Errors(log_), 1u) << Dump(log_);
      const std::string& line = log_.Lines().back().text;
      EXPECT_NE(line.find("\"" + path_ + "\""), std::string::npos) << line;
      EXPECT_NE(line.find("moved aside to \"" + Aside() + "\""), std::string::npos) << line;
      EXPECT_NE(line.find(c.reason), std::string::npos) << line;
      EXPECT_FALSE(prefs.HasKey("coins"));
      // Nothing is rescued from the damaged store: its replacement starts empty.
      EXPECT_FALSE(prefs.HasKey("k0"));
      prefs.SetInt("coins", 7);
    }
    // The second opening shows that the replacement is an ordinary store which keeps its values,
    // and that the file set aside is left alone.
    log_.Clear();
    auto prefs = Open();
    EXPECT_TRUE(log_.Lines().empty()) << Dump(log_);
    EXPECT_EQ(prefs.GetInt("coins"), 7);
    EXPECT_EQ(ReadFile(Aside()), before);
  }
}

TEST_F(SqlitePrefsFile, AKeptFileIsNeverOverwritten) {
  WriteFile(path_, std::string(2000, '#'));
  WriteFile(path_ + "-wal", "journal of the broken store");
  WriteFile(Aside(), "kept the last time");
  auto prefs = Open();
  EXPECT_EQ(ReadFile(Aside()), "kept the last time");
  EXPECT_EQ(ReadFile(Aside() + ".2"), std::string(2000, '#'));
  // The journal's name follows that of its database, since SQLite looks for it under the file's
  // name plus "-wal".
  EXPECT_EQ(ReadFile(Aside() + ".2-wal"), "journal of the broken store");
  EXPECT_TRUE(log_.Contains("moved aside to \"" + Aside() + ".2\"")) << Dump(log_);
  prefs.SetInt("coins", 1);
  // Still the one error from opening: writing to the replacement adds none.
  EXPECT_EQ(Errors(log_), 1u) << Dump(log_);
}

// A store is held by one live run at a time: a second run must neither take the file
// for broken nor overwrite the first run's values from its own copy.
TEST_F(SqlitePrefsFile, AStoreHeldByAnotherRunIsLeftToIt) {
  // Held in an optional so that the test can close and reopen the store at a chosen moment.
  std::optional<engine::Prefs> first(Open());
  first->SetInt("coins", 9);
  {
    // The second run gets its own log, as the first run's must stay empty.
    engine::Log log;
    engine::Prefs second(SqlitePrefsStorage::Open(path_, log, FixedStamp), &log);
    EXPECT_TRUE(log.Contains("cannot be used now")) << Dump(log);
    EXPECT_TRUE(log.Contains("in memory only")) << Dump(log);
    second.SetInt("coins", 100);
    second.SetInt("D1", 1);
    // The refused run still works with its own values, though none of them reach the file.
    EXPECT_EQ(second.GetInt("coins"), 100);
  }
  first->SetInt("car1", 1);
  // A restart: the old run's store closes before the new one opens.
  first.reset();
  // Open() runs before emplace destroys the old value, so without the reset above the first run
  // would still be holding the store.
  first.emplace(Open());
  EXPECT_TRUE(log_.Lines().empty()) << Dump(log_);
  EXPECT_EQ(first->GetInt("coins"), 9);
  EXPECT_EQ(first->GetInt("car1"), 1);
  EXPECT_FALSE(first->HasKey("D1"));
  for (const auto& entry : fs::directory_iterator(fs::path(path_).parent_path()))
    EXPECT_EQ(entry.path().string().find(".broken-"), std::string::npos) << entry.path();
}

TEST_F(SqlitePrefsFile, NoPlaceForAStoreStillStartsTheGame) {
  // A plain file stands where a folder is needed, which stops even root from creating the path.
  WriteFile(dir_ + "/file", "x");
  path_ = dir_ + "/file/busline/prefs.db";
  auto prefs = Open();
  EXPECT_TRUE(log_.Contains("could not be created")) << Dump(log_);
  EXPECT_TRUE(log_.Contains("in memory only")) << Dump(log_);
  prefs.SetInt("coins", 3);
  prefs.Save();
  EXPECT_EQ(prefs.GetInt("coins"), 3);
  // The failure is reported once, when opening; the write and the Save add no further error.
  EXPECT_EQ(Errors(log_), 1u) << Dump(log_);
}

// Runs body in a child process as an ordinary user (root writes through any mode bits) and
// returns its exit status; body prints what went wrong before it returns non-zero.
int AsOrdinaryUser(const std::string& dir, const std::function<int()>& body) {
  const uid_t nobody = 65534;
  // The child must own the files, because only their owner or root may change the modes. Set-up
  // failures return 90 to 93, apart from the small numbers body uses.
  if (geteuid() == 0) {
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      if (chown(entry.path().c_str(), nobody, nobody) != 0) return 90;
    if (chown(dir.c_str(), nobody, nobody) != 0) return 91;
  }
  const pid_t child = fork();
  if (child < 0) return 92;
  if (child == 0) {
    // The group goes first: once the user id is given up, the process may no longer change its
    // group.
    if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(93);
    // _exit skips the exit handlers and buffered output inherited from the parent, which would
    // otherwise run or be written twice.
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Death by a signal gives 100 plus its number, so a segmentation fault (11) on Linux comes out
  // as 111.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// A store left read-only (owned by another user after a run as root, or chmod 444), or in a
// folder that cannot be written, reads correctly, so it is neither moved aside nor written: the
// run plays on in memory with what it read and says so.
TEST_F(SqlitePrefsFile, AStoreThatCannotBeWrittenIsReadAndLeftAsItIs) {
  for (const bool readOnlyFolder : {false, true}) {
    SCOPED_TRACE(readOnlyFolder ? "read-only folder" : "read-only file");
    path_ = dir_ + (readOnlyFolder ? "/folder/prefs.db" : "/file/prefs.db");
    {
      auto prefs = Open();
      prefs.SetInt("coins", 1234);
      prefs.SetString("company", "Blue Line");
    }
    const std::string folder = fs::path(path_).parent_path().string();
    const std::string before = ReadFile(path_);
    const int status = AsOrdinaryUser(dir_, [&] {
      // The mode changes only after the store was filled and closed, and in the child, which by
      // then has no root rights to write past it.
      if (chmod(readOnlyFolder ? folder.c_str() : path_.c_str(), readOnlyFolder ? 0555 : 0444) != 0) return 2;
      engine::Log log;
      engine::Prefs prefs(SqlitePrefsStorage::Open(path_, log, FixedStamp), &log);
      prefs.SetInt("coins", 99);
      prefs.Save();
      // The new number and the old text together show that the file was read first and that later
      // writes went to memory.
      const bool ok = prefs.GetInt("coins") == 99 && prefs.GetString("company") == "Blue Line" &&
                      log.Contains("cannot be used now") && log.Contains("the values it holds were read") &&
                      prefs.NotSaving().find(path_) != std::string::npos;
      if (!ok) std::fprintf(stderr, "%s\nnot saving: %s\n", Dump(log).c_str(), prefs.NotSaving().c_str());
      return ok ? 0 : 1;
    });
    // The folder is made writable again so that TearDown can empty it.
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(path_), before);
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_EQ(entry.path().filename(), "prefs.db") << "nothing was made or moved beside it";
  }
}

// Only a regular file is ever taken for a store: a device, a pipe or a folder at the path
// (or as a sidecar of a broken store) is refused and stays exactly where it is.
TEST_F(SqlitePrefsFile, AnythingButARegularFileIsRefusedAndNeverMoved) {
  fs::create_directories(fs::path(path_).parent_path());
  const std::string fifo = dir_ + "/pipe";
  // Opening a pipe for reading waits for a writer, so a store that did not look at the file's type
  // first could hang here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(dir_ + "/folder");
  for (const std::string& path : {fifo, dir_ + "/folder", std::string("/dev/null"), std::string()}) {
    SCOPED_TRACE(path);
    // Taken before the store is opened, to compare with afterwards. symlink_status looks at the
    // path itself and does not follow a link.
    const auto type = fs::symlink_status(path).type();
    engine::Log log;
    engine::Prefs prefs(SqlitePrefsStorage::Open(path, log, FixedStamp), &log);
    EXPECT_TRUE(log.Contains("in memory only")) << Dump(log);
    EXPECT_TRUE(log.Contains(path.empty() ? "has no path" : "is not a regular file")) << Dump(log);
    EXPECT_FALSE(prefs.NotSaving().empty());
    prefs.SetInt("coins", 5);
    EXPECT_EQ(prefs.GetInt("coins"), 5);
    if (!path.empty()) {
      EXPECT_EQ(fs::symlink_status(path).type(), type);
    }
  }
  EXPECT_FALSE(fs::exists("/dev/null.broken-" + std::string(kStamp)));
  // A broken store whose journal is a pipe: neither is moved.
  WriteFile(path_, std::string(3000, '#'));
  ASSERT_EQ(mkfifo((path_ + "-wal").c_str(), 0600), 0);
  auto prefs = Open();
  EXPECT_TRUE(log_.Contains("-wal is not a regular file")) << Dump(log_);
  // The main file could have been moved, but a store and its journal belong together, so both
  // stay.
  EXPECT_EQ(ReadFile(path_), std::string(3000, '#'));
  EXPECT_EQ(fs::symlink_status(path_ + "-wal").type(), fs::file_type::fifo);
  EXPECT_FALSE(fs::exists(Aside()));
}

TEST_F(SqlitePrefsFile, ARowTheGameCouldNotHaveWrittenIsSkippedAndKept) {
  {
    auto prefs = Open();
    prefs.SetInt("coins", 5);
  }
  // Three rows the game would not write, next to a good one. The huge value is 2 to the power of
  // 40, beyond a 32-bit int.
  RunSql(path_, "INSERT INTO prefs VALUES('odd', 9, 'x'), ('huge', 0, 1099511627776), ('wrong', 2, 12)");
  log_.Clear();
  auto prefs = Open();
  EXPECT_EQ(prefs.GetInt("coins"), 5);
  EXPECT_FALSE(prefs.HasKey("odd"));
  EXPECT_FALSE(prefs.HasKey("huge"));
  EXPECT_FALSE(prefs.HasKey("wrong"));
  EXPECT_EQ(log_.Count("ignored the stored value"), 3u) << Dump(log_);
  // Skipped rows are logged below the level of an error, and the store goes on being used where it
  // is.
  EXPECT_EQ(Errors(log_), 0u) << Dump(log_);
  EXPECT_FALSE(fs::exists(Aside()));
}

// Reads exactly one int from fd; false at the end of the stream or after `seconds`.
bool ReadReport(int fd, int& value, int seconds) {
  char* out = reinterpret_cast<char*>(&value);
  std::size_t got = 0;
  // A read may return fewer bytes than asked for, so the parts are gathered until the int is
  // whole.
  while (got < sizeof value) {
    pollfd wait{fd, POLLIN, 0};
    // poll gives 0 when the time is up and -1 on failure. The time starts anew for each part.
    if (poll(&wait, 1, seconds * 1000) <= 0) return false;
    const ssize_t n = read(fd, out + got, sizeof value - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// The child stores "w<i>" = i and "last" = i, then reports i: every reported write has
// returned. It is killed mid-storm; the next run must find every reported write.
TEST_F(SqlitePrefsFile, AKilledRunLosesNoWriteThatReturned) {
  // The rounds share one store. Each begins after the last write of the one before, so keys are
  // not reused and the checks cover new writes only.
  int next = 0;
  for (const int reports : {1500, 4000, 7000}) {
    SCOPED_TRACE("round killed after " + std::to_string(reports) + " reports");
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      engine::Log log;
      engine::Prefs prefs(SqlitePrefsStorage::Open(path_, log, FixedStamp), &log);
      // The statuses 3, 4 and 5 tell a bad start, a logged problem and a failed report apart.
      // _exit keeps the child from running on into the rest of the test.
      if (!log.Lines().empty()) _exit(3);
      for (int i = next;; ++i) {
        prefs.SetInt("w" + std::to_string(i), i);
        prefs.SetInt("last", i);
        if (!log.Lines().empty()) _exit(4);
        // The report follows both writes, so a number in the pipe proves that they returned. A
        // full pipe blocks the child, which keeps it from running far ahead.
        if (write(pipeFds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(5);
      }
    }
    // As long as the parent held this end open, the pipe would never report its end after the
    // child's death.
    close(pipeFds[1]);
    // One below the round's first number means nothing has been reported yet.
    int reported = next - 1;
    int count = 0;
    for (int value = 0; count < reports && ReadReport(pipeFds[0], value, 20); ++count) reported = value;
    kill(child, SIGKILL);
    // Reports still in the pipe when the child died also stand for writes that returned, so they
    // are read to the end and checked too.
    for (int value = 0; ReadReport(pipeFds[0], value, 20);) reported = value;
    close(pipeFds[0]);
    int status = 0;
    // The child is reaped before the store is reopened. Its status must show the kill, as a child
    // that stopped by itself would prove nothing.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended on its own, exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    ASSERT_EQ(count, reports);

    log_.Clear();
    auto prefs = Open();
    EXPECT_TRUE(log_.Lines().empty()) << Dump(log_);
    int missing = 0;
    int firstMissing = -1;
    for (int i = next; i <= reported; ++i) {
      // The default of -1 can never equal i, which starts at 0, so a missing key counts as lost.
      if (prefs.GetInt("w" + std::to_string(i), -1) == i) continue;
      if (missing++ == 0) firstMissing = i;
    }
    EXPECT_EQ(missing, 0) << "first lost write: w" << firstMissing;
    const int last = prefs.GetInt("last", -1);
    EXPECT_GE(last, reported);
    EXPECT_LE(last, reported + 1);  // at most the one write that had not been reported yet
    // The child may have died between its two writes, leaving "w<last + 1>" stored without "last";
    // the next round simply writes that key again.
    next = last + 1;
  }
}

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // The old value is copied, because setenv may invalidate the pointer getenv returned.
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  // A copy would put the old value back a second time, perhaps after another scope had changed it.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  // Not copied, so the name must outlive the object; the callers pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultPrefsPath, FollowsTheDataFolderRules) {
  // nullopt means that the variable is unset. An absolute XDG_DATA_HOME wins, a relative one is
  // passed over for the home folder, and with neither variable set the file goes into the working
  // directory under another name.
  struct Case {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;
  };
  const Case cases[] = {
      {"/data", "/home/p", "/data/busline/prefs.db"},
      {std::nullopt, "/home/p", "/home/p/.local/share/busline/prefs.db"},
      {"", "/home/p", "/home/p/.local/share/busline/prefs.db"},
      {"relative/data", "/home/p", "/home/p/.local/share/busline/prefs.db"},
      {std::nullopt, std::nullopt, "./busline-prefs.db"},
      {"", "", "./busline-prefs.db"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // Both variables are restored at the end of each pass, so one case cannot leak into the next.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DefaultPrefsPath("busline"), c.expected);
  }
}

}  // namespace
}  // namespace backends
