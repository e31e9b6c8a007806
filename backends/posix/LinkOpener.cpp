#include "backends/posix/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace backends {

namespace {
// Openers finish on their own; reap the ones that have, without waiting for the rest.
void ReapFinished(std::vector<pid_t>& children) {
  std::erase_if(children, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}
}  // namespace

bool OpenWithDesktop(const std::string& url) {
  static std::vector<pid_t> children;
  ReapFinished(children);
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  children.push_back(pid);
  return true;
}

}  // namespace backends
