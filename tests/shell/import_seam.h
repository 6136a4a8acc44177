// A seam in the test executable's own import table: the product code linked into the test
// calls the platform through these entries, so a platform failure that cannot be provoked
// for real can be provoked here without touching the code under test.
#pragma once

#include <windows.h>

// Points the import of `function` from `dll` at `replacement`; returns the old pointer,
// or null when the executable does not import it.
void* PatchImport(const char* dll, const char* function, void* replacement);

// Holds a patched import for one scope.
class ScopedImportPatch {
 public:
  ScopedImportPatch(const char* dll, const char* function, void* replacement)
      : dll_(dll), function_(function), original_(PatchImport(dll, function, replacement)) {}
  ~ScopedImportPatch() {
    if (original_ != nullptr) PatchImport(dll_, function_, original_);
  }
  ScopedImportPatch(const ScopedImportPatch&) = delete;
  ScopedImportPatch& operator=(const ScopedImportPatch&) = delete;
  bool patched() const { return original_ != nullptr; }
  void* original() const { return original_; }

 private:
  const char* dll_;
  const char* function_;
  void* original_;
};
