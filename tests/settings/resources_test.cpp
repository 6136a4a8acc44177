// The compiled resources, read back from this executable (which links the same script as
// the program) and from the built quorlin1.scr.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/settings/dialog_template_table.h"

namespace {

using namespace settings_test;

// 0x0411 is the language identifier of Japanese as used in Japan: primary language 0x11 plus
// sublanguage 1 shifted left by 10 bits (0x0400). Resource() passes it on, so each lookup asks for
// the resource under this language.
constexpr WORD kJapanese = 0x0411;

struct Module {
  const char* what;
  HMODULE handle;
};

// The tests loop over this list, so both binaries go through the same checks. A program that fails
// to load is recorded as a test failure and left out, and the loops still run for the test
// executable.
std::vector<Module> Modules() {
  std::vector<Module> modules = {{"test executable", GetModuleHandleA(NULL)}};
#ifdef QUORLIN_SCR_PATH
  // Mapping as a data file runs no entry point and resolves no imports. The handle serves for
  // resource calls, not for calling into the module.
  HMODULE program = LoadLibraryExA(QUORLIN_SCR_PATH, NULL, LOAD_LIBRARY_AS_DATAFILE);
  EXPECT_NE(program, nullptr) << QUORLIN_SCR_PATH;
  if (program != NULL) modules.push_back({"quorlin1.scr", program});
#endif
  return modules;
}

// Copies one resource out of the module, or returns an empty vector when that type, name and
// language do not exist. Callers must check for empty before they trust offsets or sizes.
std::vector<BYTE> Resource(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
  HRSRC found = FindResourceExA(module, type, name, language);
  if (found == NULL) return {};
  auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  return std::vector<BYTE>(data, data + SizeofResource(module, found));
}

// Reads a template's fields in order.
struct Reader {
  // A reference, not a copy: the vector must outlive the Reader.
  const std::vector<BYTE>& bytes;
  size_t at = 0;
  // Copies with memcpy because fields may sit at offsets unaligned for their type. A read that
  // would pass the end yields zero but still advances the offset, so a short resource causes no
  // stray read and shows up later as an offset beyond the size.
  template <typename T>
  T Take() {
    T value{};
    if (at + sizeof value <= bytes.size()) std::memcpy(&value, &bytes[at], sizeof value);
    at += sizeof value;
    return value;
  }
  // A name or ordinal: 0xFFFF then the ordinal, or a zero-ended UTF-16 string.
  std::wstring TakeName(WORD* ordinal) {
    *ordinal = 0;
    // The first word decides the form. For a string it is already the first character, so the loop
    // below starts with it; an empty name is a single zero word. Past the end Take gives 0, so an
    // unterminated string ends the loop too.
    WORD first = Take<WORD>();
    if (first == 0xFFFF) {
      *ordinal = Take<WORD>();
      return L"";
    }
    std::wstring text;
    for (WORD c = first; c != 0; c = Take<WORD>()) text += static_cast<wchar_t>(c);
    return text;
  }
  // Rounds the offset up to a multiple of 4: 5, 6 and 7 become 8, while 8 stays 8. It counts from
  // the start of the resource, not from the vector's address in memory.
  void AlignTo4() { at = (at + 3) & ~size_t{3}; }
};

// The Reader has no field names, so the order of the Take calls is the layout itself. A call left
// out, added or of the wrong width shifts every later field, and one mistake shows as many
// failures.
TEST(SettingsResources, DialogTemplateHoldsEveryWordOfTheTable) {
  for (const Module& module : Modules()) {
    SCOPED_TRACE(module.what);
    // Resource type 5 is RT_DIALOG.
    std::vector<BYTE> bytes =
        Resource(module.handle, MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(IDD_SETTINGS), kJapanese);
    ASSERT_FALSE(bytes.empty()) << "dialog 101 in Japanese";
    Reader r{bytes};
    EXPECT_EQ(r.Take<WORD>(), 1) << "DLGTEMPLATEEX version";
    EXPECT_EQ(r.Take<WORD>(), 0xFFFF) << "signature";
    EXPECT_EQ(r.Take<DWORD>(), 0u) << "help id";
    EXPECT_EQ(r.Take<DWORD>(), 0u) << "extended style";
    EXPECT_EQ(r.Take<DWORD>(), kDialogStyle);
    EXPECT_EQ(r.Take<WORD>(), sizeof kControls / sizeof kControls[0]);
    EXPECT_EQ(r.Take<short>(), kDialogX);
    EXPECT_EQ(r.Take<short>(), kDialogY);
    EXPECT_EQ(r.Take<short>(), kDialogWidth);
    EXPECT_EQ(r.Take<short>(), kDialogHeight);
    WORD ordinal;
    // TakeName returns an empty string both for an absent name and for an ordinal. Checking the
    // text and then the ordinal for 0 tells the two apart.
    EXPECT_EQ(r.TakeName(&ordinal), L"");
    EXPECT_EQ(ordinal, 0) << "no menu";
    EXPECT_EQ(r.TakeName(&ordinal), L"");
    EXPECT_EQ(ordinal, 0) << "the default dialog class";
    EXPECT_EQ(r.TakeName(&ordinal), kDialogCaptionW);
    EXPECT_EQ(r.Take<WORD>(), 9) << "point size";
    EXPECT_EQ(r.Take<WORD>(), 0) << "weight";
    EXPECT_EQ(r.Take<BYTE>(), 0) << "italic";
    EXPECT_EQ(r.Take<BYTE>(), 1) << "character set";
    EXPECT_EQ(r.TakeName(&ordinal), kFontNameW);
    for (size_t i = 0; i < sizeof kControls / sizeof kControls[0]; ++i) {
      const ControlSpec& spec = kControls[i];
      SCOPED_TRACE("control " + std::to_string(i) + ", id " + std::to_string(spec.id));
      // Each control record starts on a 4-byte boundary, but the strings before it can end on any
      // even offset. Without this step the help id would be read from the padding.
      r.AlignTo4();
      EXPECT_EQ(r.Take<DWORD>(), 0u) << "help id";
      EXPECT_EQ(r.Take<DWORD>(), spec.exStyle);
      EXPECT_EQ(r.Take<DWORD>(), spec.style);
      EXPECT_EQ(r.Take<short>(), spec.x);
      EXPECT_EQ(r.Take<short>(), spec.y);
      EXPECT_EQ(r.Take<short>(), spec.width);
      EXPECT_EQ(r.Take<short>(), spec.height);
      // The extended template stores the control id in 32 bits, not 16, so a WORD here would put
      // the class name two bytes off.
      EXPECT_EQ(static_cast<int>(r.Take<DWORD>()), spec.id);
      std::wstring className = r.TakeName(&ordinal);
      EXPECT_EQ(ordinal, spec.atom);
      // Predefined window classes are stored as an ordinal and were compared through spec.atom.
      // Only a control with atom 0 carries its class as text.
      if (spec.atom == 0) {
        EXPECT_EQ(className, L"msctls_trackbar32") << "as written, not upper-cased";
      }
      EXPECT_EQ(r.TakeName(&ordinal), kControlTextsW[i]);
      EXPECT_EQ(r.Take<WORD>(), 0) << "no creation data";
    }
    // Finds both leftovers and overruns, since the offset keeps growing past the end when data is
    // missing.
    EXPECT_EQ(r.at, bytes.size()) << "nothing after the last control";
  }
}

TEST(SettingsResources, IconGroupHoldsOne32By32SixteenColourIcon) {
  for (const Module& module : Modules()) {
    SCOPED_TRACE(module.what);
    std::vector<BYTE> group =
        Resource(module.handle, RT_GROUP_ICON, MAKEINTRESOURCEA(IDI_SAVER), kJapanese);
    // The header takes three words, 6 bytes. The entry takes four single bytes, two words, a DWORD
    // and a word: 4 + 4 + 4 + 2 = 14.
    ASSERT_EQ(group.size(), 6u + 14u) << "GRPICONDIR with one entry";
    Reader r{group};
    EXPECT_EQ(r.Take<WORD>(), 0) << "reserved";
    EXPECT_EQ(r.Take<WORD>(), 1) << "type: icon";
    EXPECT_EQ(r.Take<WORD>(), 1) << "one entry";
    EXPECT_EQ(r.Take<BYTE>(), 32) << "width";
    EXPECT_EQ(r.Take<BYTE>(), 32) << "height";
    EXPECT_EQ(r.Take<BYTE>(), 16) << "colours";
    EXPECT_EQ(r.Take<BYTE>(), 0) << "reserved";
    EXPECT_EQ(r.Take<WORD>(), 1) << "planes";
    EXPECT_EQ(r.Take<WORD>(), 4) << "bits a pixel";
    // The group holds only a description. The image is a separate RT_ICON resource, found by the
    // id that ends the entry, and its length must equal the size given here.
    DWORD size = r.Take<DWORD>();
    WORD iconId = r.Take<WORD>();

    std::vector<BYTE> icon = Resource(module.handle, RT_ICON, MAKEINTRESOURCEA(iconId), kJapanese);
    ASSERT_EQ(icon.size(), size);
    // Must come before the memcpy below, which reads a whole header from the data.
    ASSERT_GE(icon.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header;
    std::memcpy(&header, icon.data(), sizeof header);
    EXPECT_EQ(header.biSize, sizeof header);
    EXPECT_EQ(header.biWidth, 32);
    EXPECT_EQ(header.biHeight, 64) << "colour and mask halves";
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 4);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    // For a 4-bit image a count of 0 means the full palette of 16, so both spellings describe the
    // same data. The size comes to 40 + 64 + 512 + 128 = 744 bytes.
    EXPECT_TRUE(header.biClrUsed == 0 || header.biClrUsed == 16);
    // Header, 16 palette entries, 32x32 at 4 bits, the 1-bit mask.
    EXPECT_EQ(icon.size(), 40u + 16 * 4 + 32 * 32 / 2 + 32 * 4);

    // Loaded without LR_SHARED, so the icon belongs to this test and is destroyed below.
    HICON loaded = static_cast<HICON>(
        LoadImageA(module.handle, MAKEINTRESOURCEA(IDI_SAVER), IMAGE_ICON, 32, 32, 0));
    EXPECT_NE(loaded, nullptr) << "Windows makes an icon of it";
    if (loaded != NULL) DestroyIcon(loaded);
  }
}

TEST(SettingsResources, VersionReads1001InJapaneseWithTheUnicodeCodePage) {
  for (const Module& module : Modules()) {
    SCOPED_TRACE(module.what);
    std::vector<BYTE> version = Resource(module.handle, RT_VERSION, MAKEINTRESOURCEA(1), kJapanese);
    ASSERT_FALSE(version.empty());
    // VerQueryValue may write into what it reads: it gets its own copy.
    std::vector<BYTE> copy = version;
    // Leaves zero-filled room behind the data for the ANSI query: a 600-byte resource gets a
    // buffer of 1264 bytes.
    copy.resize(version.size() * 2 + 64);

    // The queries hand back pointers into copy. Nothing is freed, and copy must not be resized
    // while they are in use.
    VS_FIXEDFILEINFO* fixed = NULL;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(copy.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_EQ(length, sizeof *fixed);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD* translation = NULL;
    ASSERT_TRUE(VerQueryValueA(copy.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    // Four bytes are exactly one pair of language and code page. 0x04B0 is 1200, the UTF-16 code
    // page, and the two words in hexadecimal make up the block name 041104B0 used in the paths
    // below.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0411);
    EXPECT_EQ(translation[1], 0x04B0);

    struct Text {
      const char* name;
      const char* value;
    };
    const Text texts[] = {{"FileVersion", "1.0.0.1"},
                          {"ProductVersion", "1.0.0.1"},
                          {"ProductName", "quorlin1"},
                          {"OriginalFilename", "quorlin1.scr"}};
    for (const Text& text : texts) {
      char* value = NULL;
      std::string path = std::string("\\StringFileInfo\\041104B0\\") + text.name;
      // A missing string ends the test here, before the null value could reach the string
      // comparison.
      ASSERT_TRUE(
          VerQueryValueA(copy.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
          << path;
      EXPECT_STREQ(value, text.value) << path;
    }
    // Only the presence of the description is checked, not its text.
    char* description = NULL;
    EXPECT_TRUE(VerQueryValueA(copy.data(), "\\StringFileInfo\\041104B0\\FileDescription",
                               reinterpret_cast<void**>(&description), &length));
  }
}

}  // namespace
