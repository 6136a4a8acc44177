// The hack's option table, in process: parsing, prefixes, and the XScreenSaver settings
// file agreeing with the table and with the animation rule (its refusals are in the table of
// tests/unix/refusals_test.cpp).
#include "render/animation.h"
#include "x11/hack_options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using x11::HackOptions;

// The text options in `options` are pointers into the strings of `words`, so a Parsed has to
// travel with its words. Returning or moving one keeps the pointers good, since a moved vector
// hands over its buffer; a copy's options would still point into the words of the original.
struct Parsed {
  int result;
  HackOptions options;
  std::string error;
  std::vector<std::string> words;  // the command line, which the text options point into
};

// The table's row of an option by its exact name ("-step"); null when it has none.
const x11::HackOption* RowNamed(const char* name) {
  for (const x11::HackOption& row : x11::kHackOptions) {
    // The whole name must match, dashes included: "-st" or "--step" finds nothing here, although
    // the parser takes both.
    if (std::strcmp(row.name, name) == 0) return &row;
  }
  return nullptr;
}

Parsed Parse(std::vector<std::string> args) {
  Parsed parsed;
  parsed.words = std::move(args);
  // The program name goes in before any pointer is taken: inserting moves the strings, and
  // pointers collected earlier would dangle. From here on `words` must not change.
  parsed.words.insert(parsed.words.begin(), "quorlin1");
  std::vector<char*> argv;
  for (std::string& a : parsed.words) argv.push_back(a.data());
  // Starts empty, so that `error` is an empty string when the parser writes no message.
  char error[256] = "";
  parsed.result = x11::ParseHackOptions(static_cast<int>(argv.size()), argv.data(), &parsed.options,
                                        error, sizeof error);
  parsed.error = error;
  return parsed;
}

TEST(HackOptions, DefaultsComeFromTheTable) {
  Parsed parsed = Parse({});
  ASSERT_EQ(parsed.result, 0);
  EXPECT_EQ(parsed.options.delay, 50000);
  EXPECT_EQ(parsed.options.rotationStep, 10);
  EXPECT_EQ(parsed.options.firstAnimationAngle, 0);
  EXPECT_FALSE(parsed.options.fps);
  EXPECT_FALSE(parsed.options.root);
  EXPECT_EQ(parsed.options.windowId, nullptr);
  EXPECT_EQ(parsed.options.geometry, nullptr);
  EXPECT_EQ(parsed.options.display, nullptr);
}

TEST(HackOptions, AcceptedValuesLandInTheirFields) {
  Parsed parsed = Parse({"-step", "50", "-delay", "0", "-fps", "--root", "-window-id", "0x2a",
                         "-geometry", "200x100+5+6", "-angle", "355", "-display", ":9"});
  ASSERT_EQ(parsed.result, 0) << parsed.error;
  EXPECT_EQ(parsed.options.rotationStep, 50);
  EXPECT_EQ(parsed.options.delay, 0);
  EXPECT_TRUE(parsed.options.fps);
  EXPECT_TRUE(parsed.options.root);
  EXPECT_STREQ(parsed.options.windowId, "0x2a");
  EXPECT_STREQ(parsed.options.geometry, "200x100+5+6");
  EXPECT_EQ(parsed.options.firstAnimationAngle, 355);
  EXPECT_STREQ(parsed.options.display, ":9");

  // With the 50 above, this covers both ends of the step's range, 1 to 50; the delay is tried at 0
  // and at 1000000.
  Parsed edges = Parse({"-step", "1", "-delay", "1000000"});
  ASSERT_EQ(edges.result, 0) << edges.error;
  EXPECT_EQ(edges.options.rotationStep, 1);
  EXPECT_EQ(edges.options.delay, 1000000);
}

// A prefix has to be long enough to leave one option: -delay and -display share "-d", so the test
// gives "-del" and "--disp", while "-f", "-r", "-w" and "-g" do with one letter. Prefixes work
// after two dashes as well.
TEST(HackOptions, UniquePrefixesNameTheirOption) {
  Parsed parsed = Parse({"-del", "30000", "-st", "7", "-an", "20", "-f", "-r", "-w", "0x2a", "-g",
                         "10x10", "--disp", ":3"});
  ASSERT_EQ(parsed.result, 0) << parsed.error;
  EXPECT_EQ(parsed.options.delay, 30000);
  EXPECT_EQ(parsed.options.rotationStep, 7);
  EXPECT_EQ(parsed.options.firstAnimationAngle, 20);
  EXPECT_TRUE(parsed.options.fps);
  EXPECT_TRUE(parsed.options.root);
  EXPECT_STREQ(parsed.options.windowId, "0x2a");
  EXPECT_STREQ(parsed.options.geometry, "10x10");
  EXPECT_STREQ(parsed.options.display, ":3");
}

// A leading zero does not mean octal: "010" is 10, while "0x1a" is 1 * 16 + 10 = 26. Accepted ids
// run from 1 to 4294967295, the largest 32-bit value; one more is refused even where unsigned long
// has 64 bits. Signs, leading blanks and trailing letters, which strtoul would let pass, are
// refused too.
TEST(HackOptions, WindowIdsAreDecimalOrHex) {
  struct Case {
    const char* text;
    bool ok;
    unsigned long id;
  };
  const Case cases[] = {
      {"123", true, 123},
      {"0x1a", true, 26},
      {"0X1A", true, 26},
      {"010", true, 10},
      {"4294967295", true, 4294967295ul},
      {"0xffffffff", true, 0xfffffffful},
      {"", false, 0},
      {"0x", false, 0},
      {"0", false, 0},
      {"-5", false, 0},
      {"+5", false, 0},
      {" 5", false, 0},
      {"12a", false, 0},
      {"0x1g", false, 0},
      {"4294967296", false, 0},
      {"0x100000000", false, 0},
      {"99999999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    // No accepted case expects 7, so a parser that reports success without storing the id fails
    // the comparison below.
    unsigned long id = 7;
    EXPECT_EQ(x11::ParseWindowId(c.text, &id), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(id, c.id) << c.text;
    }
  }
}

// The attributes of each element of the settings file, by element name and its arg.
std::map<std::string, std::map<std::string, std::string>> ReadSettingsFile(std::string* name) {
  // A file that cannot be opened reads as empty text: the map comes back empty and `name`
  // untouched, which the checks of the callers catch.
  std::ifstream in(QUORLIN_HACK_XML);
  std::stringstream text;
  text << in.rdbuf();
  std::string xml = text.str();
  std::map<std::string, std::map<std::string, std::string>> elements;
  // Only these four kinds of element are collected. The body runs to the first '>', across line
  // breaks too, so an attribute value must not contain that character.
  std::regex element("<(screensaver|command|number|boolean)\\s([^>]*)>");
  std::regex attribute("([-_a-zA-Z]+)=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), element);
       it != std::sregex_iterator(); ++it) {
    std::map<std::string, std::string> attributes;
    // A named copy, because the iterator below keeps pointing into the string it searches.
    std::string body = (*it)[2];
    for (auto a = std::sregex_iterator(body.begin(), body.end(), attribute);
         a != std::sregex_iterator(); ++a) {
      attributes[(*a)[1]] = (*a)[2];
    }
    std::string kind = (*it)[1];
    if (kind == "screensaver") *name = attributes["name"];
    // An element is keyed by its arg, or by its arg-set when it has no arg: a number with
    // arg="--step %" becomes "number --step %", a boolean with arg-set="--fps" becomes "boolean
    // --fps". With neither, the key is the kind and a blank. Of two elements with the same key the
    // later one stays.
    std::string key =
        kind + " " + (attributes.count("arg") ? attributes["arg"] : attributes["arg-set"]);
    elements[key] = attributes;
  }
  return elements;
}

TEST(SettingsFile, SlidersAgreeWithTheOptionTable) {
  std::string name;
  auto elements = ReadSettingsFile(&name);
  EXPECT_EQ(name, "quorlin1");
  // Presence is asserted before the elements are read, since operator[] on the map would quietly
  // add an empty one.
  ASSERT_TRUE(elements.count("command --root"));
  ASSERT_TRUE(elements.count("boolean --fps"));
  EXPECT_EQ(elements["boolean --fps"]["id"], "showfps");
  ASSERT_NE(RowNamed("-root"), nullptr);
  ASSERT_NE(RowNamed("-fps"), nullptr);
  EXPECT_EQ(RowNamed("-root")->kind, unixfront::OptionKind::Flag);
  EXPECT_EQ(RowNamed("-fps")->kind, unixfront::OptionKind::Flag);

  struct Slider {
    // XScreenSaver puts the slider's value in place of the %.
    const char* arg;
    const char* option;
    bool sameRange;  // the step's range is the program's; the delay slider is a useful part of it
  };
  const Slider sliders[] = {{"--delay %", "-delay", false}, {"--step %", "-step", true}};
  for (const Slider& s : sliders) {
    SCOPED_TRACE(s.arg);
    ASSERT_TRUE(elements.count(std::string("number ") + s.arg));
    auto& slider = elements[std::string("number ") + s.arg];
    const x11::HackOption* option = RowNamed(s.option);
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(slider["type"], "slider");
    EXPECT_EQ(std::stoi(slider["default"]), option->fallback);
    int low = std::stoi(slider["low"]);
    int high = std::stoi(slider["high"]);
    // The slider must lie within the range of the option's row, so that no position of it yields a
    // value the hack refuses, and it must be able to show the default.
    EXPECT_GE(low, option->low);
    EXPECT_LE(high, option->high);
    EXPECT_LE(low, option->fallback);
    EXPECT_GE(high, option->fallback);
    if (s.sameRange) {
      EXPECT_EQ(low, option->low);
      EXPECT_EQ(high, option->high);
    }
  }
  // Written out as numbers, so that a change made alike in the file, the table and the animation
  // rule still fails here.
  EXPECT_EQ(elements["number --step %"]["low"], "1");
  EXPECT_EQ(elements["number --step %"]["high"], "50");
  EXPECT_EQ(elements["number --delay %"]["default"], "50000");
  // The shared animation rule: the step's range and default, one frame every 50 ms.
  EXPECT_EQ(elements["number --step %"]["low"], std::to_string(animation::kMinStep));
  EXPECT_EQ(elements["number --step %"]["high"], std::to_string(animation::kMaxStep));
  EXPECT_EQ(elements["number --step %"]["default"], std::to_string(animation::kDefaultStep));
  // The rule counts in milliseconds and the option in microseconds: 50 * 1000 = 50000.
  EXPECT_EQ(elements["number --delay %"]["default"],
            std::to_string(animation::kFrameIntervalMs * 1000));
}

// XScreenSaver's own settings files write every option with two dashes, and
// xscreensaver-settings writes them so into ~/.xscreensaver; the hack takes both forms alike.
TEST(SettingsFile, WritesEveryOptionWithTwoDashesAsTheStockFilesDo) {
  std::string name;
  auto elements = ReadSettingsFile(&name);
  ASSERT_FALSE(elements.empty());
  for (const auto& element : elements) {
    if (element.first.rfind("screensaver", 0) == 0) continue;
    SCOPED_TRACE(element.first);
    // The part of the key after its first blank: "number --step %" gives "--step %".
    std::string arg = element.first.substr(element.first.find(' ') + 1);
    EXPECT_EQ(arg.rfind("--", 0), 0u);
    EXPECT_NE(arg[2], '-');
  }
}

// XScreenSaver's own settings files are UTF-8 and say so; xscreensaver-settings reads the
// labels and the description in the encoding the file declares.
TEST(SettingsFile, DeclaresUtf8AndIsUtf8) {
  std::ifstream in(QUORLIN_HACK_XML, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string xml = text.str();
  EXPECT_EQ(xml.substr(0, xml.find('\n')), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  // Each lead byte followed by as many continuation bytes as it announces.
  for (size_t at = 0; at < xml.size();) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and spoil the
    // comparisons below.
    unsigned char lead = static_cast<unsigned char>(xml[at]);
    // The top bits of the lead byte tell the length: 0xC3 >> 5 is 6, so one byte follows; 0xE2 >>
    // 4 is 14, so two follow. Whatever is left counts as three, including bytes that cannot lead,
    // which the next line rejects.
    size_t follow = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : 3;
    // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin overlong forms, and
    // leads above 0xF4 lie beyond U+10FFFF.
    ASSERT_TRUE(lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4)) << "byte " << at;
    for (size_t i = 1; i <= follow; ++i) {
      // A sequence cut off by the end of the file fails here instead of being read past the end.
      ASSERT_LT(at + i, xml.size()) << "byte " << at;
      ASSERT_EQ(static_cast<unsigned char>(xml[at + i]) >> 6, 2) << "byte " << at + i;
    }
    at += follow + 1;
  }
}

TEST(HackOptions, OneDashAndTwoDashesGiveTheSameOptions) {
  struct Case {
    std::vector<std::string> one;
    std::vector<std::string> two;
  };
  const Case cases[] = {
      {{"-root"}, {"--root"}},
      {{"-delay", "30000"}, {"--delay", "30000"}},
      {{"-step", "5"}, {"--step", "5"}},
      {{"-fps"}, {"--fps"}},
      {{"-angle", "90"}, {"--angle", "90"}},
      {{"-root", "-delay", "0", "-step", "50", "-fps"},
       {"--root", "--delay", "0", "--step", "50", "--fps"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.two[0]);
    Parsed one = Parse(c.one);
    Parsed two = Parse(c.two);
    ASSERT_EQ(one.result, 0) << one.error;
    ASSERT_EQ(two.result, 0) << two.error;
    EXPECT_EQ(two.options.root, one.options.root);
    EXPECT_EQ(two.options.delay, one.options.delay);
    EXPECT_EQ(two.options.rotationStep, one.options.rotationStep);
    EXPECT_EQ(two.options.fps, one.options.fps);
    EXPECT_EQ(two.options.firstAnimationAngle, one.options.firstAnimationAngle);
  }
  // Two dashes are the limit: a third is not skipped, and the parser answers 1 where accepted
  // command lines give 0.
  Parsed refused = Parse({"---step", "5"});
  EXPECT_EQ(refused.result, 1);
}

}  // namespace
