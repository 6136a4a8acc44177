/*
 * Only the primary part of the user's UI language is compared, so the sublanguage plays no role,
 * and whatever isn't Japanese becomes US English resources.
 */
#include "res/language.h"

Language UserLanguage() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::Japanese
                                                                    : Language::English;
}

WORD ResourceLanguage(Language language) {
  return language == Language::Japanese ? MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)
                                        : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
}
