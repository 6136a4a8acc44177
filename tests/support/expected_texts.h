// What the program must show a user, in a language named by its tag as res/lang/ names its file:
// by default the one the test's registration expects (QUORLIN_EXPECTED_LANGUAGE; Japanese, the
// build's own prefix's, without it). Written out here as the user must read them, never taken
// from the program.
#pragma once

#include "tests/support/dialog_template_table.h"

#include <string>

namespace expected {

// The tag of the language the registration expects.
const char* LanguageTag();

struct Box {
  std::wstring text;
  std::wstring caption;
};

Box ReadingFailed(const char* tag = LanguageTag());
Box WritingFailed(const char* tag = LanguageTag());
Box PreviewCreationFailed(const char* tag = LanguageTag());
Box FullScreenCreationFailed(const char* tag = LanguageTag());

// Dialog 101 in that language (Japanese for a tag that names none).
const settings_test::ExpectedDialog& Dialog(const char* tag = LanguageTag());

}  // namespace expected
