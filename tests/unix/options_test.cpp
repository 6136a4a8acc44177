// The option parser on a small table of its own, with the animation's rows that every front
// end lists and kinds of options and operands theirs have not (the refusals of the front
// ends' tables are in refusals_test.cpp).
#include "unix/frame_options.h"
#include "unix/options.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Deriving from AnimationOptions lets the shared rows fill the base's fields while this table's
// own rows point at the members below.
struct Values : unixfront::AnimationOptions {
  const char* name;
  double degrees;
  const char* file;
};

// The names matter to the tests of abbreviations: "-d" fits both -delay and -degrees, while "-del"
// and "-deg" each fit one. A new row can make a prefix used below ambiguous.
constexpr unixfront::OptionRow<Values> kTable[] = {
    unixfront::DelayOption<Values>(),
    unixfront::StepOption<Values>(),
    unixfront::AngleOption<Values>(),
    unixfront::FpsOption<Values>(),
    unixfront::TextOption("-name", &Values::name, "a name"),
    unixfront::DegreesOption("-degrees", &Values::degrees, 0, 90, 45, "some degrees"),
    unixfront::HelpOption<Values>(),
};

// Moving a Parsed keeps the text values valid, as the vector's strings stay where they are. A
// copy's values would still point into the original's words.
struct Parsed {
  int result;
  Values values;
  std::string error;
  std::vector<std::string> words;  // the command line, which the text values point into
};

Parsed Parse(std::vector<std::string> args, bool takesFile) {
  Parsed parsed{};
  parsed.words = std::move(args);
  // Must come before the pointers are taken: inserting moves the strings, and a short string keeps
  // its characters inside the object.
  parsed.words.insert(parsed.words.begin(), "program");
  std::vector<char*> argv;
  for (std::string& a : parsed.words) argv.push_back(a.data());
  char error[256] = "";
  // Left empty, the operand makes a bare word an error, which the "file" case below relies on.
  unixfront::Operand<Values> file = {};
  if (takesFile) file = {&Values::file, "one file only"};
  parsed.result = unixfront::ParseOptions(kTable, file, static_cast<int>(argv.size()), argv.data(),
                                          &parsed.values, error, sizeof error);
  parsed.error = error;
  return parsed;
}

TEST(OptionParser, ValuesPrefixesAndOperandsLandInTheirFields) {
  // Mixes two dashes, shortened names, a value with a space and an option after the operand. The 0
  // for "-del" is a value to accept, not a missing one.
  Parsed parsed = Parse({"--step", "7", "-del", "0", "-f", "-n", "x y", "-deg", "12.5", "-an",
                         "355", "out.png", "-h"},
                        true);
  ASSERT_EQ(parsed.result, 0) << parsed.error;
  EXPECT_EQ(parsed.values.rotationStep, 7);
  EXPECT_EQ(parsed.values.delay, 0);
  EXPECT_TRUE(parsed.values.fps);
  EXPECT_STREQ(parsed.values.name, "x y");
  EXPECT_EQ(parsed.values.degrees, 12.5);
  EXPECT_EQ(parsed.values.firstAnimationAngle, 355);
  EXPECT_STREQ(parsed.values.file, "out.png");
  EXPECT_TRUE(parsed.values.help);
}

TEST(OptionParser, RefusalsAreOneLineNamingTheWord) {
  struct Case {
    std::vector<std::string> args;
    bool takesFile;
    const char* error;
  };
  // 91 lies just past the upper bound. "nan" compares false with both bounds, so a check for too
  // small or too large alone would let it through.
  const Case cases[] = {
      {{"-degrees", "91"}, false, "-degrees must be a number of degrees from 0 to 90"},
      {{"-degrees", "nan"}, false, "-degrees must be"},
      {{"-name"}, false, "-name needs a value"},
      {{"-d", "1"}, false, "ambiguous option \"-d\": it may be any of -delay -degrees"},
      {{"file"}, false, "unknown option \"file\""},
      {{"a.png", "b.png"}, true, "one file only, not also \"b.png\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    Parsed parsed = Parse(c.args, c.takesFile);
    EXPECT_EQ(parsed.result, 1);
    // Looks for a part of the message, so a case may give just its beginning, as the "nan" one
    // does.
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
  }
}

}  // namespace
