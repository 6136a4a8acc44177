// Every program of the package answers -version, with one dash or two, by its name and the
// project's version on stdout and exit code 0, before it looks for a display or a file.
#include "tests/unix/process_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Version, EachProgramPrintsItsNameAndTheVersion) {
  struct Program {
    const char* path;
    const char* name;
  };
  const Program programs[] = {
      {QUORLIN_HACK, "quorlin1"},
      {QUORLIN_SNAPSHOT, "quorlin1-snapshot"},
      {QUORLIN_WAYLAND, "quorlin1-wayland"},
  };
  for (const Program& program : programs) {
    for (const char* option : {"-version", "--version"}) {
      SCOPED_TRACE(std::string(program.name) + " " + option);
      // No display of any kind: the answer needs none.
      unixtest::RunResult run =
          unixtest::RunToEnd(program.path, {option}, {"DISPLAY=", "WAYLAND_DISPLAY=quorlin1-none"});
      ASSERT_TRUE(run.end.exited);
      EXPECT_EQ(run.end.code, 0);
      EXPECT_EQ(run.out, std::string(program.name) + " " + QUORLIN_EXPECTED_VERSION + "\n");
      EXPECT_EQ(run.err, "");
    }
  }
}

}  // namespace
