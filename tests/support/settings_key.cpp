/*
 * Reads, writes and deletes values under one key of HKEY_CURRENT_USER, opening and closing the key
 * within each call, so no handle is kept between calls. StoredValue carries a value's type and raw
 * bytes between the reader, the writer and the guard, with absence as a state of its own. The
 * guard puts back what it read at construction, and the lock replaces the key's DACL until the
 * saved one is set again.
 */
#include "tests/support/settings_key.h"

#include <cstdio>

namespace settings_test {

void DeleteSettingsKey() {
  RegDeleteTreeA(HKEY_CURRENT_USER, kKeyPath);
  RegDeleteKeyA(HKEY_CURRENT_USER, kKeyPath);
  HKEY parent;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kParentPath, 0, KEY_READ, &parent) == ERROR_SUCCESS) {
    DWORD subKeys = 0, values = 0;
    RegQueryInfoKeyA(parent, NULL, NULL, NULL, &subKeys, NULL, NULL, &values, NULL, NULL, NULL,
                     NULL);
    RegCloseKey(parent);
    // RegDeleteKeyA refuses a key that has subkeys but not one that has values, so both counts are
    // checked to keep what others stored in the parent.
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

bool WriteValue(const char* name, DWORD type, const std::vector<BYTE>& data) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) !=
      ERROR_SUCCESS) {
    return false;
  }
  const LONG result =
      RegSetValueExA(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

bool WriteDword(const char* name, DWORD value) {
  return WriteValue(name, REG_DWORD, Dword(value).data);
}

void DeleteValue(const char* name) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  RegDeleteValueA(key, name);
  RegCloseKey(key);
}

StoredValue ReadValue(const char* name) {
  StoredValue value;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return value;
  }
  DWORD size = 0;
  // The first query gives only the type and the size for the buffer; the second copies the bytes
  // and alone decides `present`, so a value that vanishes in between reads as absent.
  if (RegQueryValueExA(key, name, NULL, &value.type, NULL, &size) == ERROR_SUCCESS) {
    value.data.resize(size);
    value.present =
        RegQueryValueExA(key, name, NULL, &value.type, value.data.data(), &size) == ERROR_SUCCESS;
    value.data.resize(size);
  }
  RegCloseKey(key);
  return value;
}

StoredValue Dword(DWORD value) {
  StoredValue stored;
  stored.present = true;
  stored.type = REG_DWORD;
  // Lowest byte first, as REG_DWORD is stored: 0x01020304 becomes 04 03 02 01.
  for (int i = 0; i < 4; ++i) stored.data.push_back(static_cast<BYTE>(value >> (8 * i)));
  return stored;
}

// Two absent values are equal whatever their type and data hold, and an absent one differs from a
// present one even if that has no bytes.
bool operator==(const StoredValue& a, const StoredValue& b) {
  return a.present == b.present && (!a.present || (a.type == b.type && a.data == b.data));
}

std::string Describe(const StoredValue& value) {
  if (!value.present) return "(absent)";
  std::string text = "type " + std::to_string(value.type) + ":";
  // Holds a space, two hex digits and the terminating null, as in " 0A" for 10.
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

// A value that was absent at construction is deleted again, not written back empty.
RegistryValueGuard::~RegistryValueGuard() {
  if (saved_.present) {
    WriteValue(name_.c_str(), saved_.type, saved_.data);
  } else {
    DeleteValue(name_.c_str());
  }
}

SettingsKeyLock::SettingsKeyLock() {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, NULL, 0, READ_CONTROL | WRITE_DAC, NULL, &key,
                      NULL) != ERROR_SUCCESS) {
    return;
  }
  DWORD size = 0;
  // Called without a buffer, this only reports the size needed; the call after the resize fetches
  // the descriptor.
  RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, NULL, &size);
  original_.resize(size);
  RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, original_.data(), &size);

  PSID everyone = Everyone();
  BYTE aclBuffer[256];
  PACL acl = reinterpret_cast<PACL>(aclBuffer);
  InitializeAcl(acl, sizeof aclBuffer, ACL_REVISION);
  // A DACL grants only what its entries allow, so leaving KEY_SET_VALUE out is enough to refuse
  // it. WRITE_DAC stays granted, which Release needs to open the key and put the old DACL back.
  AddAccessAllowedAce(acl, ACL_REVISION, KEY_ALL_ACCESS & ~KEY_SET_VALUE, everyone);
  SECURITY_DESCRIPTOR descriptor;
  InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
  held_ = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor) == ERROR_SUCCESS;
  FreeSid(everyone);
  RegCloseKey(key);
}

SettingsKeyLock::~SettingsKeyLock() { Release(); }

void SettingsKeyLock::Release() {
  if (!held_) return;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, WRITE_DAC, &key) == ERROR_SUCCESS) {
    RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, original_.data());
    RegCloseKey(key);
  }
  held_ = false;
}

}  // namespace settings_test
