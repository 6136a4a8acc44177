/*
 * Writes one registry value under a key named after the running executable's file, creating the
 * key when it is missing.
 */
#include "tests/support/unmanaged_windows.h"

#include <windows.h>

bool LeaveWindowsUnmanaged() {
  char path[MAX_PATH] = "";
  const DWORD length = GetModuleFileNameA(NULL, path, sizeof(path));
  // A length that reaches the buffer's size means a truncated path, whose last part would name the
  // wrong program.
  if (length == 0 || length >= sizeof(path)) return false;
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '/') name = p + 1;
  }
  char keyPath[MAX_PATH + 64];
  wsprintfA(keyPath, "Software\\Wine\\AppDefaults\\%s\\X11 Driver", name);
  HKEY key = NULL;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) !=
      ERROR_SUCCESS) {
    return false;
  }
  const LONG result =
      RegSetValueExA(key, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}
