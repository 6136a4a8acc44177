/*
 * Supplies the expected message box texts and dialog table, each chosen by a fresh call to
 * Japanese(), which reads the environment every time. Nothing is cached, so text, caption and
 * dialog all follow that one switch.
 */
#include "tests/support/expected_texts.h"

#include <cstdlib>
#include <cstring>

namespace expected {

bool Japanese() {
  const char* language = std::getenv("QUORLIN_EXPECTED_LANGUAGE");
  // The comparison is exact and case-sensitive: an unset variable or "english" still gives
  // Japanese.
  return language == nullptr || std::strcmp(language, "English") != 0;
}

Box ReadingFailed() {
  return Japanese() ? Box{L"レジストリから情報を取得できません", L"設定値取得エラー"}
                    : Box{L"The settings cannot be read from the registry.", L"Settings not read"};
}

Box WritingFailed() {
  return Japanese() ? Box{L"レジストリへ登録できません", L"設定値登録エラー"}
                    : Box{L"The settings cannot be saved in the registry.", L"Settings not saved"};
}

Box PreviewCreationFailed() {
  return Japanese() ? Box{L"ウィンドウが作成できません", L"初期化エラー１"}
                    : Box{L"The window cannot be created.", L"Start-up error 1"};
}

Box FullScreenCreationFailed() {
  return Japanese() ? Box{L"ウィンドウが作成できません", L"初期化エラー２"}
                    : Box{L"The window cannot be created.", L"Start-up error 2"};
}

const settings_test::DialogSpec& Dialog() {
  return Japanese() ? settings_test::kJapaneseDialog : settings_test::kEnglishDialog;
}

}  // namespace expected
