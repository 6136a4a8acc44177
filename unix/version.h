// The version every Unix program answers -version with: the project's own, which is the
// package's.
#pragma once

namespace unixfront {

// "program version" and a newline on stdout.
void PrintVersion(const char* program);

}  // namespace unixfront
