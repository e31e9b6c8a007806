#pragma once
#include <string>
#include <vector>

namespace packages {

// The system clipboard, as the window's backend provides it.
class Clipboard {
public:
  virtual ~Clipboard() = default;
  // Puts the text on the clipboard; false when it could not.
  virtual bool SetText(const std::string& text) = 0;
};

// The clipboard of a run without a window: keeps what was copied, for tests and scenarios.
class RecordingClipboard final : public Clipboard {
public:
  bool SetText(const std::string& text) override {
    texts_.push_back(text);
    return true;
  }
  const std::vector<std::string>& Texts() const { return texts_; }

private:
  std::vector<std::string> texts_;
};

}  // namespace packages
