// The two settings in HKEY_CURRENT_USER\Control Panel\ScreenSaver\quorlin1.
#include "settings/store.h"

#include "render/animation.h"
#include "res/messages.h"
#include "settings/setting_value.h"
#include "shell/saver.h"

#include <windows.h>

namespace {

constexpr char kKeyPath[] = "Control Panel\\ScreenSaver\\quorlin1";
// The timer interval has its own default; the step's is the animation's.
constexpr short kDefaultTimerInterval = 10;
constexpr short kDefaultRotationStep = animation::kDefaultStep;

// Both operations open the key the same way: full access, created with every missing
// key above it when it does not exist yet.
LONG OpenSettingsKey(HKEY* key) {
  DWORD disposition;
  return RegCreateKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, const_cast<char*>(""),
                         REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL, key, &disposition);
}

short QuerySetting(HKEY key, const char* name, short defaultSetting) {
  BYTE buffer[kSettingValueSize] = {};
  DWORD size = sizeof buffer;
  if (RegQueryValueExA(key, name, NULL, NULL, buffer, &size) != ERROR_SUCCESS) {
    return defaultSetting;
  }
  return SettingFromValue(buffer, size, defaultSetting);
}

// Only the low 8 bits are stored: every value the dialog produces fits in them.
void StoreSetting(HKEY key, const char* name, short setting) {
  DWORD data = static_cast<DWORD>(setting & 0xFF);
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), 4);
}

}  // namespace

int LoadSettings() {
  HKEY key;
  if (OpenSettingsKey(&key) != ERROR_SUCCESS) {
    ShowMessage(Message::ReadingFailed);
    return 0;
  }
  saverState.settings.timerInterval = QuerySetting(key, "timer", kDefaultTimerInterval);
  saverState.settings.rotationStep = QuerySetting(key, "angle", kDefaultRotationStep);
  RegCloseKey(key);
  return 1;
}

int SaveSettings() {
  HKEY key;
  if (OpenSettingsKey(&key) != ERROR_SUCCESS) {
    ShowMessage(Message::WritingFailed);
    return 0;
  }
  StoreSetting(key, "timer", saverState.settings.timerInterval);
  StoreSetting(key, "angle", saverState.settings.rotationStep);
  RegCloseKey(key);
  return 1;
}
