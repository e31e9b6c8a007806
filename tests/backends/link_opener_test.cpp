#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "backends/posix/LinkOpener.h"

namespace backends {
namespace {

namespace fs = std::filesystem;

// A stand-in opener: a script that writes its argument count and arguments, then exits
// with the status it is given.
struct FakeOpener {
  explicit FakeOpener(int status) {
    dir = fs::temp_directory_path() / ("busline-opener-" + std::to_string(getpid()) + "-" + std::to_string(status));
    fs::create_directories(dir);
    script = dir / "opener";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << (dir / "args").string() << "'\nexit "
                          << status << "\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  ~FakeOpener() { fs::remove_all(dir); }
  std::string Args() const {
    std::stringstream s;
    s << std::ifstream(dir / "args").rdbuf();
    return s.str();
  }
  fs::path dir, script;
};

// Waits (at most a few seconds) until every opener has ended.
void WaitForOpeners(const LinkOpener& opener) {
  for (int i = 0; i < 500 && opener.Running() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(opener.Running(), 0u);
}

TEST(LinkOpener, PassesTheLinkAsOneArgumentAndReapsTheOpener) {
  FakeOpener fake(0);
  LinkOpener opener(fake.script.string());
  const std::string pwned = (fake.dir / "pwned").string();
  const std::string url = "https://example.com/a b?x=1&y=$(touch " + pwned + ");touch " + pwned + "|`id`'\"";
  // A link with a space is no web link; the same text without it goes through as it stands.
  EXPECT_FALSE(opener.Open(url));
  std::string joined = url;
  std::erase(joined, ' ');
  ASSERT_TRUE(opener.Open(joined));
  WaitForOpeners(opener);
  EXPECT_EQ(fake.Args(), "1\n" + joined + "\n");
  EXPECT_FALSE(fs::exists(pwned)) << "nothing in the link ran as a command";
  EXPECT_TRUE(opener.TakeFailures().empty());
  // Every child was waited for: none is left as a zombie.
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(LinkOpener, OpensOnlyWebLinks) {
  FakeOpener fake(0);
  LinkOpener opener(fake.script.string());
  for (const char* url : {"", "file:///etc/passwd", "javascript:alert(1)", "-h", "--help https://x.org", "https://",
                          "ftp://example.com", "https://example.com/\n"})
    EXPECT_FALSE(opener.Open(url)) << url;
  EXPECT_EQ(opener.Running(), 0u);
  EXPECT_FALSE(fs::exists(fake.dir / "args")) << "the opener never started";
  EXPECT_TRUE(opener.Open("HTTP://example.com/"));
  WaitForOpeners(opener);
}

TEST(LinkOpener, ReportsAnOpenerThatFailsOrCannotStart) {
  FakeOpener fake(4);
  LinkOpener opener(fake.script.string());
  ASSERT_TRUE(opener.Open("https://example.com/one"));
  ASSERT_TRUE(opener.Open("https://example.com/two"));
  WaitForOpeners(opener);
  auto failures = opener.TakeFailures();
  ASSERT_EQ(failures.size(), 2u);
  for (const auto& f : failures) EXPECT_EQ(f.reason, "exited with status 4") << f.url;
  EXPECT_TRUE(opener.TakeFailures().empty()) << "each failure is reported once";

  LinkOpener missing((fake.dir / "no-such-opener").string());
  EXPECT_FALSE(missing.Open("https://example.com/"));
  EXPECT_EQ(missing.Running(), 0u);
}

}  // namespace
}  // namespace backends
