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

struct Values : unixfront::AnimationOptions {
  const char* name;
  double degrees;
  const char* file;
};

constexpr unixfront::OptionRow<Values> kTable[] = {
    unixfront::DelayOption<Values>(),
    unixfront::StepOption<Values>(),
    unixfront::AngleOption<Values>(),
    unixfront::FpsOption<Values>(),
    unixfront::TextOption("-name", &Values::name, "a name"),
    unixfront::DegreesOption("-degrees", &Values::degrees, 0, 90, 45, "some degrees"),
    unixfront::HelpOption<Values>(),
};

struct Parsed {
  int result;
  Values values;
  std::string error;
  std::vector<std::string> words;  // the command line, which the text values point into
};

Parsed Parse(std::vector<std::string> args, bool takesFile) {
  Parsed parsed{};
  parsed.words = std::move(args);
  parsed.words.insert(parsed.words.begin(), "program");
  std::vector<char*> argv;
  for (std::string& a : parsed.words) argv.push_back(a.data());
  char error[256] = "";
  unixfront::Operand<Values> file = {};
  if (takesFile) file = {&Values::file, "one file only"};
  parsed.result = unixfront::ParseOptions(kTable, file, static_cast<int>(argv.size()), argv.data(),
                                          &parsed.values, error, sizeof error);
  parsed.error = error;
  return parsed;
}

TEST(OptionParser, ValuesPrefixesAndOperandsLandInTheirFields) {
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
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
  }
}

// Every front end spells a number alike, fractions only where degrees are asked for; what
// strtol and strtod would also take (a sign, blanks, hex, exponents, inf) is refused.
TEST(OptionParser, NumbersAreSpelledOneWay) {
  struct Case {
    const char* text;
    bool whole;    // taken as a whole number in [-100, 100]
    bool degrees;  // taken as degrees in [-100, 100]
  };
  const Case cases[] = {
      {"12", true, true},     {"-3", true, true},      {"0", true, true},     {"-0", true, true},
      {"007", true, true},    {"2.5", false, true},    {".5", false, true},   {"5.", false, true},
      {"+5", false, false},   {" 5", false, false},    {"5 ", false, false},  {"\t5", false, false},
      {"0x10", false, false}, {"1e2", false, false},   {"1E1", false, false}, {"inf", false, false},
      {"nan", false, false},  {"", false, false},      {"-", false, false},   {".", false, false},
      {"-.", false, false},   {"1.2.3", false, false}, {"--5", false, false}, {"5-", false, false},
      {"101", false, false},  {"-101", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    long whole = 0;
    double degrees = 0;
    EXPECT_EQ(unixfront::ParseWholeNumber(c.text, -100, 100, &whole), c.whole);
    EXPECT_EQ(unixfront::ParseDegrees(c.text, -100, 100, &degrees), c.degrees);
  }
}

}  // namespace
