#include "res/language.h"

namespace {

// The languages of the resources, by primary language. Chinese is chosen by its script below;
// every Portuguese gets the Brazilian texts, every Spanish the international sort's.
constexpr struct {
  WORD primary;
  WORD resourceLanguage;
} kLanguages[] = {
    {LANG_JAPANESE, 0x0411},   {LANG_ENGLISH, 0x0409}, {LANG_KOREAN, 0x0412},
    {LANG_GERMAN, 0x0407},     {LANG_FRENCH, 0x040C},  {LANG_SPANISH, 0x0C0A},
    {LANG_PORTUGUESE, 0x0416}, {LANG_ITALIAN, 0x0410}, {LANG_RUSSIAN, 0x0419},
    {LANG_POLISH, 0x0415},     {LANG_TURKISH, 0x041F}, {LANG_DUTCH, 0x0413},
    {LANG_UKRAINIAN, 0x0422},  {LANG_ARABIC, 0x0401},  {LANG_HEBREW, 0x040D},
};

constexpr WORD kEnglish = 0x0409;
constexpr WORD kSimplifiedChinese = 0x0804;
constexpr WORD kTraditionalChinese = 0x0404;

// Taiwan, Hong Kong, Macao and the neutral Traditional Chinese (zh-Hant) write Traditional.
bool WritesTraditionalChinese(WORD sublanguage) {
  return sublanguage == SUBLANG_CHINESE_TRADITIONAL || sublanguage == SUBLANG_CHINESE_HONGKONG ||
         sublanguage == SUBLANG_CHINESE_MACAU || sublanguage == 0x1F;
}

}  // namespace

WORD ResourceLanguage(LANGID uiLanguage) {
  const WORD primary = PRIMARYLANGID(uiLanguage);
  if (primary == LANG_CHINESE) {
    return WritesTraditionalChinese(SUBLANGID(uiLanguage)) ? kTraditionalChinese
                                                           : kSimplifiedChinese;
  }
  for (const auto& language : kLanguages) {
    if (language.primary == primary) return language.resourceLanguage;
  }
  return kEnglish;
}

WORD UserResourceLanguage() { return ResourceLanguage(GetUserDefaultUILanguage()); }

bool ReadsRightToLeft(WORD resourceLanguage) {
  const WORD primary = PRIMARYLANGID(resourceLanguage);
  return primary == LANG_ARABIC || primary == LANG_HEBREW;
}
