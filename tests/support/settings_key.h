// The saver's settings key in the real registry (of the private Wine prefix), read and
// written with the plain registry calls, never through the code under test.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace settings_test {

constexpr char kKeyPath[] = "Control Panel\\ScreenSaver\\quorlin1";
constexpr char kParentPath[] = "Control Panel\\ScreenSaver";

void DeleteSettingsKey();  // the key and, when it holds nothing else, its parent
bool SettingsKeyExists();
DWORD SettingsValueCount();  // 0 when the key is missing
// The key is created when missing; false when the value could not be written.
bool WriteValue(const char* name, DWORD type, const std::vector<BYTE>& data);
bool WriteDword(const char* name, DWORD value);
void DeleteValue(const char* name);

struct StoredValue {
  bool present = false;
  DWORD type = 0;
  std::vector<BYTE> data;
};
StoredValue ReadValue(const char* name);
StoredValue Dword(DWORD value);  // what a REG_DWORD of 4 bytes holding value reads as
bool operator==(const StoredValue& a, const StoredValue& b);
std::string Describe(const StoredValue& value);

// Keeps one value of the settings key as it was and puts it back at the end of a scope.
class RegistryValueGuard {
 public:
  explicit RegistryValueGuard(const char* name) : name_(name), saved_(ReadValue(name)) {}
  ~RegistryValueGuard();
  RegistryValueGuard(const RegistryValueGuard&) = delete;
  RegistryValueGuard& operator=(const RegistryValueGuard&) = delete;
  bool SetDword(DWORD value) { return WriteDword(name_.c_str(), value); }

 private:
  std::string name_;
  StoredValue saved_;
};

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

}  // namespace settings_test
