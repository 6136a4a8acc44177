/*
 * Swaps one entry in the import address table of the running executable. It walks the main
 * module's import descriptors to the named DLL, then steps through the name and address tables
 * together until the function matches. The import tables of other modules stay as they were.
 */
#include "tests/support/iat_patch.h"

#include <windows.h>

void* PatchImport(const char* dll, const char* function, void* replacement) {
  auto* const base = reinterpret_cast<unsigned char*>(GetModuleHandleA(NULL));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (directory.VirtualAddress == 0) return NULL;
  for (auto* import =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
       import->Name != 0; ++import) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + import->Name), dll) != 0) continue;
    // The lookup table keeps the names; the address table beside it is what calls go through.
    if (import->OriginalFirstThunk == 0) continue;
    const auto* names =
        reinterpret_cast<const IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
    auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
      // An import by ordinal has no name to compare, and its value is not an offset to one.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (lstrcmpA(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
      void** slot = reinterpret_cast<void**>(&addresses->u1.Function);
      DWORD protection = 0;
      if (!VirtualProtect(slot, sizeof(*slot), PAGE_READWRITE, &protection)) return NULL;
      void* const old = *slot;
      *slot = replacement;
      // Puts the page's old protection back. The last argument must not be null or the call fails,
      // so the variable is reused.
      VirtualProtect(slot, sizeof(*slot), protection, &protection);
      return old;
    }
  }
  return NULL;
}
