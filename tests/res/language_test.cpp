// The language the program speaks, chosen from a UI language: by its primary language, by its
// sublanguage where that decides the script, English for any other.
#include <gtest/gtest.h>
#include <windows.h>

#include "res/language.h"

namespace {

// Compares ResourceLanguage and ReadsRightToLeft with fixed tables of language numbers, the first
// taking raw UI ids and the second the kind of resource language the first returns.
TEST(UserLanguage, ChoosesTheResourcesOfItsLanguageOrEnglish) {
  struct Case {
    LANGID ui;
    WORD chosen;
    const char* what;
  };
  // A LANGID keeps the primary language in its low 10 bits and the sublanguage above them: 0x0C07
  // is primary 0x07 with sublanguage 3 and must give 0x0407. Chinese is the one primary language
  // here with two answers, 0x0804 and 0x0404. Spanish answers 0x0C0A, so the result cannot be made
  // by simply setting the sublanguage to 1.
  const Case table[] = {
      {0x0411, 0x0411, "Japanese"},
      {0x0409, 0x0409, "English (United States)"},
      {0x0809, 0x0409, "English (United Kingdom)"},
      {0x0804, 0x0804, "Chinese (PRC)"},
      {0x1004, 0x0804, "Chinese (Singapore)"},
      {0x0004, 0x0804, "Chinese (Simplified), neutral"},
      {0x0404, 0x0404, "Chinese (Taiwan)"},
      {0x0C04, 0x0404, "Chinese (Hong Kong)"},
      {0x1404, 0x0404, "Chinese (Macao)"},
      {0x7C04, 0x0404, "Chinese (Traditional), neutral"},
      {0x0412, 0x0412, "Korean"},
      {0x0407, 0x0407, "German (Germany)"},
      {0x0807, 0x0407, "German (Switzerland)"},
      {0x0C07, 0x0407, "German (Austria)"},
      {0x040C, 0x040C, "French (France)"},
      {0x0C0C, 0x040C, "French (Canada)"},
      {0x0C0A, 0x0C0A, "Spanish (Spain, international sort)"},
      {0x040A, 0x0C0A, "Spanish (Spain, traditional sort)"},
      {0x080A, 0x0C0A, "Spanish (Mexico)"},
      {0x0416, 0x0416, "Portuguese (Brazil)"},
      {0x0816, 0x0416, "Portuguese (Portugal)"},
      {0x0410, 0x0410, "Italian"},
      {0x0419, 0x0419, "Russian"},
      {0x0415, 0x0415, "Polish"},
      {0x041F, 0x041F, "Turkish"},
      {0x0413, 0x0413, "Dutch (Netherlands)"},
      {0x0813, 0x0413, "Dutch (Belgium)"},
      {0x0422, 0x0422, "Ukrainian"},
      {0x0401, 0x0401, "Arabic (Saudi Arabia)"},
      {0x0C01, 0x0401, "Arabic (Egypt)"},
      {0x040D, 0x040D, "Hebrew"},
      {0x041D, 0x0409, "Swedish: no texts of its own"},
      {0x0408, 0x0409, "Greek: no texts of its own"},
      {0x0000, 0x0409, "neutral"},
  };
  for (const Case& c : table) {
    // The hex format applies to the id in this failure message; the two compared values are
    // printed in decimal.
    EXPECT_EQ(ResourceLanguage(c.ui), c.chosen) << c.what << std::hex << " 0x" << c.ui;
  }
}

TEST(UserLanguage, OnlyArabicAndHebrewReadRightToLeft) {
  // A failure prints the language in decimal, so 0x0401 appears as 1025.
  for (WORD language : {0x0401, 0x040D}) EXPECT_TRUE(ReadsRightToLeft(language)) << language;
  for (WORD language : {0x0409, 0x0411, 0x0404, 0x0419, 0x0422, 0x041F}) {
    EXPECT_FALSE(ReadsRightToLeft(language)) << language;
  }
}

}  // namespace
