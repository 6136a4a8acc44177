// A seam in the test executable's own import table. Product code linked into a test
// calls the platform through these entries, so a platform failure that cannot be provoked
// for real can be provoked here without touching the code under test.
#pragma once

// Points the executable's import of `function` from `dll` (case-insensitive, "gdi32.dll")
// at `replacement` and returns the pointer it held, or null when the executable does not
// import that function by name from that DLL. Restore by patching the old pointer back.
void* PatchImport(const char* dll, const char* function, void* replacement);

// Holds a patched import for one scope and puts the old pointer back at its end.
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
