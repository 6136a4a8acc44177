// The language the program speaks to its user: Japanese where the user's UI language is
// Japanese, English everywhere else.
#pragma once

#include <windows.h>

enum class Language { Japanese, English };

Language UserLanguage();
// The language of the resource script's blocks for it (dialog 101 and the version).
WORD ResourceLanguage(Language language);
