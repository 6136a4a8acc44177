// The settings store against the real registry of the private Wine prefix.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "settings/store.h"
#include "shell/saver.h"
#include "tests/settings/settings_support.h"

namespace {

using namespace settings_test;

// Each test starts and ends without the settings key. TearDown runs after a failed assertion too,
// so one test's values do not reach the next.
class SettingsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteSettingsKey();
    saverState.settings = {77, 88};  // neither a default nor any stored value below
  }
  void TearDown() override { DeleteSettingsKey(); }
};

// A value put into the registry before a load, as raw bytes, so that types and lengths the store
// itself does not write can be tried.
struct PresetValue {
  const char* name;
  DWORD type;
  std::vector<BYTE> data;
};

// The last two members are what memory must hold after the load, not what is stored.
struct LoadCase {
  const char* what;
  std::vector<PresetValue> preset;
  short timerInterval;
  short rotationStep;
};

// Nine bytes with the ending zero, too long for the 4-byte buffer the store reads into.
const std::vector<BYTE> kLongText = {'h', 'e', 'l', 'l', 'o', ' ', '1', '2', 0};

// The bytes are lowest first and the result is a signed 16-bit number: 2C 01 is 0x012C, or 300,
// and 01 80 is 0x8001, or -32767. A lone C8 gives 200 and not a negative number, because the byte
// above it is zero. The name "ANGLE" is found since registry value names ignore case, while
// "Timer2" is another name and leaves the timer at its default of 10.
const LoadCase kLoadCases[] = {
    {"both stored by the dialog",
     {{"timer", REG_DWORD, {25, 0, 0, 0}}, {"angle", REG_DWORD, {7, 0, 0, 0}}},
     25,
     7},
    {"timer 300 keeps 16 bits",
     {{"timer", REG_DWORD, {0x2C, 0x01, 0, 0}}, {"angle", REG_DWORD, {5, 0, 0, 0}}},
     300,
     5},
    {"65535 loads as -1",
     {{"timer", REG_DWORD, {0xFF, 0xFF, 0, 0}}, {"angle", REG_DWORD, {0xFF, 0xFF, 0, 0}}},
     -1,
     -1},
    {"upper 16 bits are dropped",
     {{"timer", REG_DWORD, {0x10, 0x00, 0x05, 0x00}}, {"angle", REG_DWORD, {3, 0, 0, 0x80}}},
     16,
     3},
    {"REG_BINARY is taken as raw bytes",
     {{"timer", REG_BINARY, {0x20, 0, 0, 0}}, {"angle", REG_DWORD, {9, 0, 0, 0}}},
     32,
     9},
    {"REG_SZ of more than 4 bytes defaults, angle still read",
     {{"timer", REG_SZ, kLongText}, {"angle", REG_DWORD, {12, 0, 0, 0}}},
     10,
     12},
    {"angle longer than 4 bytes defaults, timer still read",
     {{"timer", REG_DWORD, {40, 0, 0, 0}}, {"angle", REG_BINARY, {1, 2, 3, 4, 5}}},
     40,
     10},
    {"only angle present", {{"angle", REG_DWORD, {33, 0, 0, 0}}}, 10, 33},
    {"only timer present", {{"timer", REG_DWORD, {44, 0, 0, 0}}}, 44, 10},
    {"1-byte value loads its byte, the rest zero",
     {{"timer", REG_BINARY, {0xC8}}, {"angle", REG_BINARY, {0x2A}}},
     200,
     42},
    {"2 and 3-byte values load their first two bytes",
     {{"timer", REG_BINARY, {0x34, 0x12}}, {"angle", REG_BINARY, {0x01, 0x80, 0x7F}}},
     0x1234,
     -32767},
    {"zero-length value loads 0",
     {{"timer", REG_BINARY, {}}, {"angle", REG_DWORD, {2, 0, 0, 0}}},
     0,
     2},
    {"other values are not read",
     {{"Timer2", REG_DWORD, {99, 0, 0, 0}}, {"ANGLE", REG_DWORD, {15, 0, 0, 0}}},
     10,
     15},
};

TEST_F(SettingsStore, LoadReadsLowSixteenBitsOfEachValueOrTheDefault) {
  for (const LoadCase& c : kLoadCases) {
    SCOPED_TRACE(c.what);
    // SetUp ran once for the whole table, so each case clears the key itself. Otherwise "only
    // angle present" would still find the timer of the case before.
    DeleteSettingsKey();
    for (const PresetValue& value : c.preset) WriteValue(value.name, value.type, value.data);
    // Put back for each case, so a load that leaves a field untouched shows 77 or 88 instead of
    // the last case's result.
    saverState.settings = {77, 88};
    MessageBoxWatcher watch;
    EXPECT_EQ(LoadSettings(), 1);
    EXPECT_EQ(saverState.settings.timerInterval, c.timerInterval);
    EXPECT_EQ(saverState.settings.rotationStep, c.rotationStep);
    EXPECT_TRUE(watch.Boxes().empty());
  }
}

TEST_F(SettingsStore, LoadWithoutKeyCreatesItEmptyAndYieldsTenAndTen) {
  // Guards the premise: had the key survived SetUp, the test would not show that the load creates
  // it.
  ASSERT_FALSE(SettingsKeyExists());
  HKEY parent;
  // SetUp deletes the parent only when it is empty, so this test needs a registry with nothing
  // else under that key. The load then has to create both levels.
  ASSERT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, kParentPath, 0, KEY_READ, &parent), ERROR_SUCCESS)
      << "the key above the settings key is missing too";
  MessageBoxWatcher watch;
  EXPECT_EQ(LoadSettings(), 1);
  EXPECT_EQ(saverState.settings.timerInterval, 10);
  EXPECT_EQ(saverState.settings.rotationStep, 10);
  EXPECT_TRUE(SettingsKeyExists());
  // The defaults go to memory only; no value is written for them.
  EXPECT_EQ(SettingsValueCount(), 0u);
  EXPECT_TRUE(watch.Boxes().empty());
}

// Settings in memory, followed by the DWORDs the save must leave in the registry.
struct SaveCase {
  short timerInterval;
  short rotationStep;
  DWORD storedTimer;
  DWORD storedAngle;
};

TEST_F(SettingsStore, SaveWritesLowEightBitsAsFourByteDwords) {
  // Only the low byte survives: 300 is 0x12C and stores 0x2C, or 44; 356 is 0x164 and stores 100;
  // -1 stores 255; 256 stores 0.
  const SaveCase cases[] = {
      {25, 7, 25, 7}, {300, 356, 44, 100}, {-1, 255, 255, 255}, {1, 50, 1, 50}, {100, 256, 100, 0},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.timerInterval) + ", " + std::to_string(c.rotationStep));
    DeleteSettingsKey();
    saverState.settings = {c.timerInterval, c.rotationStep};
    MessageBoxWatcher watch;
    EXPECT_EQ(SaveSettings(), 1);
    // Comparing with Dword checks the type and the length of 4 bytes along with the number.
    EXPECT_EQ(ReadValue("timer"), Dword(c.storedTimer)) << Describe(ReadValue("timer"));
    EXPECT_EQ(ReadValue("angle"), Dword(c.storedAngle)) << Describe(ReadValue("angle"));
    // Exactly two values, so nothing besides timer and angle was written.
    EXPECT_EQ(SettingsValueCount(), 2u);
    EXPECT_EQ(saverState.settings.timerInterval, c.timerInterval) << "saving only reads";
    EXPECT_EQ(saverState.settings.rotationStep, c.rotationStep);
    EXPECT_TRUE(watch.Boxes().empty());
  }
}

TEST_F(SettingsStore, SavedValuesLoadBack) {
  saverState.settings = {25, 7};
  ASSERT_EQ(SaveSettings(), 1);
  // Wipes memory so that the 25 and 7 below can only come from the registry.
  saverState.settings = {0, 0};
  ASSERT_EQ(LoadSettings(), 1);
  EXPECT_EQ(saverState.settings.timerInterval, 25);
  EXPECT_EQ(saverState.settings.rotationStep, 7);

  // 16 bits are read but only 8 written: 300 comes back as 44.
  WriteDword("timer", 300);
  ASSERT_EQ(LoadSettings(), 1);
  EXPECT_EQ(saverState.settings.timerInterval, 300);
  ASSERT_EQ(SaveSettings(), 1);
  ASSERT_EQ(LoadSettings(), 1);
  EXPECT_EQ(saverState.settings.timerInterval, 44);
}

// Both operations on a key the user may not fully use: the message of the operation, no
// owner, one OK button; result 0; neither memory nor registry changes.
TEST_F(SettingsStore, KeyThatCannotBeOpenedShowsTheOperationsMessageAndChangesNothing) {
  // Both operations share a signature, so one loop runs them and only the expected box differs.
  struct Case {
    const char* operation;
    int (*call)();
    expected::Box box;
  };
  const Case cases[] = {
      {"LoadSettings", LoadSettings, expected::ReadingFailed()},
      {"SaveSettings", SaveSettings, expected::WritingFailed()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    DeleteSettingsKey();
    // The registry gets 33 and 44 while memory holds 25 and 7. With four different numbers, a copy
    // in either direction would show. The values must be written before the lock, which refuses
    // the access that writing needs.
    WriteDword("timer", 33);
    WriteDword("angle", 44);
    saverState.settings = {25, 7};
    // Declared outside the block because the lock and the watcher end with it, while the checks
    // come after.
    int result;
    std::vector<SeenBox> seen;
    {
      // The lock must be gone before the next round, whose WriteDword needs KEY_SET_VALUE. At the
      // end of the block the watcher goes first and the lock last.
      SettingsKeyLock lock;
      MessageBoxWatcher watch;
      result = c.call();
      seen = watch.Boxes();
    }
    EXPECT_EQ(result, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].wideText, c.box.text);
    EXPECT_EQ(seen[0].wideCaption, c.box.caption);
    EXPECT_FALSE(seen[0].owned);
    EXPECT_EQ(seen[0].buttons, 1) << "MB_OK: an OK button alone";
    EXPECT_FALSE(seen[0].iconShown) << "MB_OK: no icon";
    EXPECT_EQ(saverState.settings.timerInterval, 25);
    EXPECT_EQ(saverState.settings.rotationStep, 7);
    EXPECT_EQ(ReadValue("timer"), Dword(33));
    EXPECT_EQ(ReadValue("angle"), Dword(44));
    EXPECT_EQ(SettingsValueCount(), 2u);
  }
}

// What reaches the registry calls, watched through this executable's imports and passed on
// to the real calls unchanged.
struct CreateKeyCall {
  // One recorded call. The key path is copied into a string, and for the class, security and
  // disposition arguments only the fact of interest is kept, so no pointer is used after the call
  // has returned.
  HKEY root;
  std::string subKey;
  DWORD reserved;
  bool classIsEmptyString;
  DWORD options;
  REGSAM access;
  bool securityIsNull;
  bool dispositionAsked;
};
struct SetValueCall {
  std::string name;
  DWORD type;
  std::vector<BYTE> data;
};
// These records are global because the replacements are plain functions with the API's own
// signature and have no place for a context argument.
std::vector<CreateKeyCall> createCalls;
std::vector<SetValueCall> setCalls;
std::vector<std::string> queriedNames;
// Successful RegCreateKeyExA calls minus RegCloseKey calls, as far as they are watched.
// RegOpenKeyExA is not counted, so a helper that opens a key with it and closes it while the
// patches are in place would push the count below zero.
int openKeys = 0;
// The replacements call through these pointers. Calling the API by name would go through the
// patched import and come straight back to the replacement.
decltype(&RegCreateKeyExA) realCreateKey;
decltype(&RegSetValueExA) realSetValue;
decltype(&RegQueryValueExA) realQueryValue;
decltype(&RegCloseKey) realCloseKey;

LONG WINAPI WatchCreateKey(HKEY root, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                           REGSAM access, const SECURITY_ATTRIBUTES* security, PHKEY result,
                           LPDWORD disposition) {
  // A null path is recorded as "(null)", since a std::string cannot be built from a null pointer.
  // The class counts as empty only when it points to a zero character; a null pointer gives false.
  createCalls.push_back({root, subKey ? subKey : "(null)", reserved,
                         keyClass != NULL && keyClass[0] == '\0', options, access, security == NULL,
                         disposition != NULL});
  LONG status = realCreateKey(root, subKey, reserved, keyClass, options, access,
                              const_cast<SECURITY_ATTRIBUTES*>(security), result, disposition);
  // A failed call yields no handle, so it must not ask for a close later.
  if (status == ERROR_SUCCESS) ++openKeys;
  return status;
}

LONG WINAPI WatchSetValue(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                          DWORD size) {
  // Copies the bytes during the call, because the caller's buffer may be gone by the time the test
  // compares them.
  setCalls.push_back({name, type, std::vector<BYTE>(data, data + size)});
  return realSetValue(key, name, reserved, type, data, size);
}

// These expectations run inside the store's own call and count toward the test that is running.
LONG WINAPI WatchQueryValue(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                            LPDWORD size) {
  EXPECT_EQ(type, nullptr) << "the type is not asked for";
  EXPECT_NE(size, nullptr);
  if (size != NULL) {
    // Read before the real call, which overwrites it with the length of the stored value.
    EXPECT_EQ(*size, 4u) << "size is that of the 4-byte buffer";
  }
  queriedNames.push_back(name);
  return realQueryValue(key, name, reserved, type, data, size);
}

LONG WINAPI WatchCloseKey(HKEY key) {
  --openKeys;
  return realCloseKey(key);
}

// Clears the records before each test, since globals outlive a test. The base SetUp must still be
// called: it removes the key and sets the starting values.
class SettingsStoreCalls : public SettingsStore {
 protected:
  void SetUp() override {
    SettingsStore::SetUp();
    createCalls.clear();
    setCalls.clear();
    queriedNames.clear();
    openKeys = 0;
  }
};

TEST_F(SettingsStoreCalls, BothOperationsOpenTheKeyAlikeAndCloseIt) {
  // Each patch lasts as long as its object, so the imports are restored at the end of the test,
  // before TearDown uses the registry.
  ScopedImportPatch create("advapi32.dll", "RegCreateKeyExA",
                           reinterpret_cast<void*>(WatchCreateKey));
  ScopedImportPatch query("advapi32.dll", "RegQueryValueExA",
                          reinterpret_cast<void*>(WatchQueryValue));
  ScopedImportPatch set("advapi32.dll", "RegSetValueExA", reinterpret_cast<void*>(WatchSetValue));
  ScopedImportPatch close("advapi32.dll", "RegCloseKey", reinterpret_cast<void*>(WatchCloseKey));
  // Without the original address a replacement would have nothing to pass the call on to, so the
  // test stops here.
  ASSERT_NE(create.original(), nullptr);
  ASSERT_NE(query.original(), nullptr);
  ASSERT_NE(set.original(), nullptr);
  ASSERT_NE(close.original(), nullptr);
  // The four pointers must be set before the first registry call made under the patches, here the
  // one in SaveSettings.
  realCreateKey = reinterpret_cast<decltype(realCreateKey)>(create.original());
  realQueryValue = reinterpret_cast<decltype(realQueryValue)>(query.original());
  realSetValue = reinterpret_cast<decltype(realSetValue)>(set.original());
  realCloseKey = reinterpret_cast<decltype(realCloseKey)>(close.original());

  saverState.settings = {300, 7};
  EXPECT_EQ(SaveSettings(), 1);
  // Checked after each operation, so a handle leaked by the save cannot be evened out by an extra
  // close in the load.
  EXPECT_EQ(openKeys, 0) << "the key is closed again";
  EXPECT_EQ(LoadSettings(), 1);
  EXPECT_EQ(openKeys, 0);

  // One call from the save and one from the load, both held to the same arguments below.
  ASSERT_EQ(createCalls.size(), 2u);
  for (const CreateKeyCall& call : createCalls) {
    EXPECT_EQ(call.root, HKEY_CURRENT_USER);
    EXPECT_EQ(call.subKey, kKeyPath);
    EXPECT_EQ(call.reserved, 0u);
    EXPECT_TRUE(call.classIsEmptyString) << "class is \"\", not a null pointer";
    EXPECT_EQ(call.options, static_cast<DWORD>(REG_OPTION_NON_VOLATILE));
    // 0xF0000 for the standard rights plus 0x3F for the six registry rights. SYNCHRONIZE would add
    // 0x100000.
    EXPECT_EQ(call.access, static_cast<REGSAM>(0xF003F)) << "KEY_ALL_ACCESS, no SYNCHRONIZE";
    EXPECT_TRUE(call.securityIsNull);
  }
  ASSERT_EQ(setCalls.size(), 2u);
  EXPECT_EQ(setCalls[0].name, "timer") << "timer comes before angle";
  EXPECT_EQ(setCalls[1].name, "angle");
  EXPECT_EQ(setCalls[0].type, static_cast<DWORD>(REG_DWORD));
  // The 300 set above, cut to its low byte: 300 - 256 = 44.
  EXPECT_EQ(setCalls[0].data, (std::vector<BYTE>{44, 0, 0, 0}));
  EXPECT_EQ(setCalls[1].type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(setCalls[1].data, (std::vector<BYTE>{7, 0, 0, 0}));
  // Only the load queries values, and it asks for each name once, timer first.
  EXPECT_EQ(queriedNames, (std::vector<std::string>{"timer", "angle"}));
}

TEST_F(SettingsStoreCalls, FailedOpenClosesNothingAndWritesNothing) {
  // The order of declaration matters, as objects are destroyed in reverse. The lock closes keys
  // itself, and a close seen by WatchCloseKey would leave openKeys at -1.
  SettingsKeyLock lock;  // made before and undone after the watched imports
  ScopedImportPatch set("advapi32.dll", "RegSetValueExA", reinterpret_cast<void*>(WatchSetValue));
  ScopedImportPatch close("advapi32.dll", "RegCloseKey", reinterpret_cast<void*>(WatchCloseKey));
  realSetValue = reinterpret_cast<decltype(realSetValue)>(set.original());
  realCloseKey = reinterpret_cast<decltype(realCloseKey)>(close.original());
  MessageBoxWatcher watch;
  EXPECT_EQ(SaveSettings(), 0);
  EXPECT_EQ(LoadSettings(), 0);
  EXPECT_TRUE(setCalls.empty());
  // RegCreateKeyExA is not watched here, so nothing can raise the count and a single stray close
  // would show as -1.
  EXPECT_EQ(openKeys, 0) << "no handle was obtained, so none is closed";
  // One message from the save and one from the load.
  EXPECT_EQ(watch.Boxes().size(), 2u);
}

}  // namespace
