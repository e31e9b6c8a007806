// A Runtime is one process of the game: a second one on the same store file is a restart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/GameRuntime.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"

namespace fs = std::filesystem;

namespace {

// Owns a fresh directory for one test and deletes it with its contents on destruction. Declare it
// before a runtime that uses it: locals are destroyed in reverse order, so the runtime goes first.
// Do not copy it, since each copy would remove the same directory.
class TempDir {
public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "busline-runtime-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer rather than a
    // literal.
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  fs::path operator/(const char* name) const { return path_ / name; }
  const fs::path& path() const { return path_; }

private:
  fs::path path_;
};

app::GameOptions Options(const fs::path& prefs) {
  app::GameOptions o;
  o.prefsPath = prefs.string();
  const char* src = std::getenv("BUSLINE_SOURCE_DIR");
  // Without the variable this becomes "./content", which is found only when the test runs from the
  // directory that holds it.
  o.contentDir = std::string(src ? src : ".") + "/content";
  o.openLinks = false;
  o.echoLog = false;
  o.seed = 3;
  return o;
}

}  // namespace

// These are the desktop store's promises through a file; the browser build keeps progress in
// the page's storage, which node does not have.
constexpr bool kStoreIsAFile =
#ifdef __EMSCRIPTEN__
    false;
#else
    true;
#endif

TEST(Runtime, ASecondRuntimeOnTheSameStoreIsARestart) {
  if (!kStoreIsAFile) GTEST_SKIP() << "the browser build has no store file";
  TempDir dir;
  {
    // The inner block destroys this runtime before the second one opens the file. No save is
    // requested, so the values must have reached the file by the end of the block.
    auto run = app::MakeGameRuntime(Options(dir / "prefs.db"));
    run->GetPrefs().SetInt(game::keys::coins, 5000);
    run->GetPrefs().SetString(game::keys::CompanyName, "Blue Line");
    run->GetPrefs().SetFloat(game::keys::Rewardscore, 3.0f);
    // These two are set to nonzero values so that the zeros expected after the restart show a real
    // reset.
    game::Shared(*run).MainMenu.LevelNumber = 7;
    game::Shared(*run).store.carNumber = 3;
  }
  auto restarted = app::MakeGameRuntime(Options(dir / "prefs.db"));
  EXPECT_EQ(restarted->GetPrefs().GetInt(game::keys::coins), 5000);
  EXPECT_EQ(restarted->GetPrefs().GetString(game::keys::CompanyName), "Blue Line");
  EXPECT_FLOAT_EQ(restarted->GetPrefs().GetFloat(game::keys::Rewardscore), 3.0f);
  EXPECT_EQ(game::Shared(*restarted).MainMenu.LevelNumber, 0) << "shared state starts over in every process";
  EXPECT_EQ(game::Shared(*restarted).store.carNumber, 0);
  // The first runtime never touched this flag, so the check covers a starting value that is not
  // simply zero.
  EXPECT_TRUE(game::Shared(*restarted).AudioSystem.carsound);
  EXPECT_EQ(restarted->App().packageId, "com.busline.citybus") << "the package identifier comes from configuration";
}

TEST(Runtime, ACorruptStoreIsKeptAsideAndTheGameStarts) {
  if (!kStoreIsAFile) GTEST_SKIP() << "the browser build has no store file";
  TempDir dir;
  {
    // The block closes the stream, which flushes the junk to disk before the runtime opens the
    // file.
    std::ofstream junk(dir / "prefs.db", std::ios::binary);
    junk << "this is not a preference store, but somebody's bytes";
  }
  auto run = app::MakeGameRuntime(Options(dir / "prefs.db"));
  EXPECT_EQ(run->GetPrefs().GetInt(game::keys::coins), 0);
  // Writing and reading back shows that preferences still work after the bad file was set aside.
  run->GetPrefs().SetInt(game::keys::coins, 10);
  EXPECT_EQ(run->GetPrefs().GetInt(game::keys::coins), 10);

  int kept = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    // Only the start of the kept file's name is fixed, so the directory is searched by prefix. A
    // new "prefs.db" gives npos here and is skipped.
    if (entry.path().filename().string().find("prefs.db.broken-") != 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, "this is not a preference store, but somebody's bytes");
    ++kept;
  }
  EXPECT_EQ(kept, 1);
  EXPECT_TRUE(run->GetLog().Contains("prefs.db.broken-")) << "the move is reported";
  run->Frame(1.0f / 60);
}
