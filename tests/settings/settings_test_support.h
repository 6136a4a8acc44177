// Test support for the settings: the real registry key of the private Wine prefix and the
// settings dialog. Message boxes are answered by the watcher of tests/support, and the
// import-table seam of this executable is tests/support's too.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/iat_patch.h"
#include "tests/support/message_box_watch.h"

namespace settings_test {

constexpr char kKeyPath[] = "Control Panel\\ScreenSaver\\quorlin1";
constexpr char kParentPath[] = "Control Panel\\ScreenSaver";

// The messages of a failed read and a failed write of the settings.
constexpr char kReadingText[] = "レジストリから情報を取得できません";
constexpr char kReadingCaption[] = "設定値取得エラー";
constexpr char kWritingText[] = "レジストリへ登録できません";
constexpr char kWritingCaption[] = "設定値登録エラー";

// Polls until the condition holds; false after the timeout.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

// The settings key, read and written with the plain registry calls, not the code under test.
void DeleteSettingsKey();  // the key and, when it holds nothing else, its parent
bool SettingsKeyExists();
DWORD SettingsValueCount();  // 0 when the key is missing
void WriteValue(const char* name, DWORD type, const std::vector<BYTE>& data);
void WriteDword(const char* name, DWORD value);

struct StoredValue {
  bool present = false;
  DWORD type = 0;
  std::vector<BYTE> data;
};
StoredValue ReadValue(const char* name);
StoredValue Dword(DWORD value);  // what a REG_DWORD of 4 bytes holding value reads as
bool operator==(const StoredValue& a, const StoredValue& b);
std::string Describe(const StoredValue& value);

// While it lives, the user lacks KEY_SET_VALUE on the settings key (created if missing),
// so an open with KEY_ALL_ACCESS is refused as on a locked-down Windows account.
class SettingsKeyLock {
 public:
  SettingsKeyLock();
  ~SettingsKeyLock();
  void Release();
  SettingsKeyLock(const SettingsKeyLock&) = delete;
  SettingsKeyLock& operator=(const SettingsKeyLock&) = delete;

 private:
  std::vector<BYTE> original_;  // the key's own security descriptor
  bool held_ = false;
};

// The settings dialog of this process (the "#32770" holding the sliders), or null.
HWND FindSettingsDialog();

}  // namespace settings_test
