// Every Unix front end's command line through the one parser: the first byte chooses the
// table (the hack's, the Wayland client's, the snapshot's), the rest are the words, each
// ended by a NUL. A parse either fails with a one-line reason or leaves every number inside
// its row's range; the texts the hack and the snapshot read further (a window id, a size)
// are read too.
#include "snapshot/snapshot_options.h"
#include "wayland/client_options.h"
#include "x11/hack_options.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The values a successful parse left: each number in its row's range, each flag a bool.
template <typename Values, size_t Rows>
void CheckRanges(const unixfront::OptionRow<Values> (&table)[Rows], const Values& values) {
  for (const unixfront::OptionRow<Values>& row : table) {
    if (row.whole != nullptr) {
      int value = values.*row.whole;
      if (value < row.low || value > row.high) std::abort();
    }
    if (row.degrees != nullptr) {
      double value = values.*row.degrees;
      if (!(value >= row.low && value <= row.high)) std::abort();
    }
  }
}

template <typename Values, size_t Rows>
void ParseWith(const unixfront::OptionRow<Values> (&table)[Rows],
               unixfront::Operand<Values> operand, std::vector<char*>& argv, Values* values) {
  char error[256] = "";
  int result = unixfront::ParseOptions(table, operand, static_cast<int>(argv.size()), argv.data(),
                                       values, error, sizeof error);
  if (result == 0) {
    CheckRanges(table, *values);
  } else if (result != 1 || error[0] == '\0' || std::strlen(error) >= sizeof error) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int front = data[0] % 3;
  std::vector<std::string> words = {"program"};
  std::string word;
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == '\0') {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  if (!word.empty()) words.push_back(word);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());

  if (front == 0) {
    x11::HackOptions options;
    char error[256] = "";
    if (x11::ParseHackOptions(static_cast<int>(argv.size()), argv.data(), &options, error,
                              sizeof error) == 0) {
      CheckRanges(x11::kHackOptions, options);
      unsigned long id = 0;
      if (options.windowId != nullptr && x11::ParseWindowId(options.windowId, &id) &&
          (id == 0 || id > 0xFFFFFFFFul)) {
        std::abort();
      }
    } else if (error[0] == '\0') {
      std::abort();
    }
  } else if (front == 1) {
    wayland::ClientOptions options;
    ParseWith(wayland::kClientOptions, unixfront::Operand<wayland::ClientOptions>{}, argv,
              &options);
  } else {
    snapshot::SnapshotOptions options;
    ParseWith(snapshot::kSnapshotOptions,
              unixfront::Operand<snapshot::SnapshotOptions>{&snapshot::SnapshotOptions::output,
                                                            "one output file only"},
              argv, &options);
    long width = 0;
    long height = 0;
    const char* sizeText = options.size != nullptr ? options.size : snapshot::kDefaultSize;
    if (snapshot::ParseSize(sizeText, &width, &height) &&
        (width < 1 || width > snapshot::kMaxSide || height < 1 || height > snapshot::kMaxSide)) {
      std::abort();
    }
  }
  return 0;
}
