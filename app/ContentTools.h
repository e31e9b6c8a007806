#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace app {

// Every loadable class with its scene-data fields and operations, as Markdown: the reference
// content authors write scenes against.
void PrintTypeReference(std::ostream& out);

// Builds each named scene (default: every scene of the game) from the content directory and
// prints every load error. 0 when all built cleanly, 1 otherwise.
int CheckContent(const std::string& contentDir, const std::vector<std::string>& scenes, std::ostream& out);

}  // namespace app
