// The one-line failure, in process: what reaches stderr, and values shortened in the middle so
// that the reason after them is never cut.
#include "unix/fail.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// What Fail writes to stderr, caught in a temporary file.
template <typename... Values>
std::string FailLine(const char* format, Values... values) {
  // Flushed before the swap so that text buffered earlier does not land in the file, and again
  // before the swap back so that Fail's text does not miss it.
  std::fflush(stderr);
  FILE* caught = std::tmpfile();
  // Keeps the real stderr open while its descriptor points to the file; without it there would be
  // nothing to restore.
  int saved = dup(STDERR_FILENO);
  dup2(fileno(caught), STDERR_FILENO);
  int code = unixfront::Fail("prog", format, values...);
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  EXPECT_EQ(code, 1);
  std::string line;
  // The duplicated descriptor shares its offset with the file, so after the writing it stands at
  // the end.
  std::rewind(caught);
  for (int c; (c = std::fgetc(caught)) != EOF;) line += static_cast<char>(c);
  std::fclose(caught);
  return line;
}

// The limit of 203 bytes is 100 from each end plus three dots, so a value of 204 is the first that
// shortening makes shorter. In the Japanese value of 300 bytes, byte 100 falls inside the 34th
// character, so 33 whole ones (99 bytes) stay at each end.
TEST(FailTest, ValuesAreShownWholeUpToTheirLimitAndShortenedInTheMiddleBeyond) {
  const std::string start(100, 's');
  const std::string end(100, 'e');
  // "あ" is three bytes in UTF-8: 34 of them do not end at byte 100, nor start at length - 100.
  std::string japanese;
  for (int i = 0; i < 100; ++i) japanese += "あ";
  std::string japaneseHead;
  for (int i = 0; i < 33; ++i) japaneseHead += "あ";
  struct Case {
    const char* label;
    std::string value;
    std::string shown;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"short", "frame.png", "frame.png"},
      {"203 bytes, the longest shown whole", std::string(203, 'a'), std::string(203, 'a')},
      {"204 bytes", start + "mmmm" + end, start + "..." + end},
      {"a path of 4095 bytes", start + std::string(3895, '/') + end, start + "..." + end},
      {"characters of several bytes kept whole", japanese, japaneseHead + "..." + japaneseHead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(unixfront::Shown(c.value.c_str()).text, c.shown);
  }
}

TEST(FailTest, TheLineKeepsItsReasonAfterTheLongestPath) {
  // With its slash the path has 4095 bytes; the slash and 99 letters remain at the front, 100
  // letters at the back.
  const std::string path = "/" + std::string(4094, 'p');
  std::string line = FailLine("cannot write \"%s\": %s", unixfront::Shown(path.c_str()).text,
                              "No space left on device");
  EXPECT_EQ(line, "prog: cannot write \"" + path.substr(0, 100) + "..." +
                      path.substr(path.size() - 100) + "\": No space left on device\n");
}

// The values go to Fail without passing through Shown, so the escaping checked here is that of
// Fail's own output. Newline, tab and return have short escapes, 0x1b and 0x7f are written in hex,
// and the bytes of ü pass unchanged.
TEST(FailTest, ControlCharactersAreEscapedOntoOneLine) {
  struct Case {
    const char* value;
    const char* line;
  };
  const Case cases[] = {
      {"a\nb", "prog: bad \"a\\nb\"\n"},
      {"tab\there", "prog: bad \"tab\\there\"\n"},
      {"cr\r", "prog: bad \"cr\\r\"\n"},
      {"\x1b[31mred", "prog: bad \"\\x1b[31mred\"\n"},
      {"del\x7f", "prog: bad \"del\\x7f\"\n"},
      {"plain ascii and ü", "prog: bad \"plain ascii and ü\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FailLine("bad \"%s\"", c.value), c.line);
  }
}

// An allocation no machine can give, asked through operator new as the program's code (or a
// library's C++) asks: one line and code 1, not an uncaught std::bad_alloc. AddressSanitizer's
// own operator new reports such a size itself, before any handler is asked.
TEST(FailTest, AnAllocationThatFailsEndsWithOneLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's operator new reports the size itself";
#else
  EXPECT_EXIT(
      {
        unixfront::FailWhenMemoryRunsOut("prog");
        volatile size_t size = size_t{1} << 60;
        // Kept where the compiler cannot see it unused, so the allocation is not left out.
        [[maybe_unused]] static char* volatile never = nullptr;
        never = new char[size];
      },
      testing::ExitedWithCode(1), "^prog: out of memory\n$");
#endif
}

}  // namespace
