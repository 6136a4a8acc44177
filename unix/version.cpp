#include "unix/version.h"

#include <cstdio>

// Given by the build from the project's version (CMakeLists.txt), the one place it is written.
#ifndef QUORLIN_VERSION
#error "QUORLIN_VERSION must be defined by the build"
#endif

namespace unixfront {

void PrintVersion(const char* program) { std::printf("%s %s\n", program, QUORLIN_VERSION); }

}  // namespace unixfront
