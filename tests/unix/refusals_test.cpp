// One table of the refusals of the front ends' command lines, run in process against the
// hack's table and the Wayland client's: each refused word is one line naming it, and the
// parse fails. Each program's own test keeps one refusal on the running program (one line,
// exit code 1, no window).
#include "wayland/client_options.h"
#include "x11/hack_options.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

enum Fronts { kHack = 1, kClient = 2, kBoth = kHack | kClient };

struct Refusal {
  std::vector<std::string> args;
  const char* mentions;
  int fronts;  // whose tables refuse it
};

const Refusal kRefusals[] = {
    {{"-step", "0"}, "-step must be a whole number from 1 to 50, not \"0\"", kBoth},
    {{"-step", "51"}, "-step must be a whole number from 1 to 50, not \"51\"", kBoth},
    {{"-step", "-3"}, "-step must be a whole number from 1 to 50, not \"-3\"", kBoth},
    {{"-step", "ten"}, "-step must be a whole number from 1 to 50, not \"ten\"", kBoth},
    {{"-step", "1.5"}, "not \"1.5\"", kBoth},
    {{"-step", " 5"}, "not \" 5\"", kBoth},
    {{"-step", ""}, "-step must be", kBoth},
    {{"-step", "99999999999999999999"}, "-step must be", kBoth},
    {{"-delay", "-1"}, "-delay must be a whole number from 0 to 1000000", kBoth},
    {{"-delay", "1000001"}, "-delay must be a whole number", kBoth},
    {{"-delay", "50ms"}, "-delay must be", kBoth},
    {{"-delay", "fast"}, "-delay must be a whole number", kBoth},
    {{"-delay", "5\n0"}, "-delay must be", kBoth},
    {{"-angle", "356"}, "-angle must be a whole number from 0 to 355", kBoth},
    {{"-step"}, "-step needs a value", kBoth},
    {{"-window-id"}, "-window-id needs a value", kHack},
    {{"-bogus"}, "unknown option \"-bogus\" (try -help)", kBoth},
    {{"-spin", "3"}, "unknown option \"-spin\"", kBoth},
    {{"step", "5"}, "unknown option \"step\"", kBoth},
    {{"-"}, "unknown option \"-\"", kBoth},
    {{"--"}, "unknown option \"--\"", kBoth},
    {{"-delays", "5"}, "unknown option \"-delays\"", kBoth},
    {{"-step5"}, "unknown option \"-step5\"", kBoth},
    // The hack's own options are none of the client's.
    {{"-root"}, "unknown option \"-root\"", kClient},
    // -delay and -display: a prefix of both is neither; the client has no -display.
    {{"-d", "5"}, "ambiguous option \"-d\": it may be any of -delay -display", kHack},
    {{"--d", "5"}, "ambiguous option \"--d\"", kHack},
};

struct Parse {
  int result = 0;
  std::string error;
};

// The words as a command line of `program`, parsed by `parse`.
template <typename Parser>
Parse ParseWords(const char* program, std::vector<std::string> words, Parser parse) {
  words.insert(words.begin(), program);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  char error[256] = "";
  Parse parsed;
  parsed.result = parse(static_cast<int>(argv.size()), argv.data(), error, sizeof error);
  parsed.error = error;
  return parsed;
}

Parse ParseForHack(const std::vector<std::string>& words) {
  return ParseWords("quorlin1", words, [](int argc, char** argv, char* error, size_t size) {
    x11::HackOptions options;
    return x11::ParseHackOptions(argc, argv, &options, error, size);
  });
}

// The client's table through the parser, as ParseClientOptions runs it.
Parse ParseForClient(const std::vector<std::string>& words) {
  return ParseWords("quorlin1-wayland", words, [](int argc, char** argv, char* error, size_t size) {
    wayland::ClientOptions options;
    return unixfront::ParseOptions(wayland::kClientOptions,
                                   unixfront::Operand<wayland::ClientOptions>{}, argc, argv,
                                   &options, error, size);
  });
}

std::string Shown(const std::vector<std::string>& args) {
  std::string shown;
  for (const std::string& a : args) shown += (shown.empty() ? "" : " ") + a;
  return shown;
}

TEST(Refusals, EachFrontEndsTableRefusesWithOneLineNamingTheWord) {
  const std::pair<int, Parse (*)(const std::vector<std::string>&)> fronts[] = {
      {kHack, ParseForHack}, {kClient, ParseForClient}};
  for (const auto& front : fronts) {
    for (const Refusal& r : kRefusals) {
      if ((r.fronts & front.first) == 0) continue;
      SCOPED_TRACE(std::string(front.first == kHack ? "hack: " : "client: ") + Shown(r.args));
      Parse parsed = front.second(r.args);
      EXPECT_EQ(parsed.result, 1);
      EXPECT_NE(parsed.error.find(r.mentions), std::string::npos) << parsed.error;
      // A line break given in a value is shown, not written, where the line is printed.
      if (Shown(r.args).find('\n') == std::string::npos) {
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
      }
    }
  }
}

// What one front end refuses because only the other has it, the other takes.
TEST(Refusals, WhatOnlyOneFrontEndRefusesTheOtherTakes) {
  EXPECT_EQ(ParseForHack({"-root"}).result, 0);
  EXPECT_EQ(ParseForClient({"-d", "5"}).result, 0);
  EXPECT_EQ(ParseForClient({"--d", "5"}).result, 0);
}

}  // namespace
