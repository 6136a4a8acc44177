/*
 * Looks a failure up in one table of Japanese and English strings and asks for the user's language
 * anew at each call.
 */
#include "res/messages.h"

#include "res/language.h"

#include <windows.h>

namespace {

struct MessageTexts {
  Message message;
  const wchar_t* japaneseText;
  const wchar_t* japaneseCaption;
  const wchar_t* englishText;
  const wchar_t* englishCaption;
};

// Rows are matched by their first field, so their order is free, but a Message without a row would
// make ShowMessage return silently.
constexpr MessageTexts kMessages[] = {
    {Message::ReadingFailed, L"レジストリから情報を取得できません", L"設定値取得エラー",
     L"The settings cannot be read from the registry.", L"Settings not read"},
    {Message::WritingFailed, L"レジストリへ登録できません", L"設定値登録エラー",
     L"The settings cannot be saved in the registry.", L"Settings not saved"},
    {Message::PreviewCreationFailed, L"ウィンドウが作成できません", L"初期化エラー１",
     L"The window cannot be created.", L"Start-up error 1"},
    {Message::FullScreenCreationFailed, L"ウィンドウが作成できません", L"初期化エラー２",
     L"The window cannot be created.", L"Start-up error 2"},
};

}  // namespace

void ShowMessage(Message message) {
  const bool japanese = UserLanguage() == Language::Japanese;
  for (const MessageTexts& entry : kMessages) {
    if (entry.message == message) {
      // Blocks until the user dismisses the box, so LoadSettings, for example, returns its 0 only
      // after that.
      MessageBoxW(nullptr, japanese ? entry.japaneseText : entry.englishText,
                  japanese ? entry.japaneseCaption : entry.englishCaption, MB_OK);
      return;
    }
  }
}
