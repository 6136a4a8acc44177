/*
 * Prepares and inspects the settings key through direct registry calls, takes away write access to
 * it for a while, and finds the settings dialog on screen. Values travel as StoredValue, so a test
 * can compare what ReadValue returns with what Dword builds and print a mismatch with Describe.
 * The registry functions share no open handle: each opens the key and closes it again.
 * SettingsKeyLock alone keeps state, the security descriptor it has to put back.
 */
#include "tests/settings/settings_test_support.h"

#include <cstdio>
#include <cstring>

namespace settings_test {

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  while (!condition()) {
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32 ms.
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(10);
  }
  return true;
}

// Results of the deletions are ignored, so calling this without a key is fine. That lets fixtures
// use it both before and after a test.
void DeleteSettingsKey() {
  RegDeleteTreeA(HKEY_CURRENT_USER, kKeyPath);
  RegDeleteKeyA(HKEY_CURRENT_USER, kKeyPath);
  HKEY parent;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kParentPath, 0, KEY_READ, &parent) == ERROR_SUCCESS) {
    DWORD subKeys = 0, values = 0;
    RegQueryInfoKeyA(parent, NULL, NULL, NULL, &subKeys, NULL, NULL, &values, NULL, NULL, NULL,
                     NULL);
    RegCloseKey(parent);
    // Both counts matter: RegDeleteKey refuses a key with subkeys but would take a key's values
    // along with it.
    if (subKeys == 0 && values == 0) RegDeleteKeyA(HKEY_CURRENT_USER, kParentPath);
  }
}

bool SettingsKeyExists() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

DWORD SettingsValueCount() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD values = 0;
  RegQueryInfoKeyA(key, NULL, NULL, NULL, NULL, NULL, NULL, &values, NULL, NULL, NULL, NULL);
  RegCloseKey(key);
  return values;
}

void WriteValue(const char* name, DWORD type, const std::vector<BYTE>& data) {
  HKEY key;
  RegCreateKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL);
  RegSetValueExA(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
  RegCloseKey(key);
}

void WriteDword(const char* name, DWORD value) { WriteValue(name, REG_DWORD, Dword(value).data); }

// A missing key and a missing value both come back with present false. The buffer limits this to
// values of up to 256 bytes.
StoredValue ReadValue(const char* name) {
  StoredValue value;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return value;
  }
  BYTE buffer[256];
  DWORD size = sizeof buffer;
  if (RegQueryValueExA(key, name, NULL, &value.type, buffer, &size) == ERROR_SUCCESS) {
    value.present = true;
    value.data.assign(buffer, buffer + size);
  }
  RegCloseKey(key);
  return value;
}

// Builds the bytes lowest first, as the registry stores a REG_DWORD: 300 becomes 2C 01 00 00.
StoredValue Dword(DWORD value) {
  StoredValue stored;
  stored.present = true;
  stored.type = REG_DWORD;
  for (int i = 0; i < 4; ++i) stored.data.push_back(static_cast<BYTE>(value >> (8 * i)));
  return stored;
}

// Two absent values are equal whatever their type and data hold; present ones must match in type,
// length and bytes.
bool operator==(const StoredValue& a, const StoredValue& b) {
  return a.present == b.present && (!a.present || (a.type == b.type && a.data == b.data));
}

std::string Describe(const StoredValue& value) {
  if (!value.present) return "(absent)";
  std::string text = "type " + std::to_string(value.type) + ":";
  // Room for a space, two hex digits and the ending zero. Dword(300) is described as "type 4: 2C
  // 01 00 00".
  char byte[4];
  for (BYTE b : value.data) {
    std::snprintf(byte, sizeof byte, " %02X", b);
    text += byte;
  }
  return text;
}

namespace {

// The world SID, owned by the caller (FreeSid).
PSID Everyone() {
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID sid = NULL;
  AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &sid);
  return sid;
}

}  // namespace

// Saves the key's access list, then replaces it with one that grants everyone all rights but
// KEY_SET_VALUE. If the key cannot be opened, held_ stays false and Release has nothing to undo.
SettingsKeyLock::SettingsKeyLock() {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, NULL, 0, READ_CONTROL | WRITE_DAC, NULL, &key,
                      NULL) != ERROR_SUCCESS) {
    return;
  }
  DWORD size = 0;
  // The first call has no buffer and only reports the size needed; the second fills the vector.
  RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, NULL, &size);
  original_.resize(size);
  RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, original_.data(), &size);

  PSID everyone = Everyone();
  BYTE aclBuffer[256];
  PACL acl = reinterpret_cast<PACL>(aclBuffer);
  InitializeAcl(acl, sizeof aclBuffer, ACL_REVISION);
  // With a single allow entry, any right it does not list is refused. WRITE_DAC stays granted, and
  // Release depends on it to restore the old list.
  AddAccessAllowedAce(acl, ACL_REVISION, KEY_ALL_ACCESS & ~KEY_SET_VALUE, everyone);
  SECURITY_DESCRIPTOR descriptor;
  InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
  // The descriptor only points to the list, so aclBuffer must live until RegSetKeySecurity has
  // run. The entry holds its own copy of the SID.
  SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
  held_ = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor) == ERROR_SUCCESS;
  FreeSid(everyone);
  RegCloseKey(key);
}

SettingsKeyLock::~SettingsKeyLock() { Release(); }

void SettingsKeyLock::Release() {
  // Makes a second call harmless, so a test may release early and still let the destructor run.
  if (!held_) return;
  HKEY key;
  // Asks for WRITE_DAC alone, because an open that includes KEY_SET_VALUE would be refused by the
  // list still in force.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, WRITE_DAC, &key) == ERROR_SUCCESS) {
    RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, original_.data());
    RegCloseKey(key);
  }
  held_ = false;
}

namespace {

bool IsOwnDialog(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[32];
  return process == GetCurrentProcessId() && GetClassNameA(window, className, sizeof className) &&
         std::strcmp(className, "#32770") == 0;
}

bool HoldsSliders(HWND dialog) {
  return FindWindowExA(dialog, NULL, "msctls_trackbar32", NULL) != NULL;
}

// Returning FALSE stops the enumeration at the first match; TRUE goes on to the next window.
BOOL CALLBACK FindSettingsDialogProc(HWND window, LPARAM found) {
  if (IsOwnDialog(window) && HoldsSliders(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND FindSettingsDialog() {
  HWND found = NULL;
  EnumWindows(FindSettingsDialogProc, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace settings_test
