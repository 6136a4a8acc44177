// What the program must show a user, in the language the test's registration expects: Japanese
// unless QUORLIN_EXPECTED_LANGUAGE says English (the runs in an English locale). Written out
// here as the user must read them, never taken from the program.
#pragma once

#include "tests/support/dialog_template_table.h"

#include <string>

namespace expected {

bool Japanese();

struct Box {
  std::wstring text;
  std::wstring caption;
};

Box ReadingFailed();
Box WritingFailed();
Box PreviewCreationFailed();
Box FullScreenCreationFailed();

// Dialog 101 in that language.
const settings_test::DialogSpec& Dialog();

}  // namespace expected
