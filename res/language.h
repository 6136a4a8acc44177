// The language the program speaks to its user: the one of its languages that the user's UI
// language names (by its primary language, and by its sublanguage where that decides the
// script), English for any other.
#pragma once

#include <windows.h>

// The language of the resources (dialog 101 and the failure messages) for a UI language.
WORD ResourceLanguage(LANGID uiLanguage);
// The same for the user's own UI language.
WORD UserResourceLanguage();
// Whether texts of that resource language read right to left.
bool ReadsRightToLeft(WORD resourceLanguage);
