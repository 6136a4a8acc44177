// How every Unix front end reports a failure: one line on stderr, "program: message".
#pragma once

namespace unixfront {

// Writes "program: message" and a newline to stderr and returns 1. A control character in
// the message (it may quote a value from the command line or the environment) is written as
// an escape, \n or \x1b, so that the message stays one line.
int Fail(const char* program, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace unixfront
