// How every Unix front end reports a failure: one line on stderr, "program: message".
#pragma once

#include <cstddef>

namespace unixfront {

// Writes "program: message" and a newline to stderr and returns 1. A control character in
// the message (it may quote a value from the command line or the environment) is written as
// an escape, \n or \x1b, so that the message stays one line.
int Fail(const char* program, const char* format, ...) __attribute__((format(printf, 2, 3)));

// From now on an allocation that fails (operator new finding no memory, in the program's code
// or in a library's C++) ends the program with "program: out of memory" and code 1, instead
// of an uncaught std::bad_alloc and an abort. `program` must last as long as the program.
void FailWhenMemoryRunsOut(const char* program);

// A value to quote in a message, kept short enough that the line always has room for the
// reason after it: a path may be 4095 bytes long, and the message would otherwise be cut
// inside it.
constexpr size_t kShownHead = 100;   // bytes kept from the start of a long value
constexpr size_t kShownTail = 100;   // and from its end, the file's own name say
constexpr char kShownCut[] = "...";  // where the middle was left out

struct ShownText {
  char text[kShownHead + sizeof kShownCut - 1 + kShownTail + 1];
};

// `value` as it is when it fits, else its start, "..." and its end; a character of several
// bytes (UTF-8) is kept whole or left out. Used inside the call that prints it:
//   Fail(program, "cannot write \"%s\": %s", Shown(path).text, reason)
ShownText Shown(const char* value);

}  // namespace unixfront
