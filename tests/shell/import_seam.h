// One patched entry of the test executable's own import table, for one scope.
#pragma once

#include "tests/support/iat_patch.h"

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
