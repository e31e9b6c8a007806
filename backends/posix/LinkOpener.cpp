#include "backends/posix/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/platform/Links.h"

extern char** environ;

namespace backends {

struct LinkOpener::Shared {
  mutable std::mutex mutex;
  std::vector<Failure> failures;
  std::size_t running = 0;
  std::vector<std::pair<pid_t, std::string>> unwatched;  // no thread could be started for them
};

namespace {
// How an opener ended, or empty when it succeeded.
std::string FailureReason(int status) {
  if (WIFEXITED(status))
    return WEXITSTATUS(status) == 0 ? std::string{} : "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "ended with status " + std::to_string(status);
}
}  // namespace

LinkOpener::LinkOpener(std::string program) : program_(std::move(program)), shared_(std::make_shared<Shared>()) {}

bool LinkOpener::Open(const std::string& url) {
  if (!engine::Links::IsWebLink(url)) return false;
  std::string program = program_;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  {
    std::lock_guard lock(shared_->mutex);
    ++shared_->running;
  }
  // A browser started by the opener can keep it running for as long as the browser is open, so
  // the wait happens off the game's thread.
  try {
    std::thread([shared = shared_, pid, url] {
      int status = 0;
      pid_t done = 0;
      do {
        done = waitpid(pid, &status, 0);
      } while (done < 0 && errno == EINTR);
      std::string reason =
          done < 0 ? std::string("could not be waited for: ") + std::strerror(errno) : FailureReason(status);
      std::lock_guard lock(shared->mutex);
      --shared->running;
      if (!reason.empty()) shared->failures.push_back({url, std::move(reason)});
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the game's next looks reap it instead.
    std::lock_guard lock(shared_->mutex);
    shared_->unwatched.emplace_back(pid, url);
  }
  return true;
}

std::vector<LinkOpener::Failure> LinkOpener::TakeFailures() {
  std::lock_guard lock(shared_->mutex);
  std::erase_if(shared_->unwatched, [&](const std::pair<pid_t, std::string>& child) {
    int status = 0;
    const pid_t done = waitpid(child.first, &status, WNOHANG);
    if (done == 0) return false;
    --shared_->running;
    std::string reason = done < 0 ? std::string("could not be waited for") : FailureReason(status);
    if (!reason.empty()) shared_->failures.push_back({child.second, std::move(reason)});
    return true;
  });
  return std::exchange(shared_->failures, {});
}

std::size_t LinkOpener::Running() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->running;
}

}  // namespace backends
