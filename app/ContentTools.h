#pragma once
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace app {

// Every loadable class with its scene-data fields and operations, as Markdown: the reference
// content authors write scenes against.
void PrintTypeReference(std::ostream& out);

// Builds each named scene (default: every scene of the game) from the content directory and
// prints every load error; then starts each scene as play does (a level scene once for every
// level and mode) and runs a few seconds of it, printing every warning and error logged.
// Checking the whole game (no names given), it also lists every registered component class
// that no scene places, unless the class is made by code alone (TypeBuilder::EngineOnly).
// 0 when all built and started cleanly and every class is placed, 1 otherwise.
int CheckContent(const std::string& contentDir, const std::vector<std::string>& scenes, std::ostream& out);

// The registered classes, not made by code alone, that are missing from `used`, by name.
std::vector<std::string> UnusedTypes(const std::set<std::string>& used);

}  // namespace app
