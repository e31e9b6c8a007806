#pragma once
// Numbers of the command line, read strictly: decimal digits only, within the option's range.
#include <string>
#include <string_view>

namespace app {

// A whole number from low to high ("12"; not "12.0", "0x10", "+3", "1e3"). False with the
// reason, naming the option, otherwise.
bool ParseWholeOption(std::string_view option, std::string_view text, long long low, long long high, long long& out,
                      std::string& why);
// A decimal number from low to high ("2.5", "10"; not "nan", "inf", "0x10", "1e300").
bool ParseNumberOption(std::string_view option, std::string_view text, double low, double high, double& out,
                       std::string& why);

// A store path given on the command line: not empty, and a regular file when it exists (a
// device or a pipe is never taken for a store). False with the reason otherwise.
bool CheckPrefsPath(std::string_view path, std::string& why);

}  // namespace app
