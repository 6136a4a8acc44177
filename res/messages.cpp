#include "res/messages.h"

#include "res/language.h"
#include "res/resource.h"

#include <windows.h>

namespace {

struct MessageIds {
  Message message;
  UINT text;
  UINT caption;
};

constexpr MessageIds kMessages[] = {
    {Message::ReadingFailed, IDS_READING_FAILED, IDS_READING_FAILED_CAPTION},
    {Message::WritingFailed, IDS_WRITING_FAILED, IDS_WRITING_FAILED_CAPTION},
    {Message::PreviewCreationFailed, IDS_PREVIEW_FAILED, IDS_PREVIEW_FAILED_CAPTION},
    {Message::FullScreenCreationFailed, IDS_FULL_SCREEN_FAILED, IDS_FULL_SCREEN_FAILED_CAPTION},
};

constexpr int kTextLength = 256;

// Copies string `id` of the program's string table in `language` into `text`; false where that
// language has no such string. Chosen here, as the dialog's template is, rather than by the
// loader's own fallbacks (LoadStringW follows the thread's language).
bool LoadText(UINT id, WORD language, wchar_t (&text)[kTextLength]) {
  const HMODULE module = GetModuleHandleW(nullptr);
  const LPCWSTR stringType = MAKEINTRESOURCEW(6);  // RT_STRING: blocks of 16 strings
  const HRSRC block = FindResourceExW(module, stringType, MAKEINTRESOURCEW(id / 16 + 1), language);
  if (block == nullptr) return false;
  // Each string of the block is its length in UTF-16 units followed by the units, unended.
  const auto* entry = static_cast<const WCHAR*>(LockResource(LoadResource(module, block)));
  if (entry == nullptr) return false;
  for (UINT skipped = 0; skipped < id % 16; ++skipped) entry += 1 + *entry;
  const int length = *entry < kTextLength ? *entry : kTextLength - 1;
  for (int i = 0; i < length; ++i) text[i] = entry[1 + i];
  text[length] = L'\0';
  return length > 0;
}

}  // namespace

void ShowMessage(Message message) {
  WORD language = UserResourceLanguage();
  for (const MessageIds& ids : kMessages) {
    if (ids.message != message) continue;
    wchar_t text[kTextLength] = L"";
    wchar_t caption[kTextLength] = L"";
    if (!LoadText(ids.text, language, text) || !LoadText(ids.caption, language, caption)) {
      language = ResourceLanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
      LoadText(ids.text, language, text);
      LoadText(ids.caption, language, caption);
    }
    // A right-to-left language's box reads and is aligned from the right, as Windows shows it.
    const UINT reading = ReadsRightToLeft(language) ? MB_RTLREADING | MB_RIGHT : 0;
    MessageBoxW(nullptr, text, caption, MB_OK | reading);
    return;
  }
}
