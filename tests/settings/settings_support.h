// Test support for the settings: their messages and the settings dialog. The real registry
// key, the watcher that answers message boxes and the import-table seam of this executable
// are tests/support's.
#pragma once

#include <windows.h>

#include <functional>

#include "tests/support/iat_patch.h"
#include "tests/support/message_box_watch.h"
#include "tests/support/settings_key.h"

namespace settings_test {

// The messages of a failed read and a failed write of the settings.
constexpr char kReadingText[] = "レジストリから情報を取得できません";
constexpr char kReadingCaption[] = "設定値取得エラー";
constexpr char kWritingText[] = "レジストリへ登録できません";
constexpr char kWritingCaption[] = "設定値登録エラー";

// Polls until the condition holds; false after the timeout.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

// The settings dialog of this process (the "#32770" holding the sliders), or null.
HWND FindSettingsDialog();

}  // namespace settings_test
