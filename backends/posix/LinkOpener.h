#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace backends {

// Hands web links to the desktop's opener (xdg-open). The link is one argument of the opener's
// own argument list; no shell is involved, so nothing in a link is ever read as a command.
// Every opener started is waited for on a thread of its own, so none is left behind as a
// zombie however long it runs; one that ends badly is remembered for the game's log.
class LinkOpener {
public:
  explicit LinkOpener(std::string program = "xdg-open");

  // False when the link is not an http or https link, or the opener could not be started.
  bool Open(const std::string& url);

  struct Failure {
    std::string url;
    std::string reason;  // "exited with status 4", "killed by signal 9"
  };
  // Openers that have ended badly since the last call (the game asks every frame).
  std::vector<Failure> TakeFailures();
  // Openers started and not yet ended.
  std::size_t Running() const;

private:
  struct Shared;
  std::string program_;
  std::shared_ptr<Shared> shared_;  // outlives the opener while a waiter still runs
};

}  // namespace backends
