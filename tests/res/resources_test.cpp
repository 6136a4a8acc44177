// The compiled resources, read back from this executable (which links the same script as
// the program) and from the built quorlin1.scr.
#include <gtest/gtest.h>
#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/support/dialog_template_table.h"
#include "tests/support/expected_texts.h"

namespace {

using namespace settings_test;

// Checks resources as raw bytes, field by field, and again through the Windows calls that use
// them. Modules supplies the modules that each test loops over, and Resource copies one resource
// out of a module. Reader then steps through the dialog, string and icon group data, where a wrong
// width in one read shifts all that follow. The icon is also compared pixel by pixel with its
// source picture, both as stored and as drawn. The icon and version resources are looked up under
// this Japanese language id.
constexpr WORD kJapanese = 0x0411;

// A module to read resources from, with the name that failure traces show for it. The struct does
// not own the handle.
struct Module {
  const char* what;
  HMODULE handle;
};

// Gives the running executable first, then the built program when its path is defined at compile
// time. A program that cannot be loaded records a failure but leaves the list usable, so the
// executable is still checked. EXPECT is needed here because ASSERT works only in functions
// returning void.
std::vector<Module> Modules() {
  std::vector<Module> modules = {{"test executable", GetModuleHandleA(NULL)}};
#ifdef QUORLIN_SCR_PATH
  // Loading as a data file maps the program for resource reading without running its code or
  // resolving its imports.
  HMODULE program = LoadLibraryExA(QUORLIN_SCR_PATH, NULL, LOAD_LIBRARY_AS_DATAFILE);
  EXPECT_NE(program, nullptr) << QUORLIN_SCR_PATH;
  if (program != NULL) modules.push_back({"quorlin1.scr", program});
#endif
  return modules;
}

// Returns a copy of the bytes, so callers need not care about the module's memory or its
// alignment. An empty vector means the resource was not found, which callers assert against before
// they read.
std::vector<BYTE> Resource(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
  HRSRC found = FindResourceExA(module, type, name, language);
  if (found == NULL) return {};
  auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  return std::vector<BYTE>(data, data + SizeofResource(module, found));
}

// Reads a template's fields in order.
struct Reader {
  // Held by reference: the vector must outlive the reader and keep its contents while it is in
  // use.
  const std::vector<BYTE>& bytes;
  size_t at = 0;
  template <typename T>
  T Take() {
    T value{};
    // The copy avoids unaligned access, since fields may start at any offset. A read past the end
    // gives zero but still advances: a WORD taken at offset 5 of 6 bytes yields 0 and leaves the
    // offset at 7. The comparison of the offset with the size at the end of a test then fails.
    if (at + sizeof value <= bytes.size()) std::memcpy(&value, &bytes[at], sizeof value);
    at += sizeof value;
    return value;
  }
  // A name or ordinal: 0xFFFF then the ordinal, or a zero-ended UTF-16 string.
  std::wstring TakeName(WORD* ordinal) {
    *ordinal = 0;
    WORD first = Take<WORD>();
    // An ordinal also returns empty text, so callers check the ordinal as well to tell it from an
    // empty string.
    if (first == 0xFFFF) {
      *ordinal = Take<WORD>();
      return L"";
    }
    std::wstring text;
    // The terminating zero is consumed too, leaving the offset on the next field; an empty string
    // takes one WORD. Data cut short still ends the loop, because reads past the end give zero.
    for (WORD c = first; c != 0; c = Take<WORD>()) text += static_cast<wchar_t>(c);
    return text;
  }
  // Rounds up to a multiple of 4 from the start of the resource: 30 becomes 32, and 32 stays.
  void AlignTo4() { at = (at + 3) & ~size_t{3}; }
};

// Walks the whole extended dialog template in the order of its fields. The header and font come
// first, then the controls in the order of kLayout, so a reordered control fails even when its own
// values are right.
TEST(SettingsResources, DialogTemplateOfEachLanguageHoldsEveryWordOfItsTable) {
  for (const Module& module : Modules()) {
    for (const ExpectedDialog& dialog : kDialogs) {
      SCOPED_TRACE(std::string(module.what) + ", " + dialog.tag);
      std::vector<BYTE> bytes = Resource(module.handle, MAKEINTRESOURCEA(5),
                                         MAKEINTRESOURCEA(IDD_SETTINGS), dialog.language);
      // A failed ASSERT leaves the whole test, so the remaining languages and modules are not
      // checked in that run.
      ASSERT_FALSE(bytes.empty()) << "dialog 101 in this language";
      Reader r{bytes};
      EXPECT_EQ(r.Take<WORD>(), 1) << "DLGTEMPLATEEX version";
      EXPECT_EQ(r.Take<WORD>(), 0xFFFF) << "signature";
      EXPECT_EQ(r.Take<DWORD>(), 0u) << "help id";
      EXPECT_EQ(r.Take<DWORD>(), dialog.rightToLeft ? DWORD{WS_EX_LAYOUTRTL} : 0u)
          << "extended style: mirrored where the language reads right to left";
      EXPECT_EQ(r.Take<DWORD>(), kDialogStyle);
      EXPECT_EQ(r.Take<WORD>(), kControlCount);
      EXPECT_EQ(r.Take<short>(), kDialogX);
      EXPECT_EQ(r.Take<short>(), kDialogY);
      EXPECT_EQ(r.Take<short>(), kDialogWidth);
      EXPECT_EQ(r.Take<short>(), kDialogHeight);
      WORD ordinal;
      EXPECT_EQ(r.TakeName(&ordinal), L"");
      EXPECT_EQ(ordinal, 0) << "no menu";
      EXPECT_EQ(r.TakeName(&ordinal), L"");
      EXPECT_EQ(ordinal, 0) << "the default dialog class";
      EXPECT_EQ(r.TakeName(&ordinal), dialog.caption);
      // An extended template has these font fields only when its style includes DS_SETFONT or
      // DS_SHELLFONT, so reading them depends on the style checked above.
      EXPECT_EQ(r.Take<WORD>(), dialog.pointSize) << "point size";
      EXPECT_EQ(r.Take<WORD>(), 0) << "weight";
      EXPECT_EQ(r.Take<BYTE>(), 0) << "italic";
      EXPECT_EQ(r.Take<BYTE>(), 1) << "character set";
      EXPECT_EQ(r.TakeName(&ordinal), dialog.fontName);
      for (int i = 0; i < kControlCount; ++i) {
        const ExpectedControl& control = kLayout[i];
        SCOPED_TRACE("control " + std::to_string(i) + ", id " + std::to_string(control.id));
        // Each control starts on a DWORD boundary, while the text before it may end two bytes
        // short of one. Aligning before a control, not after it, leaves no padding to count behind
        // the last one.
        r.AlignTo4();
        EXPECT_EQ(r.Take<DWORD>(), 0u) << "help id";
        EXPECT_EQ(r.Take<DWORD>(), control.exStyle);
        EXPECT_EQ(r.Take<DWORD>(), control.style);
        EXPECT_EQ(r.Take<short>(), control.x);
        EXPECT_EQ(r.Take<short>(), control.y);
        // Width is the one measure that may depend on the language; position and height come from
        // the shared layout.
        EXPECT_EQ(r.Take<short>(), WidthIn(dialog, control));
        EXPECT_EQ(r.Take<short>(), control.height);
        // The id is a full DWORD in the extended template, and the cast lets it compare with a
        // signed table value such as -1.
        EXPECT_EQ(static_cast<int>(r.Take<DWORD>()), control.id);
        std::wstring className = r.TakeName(&ordinal);
        EXPECT_EQ(ordinal, control.atom);
        // A table atom of 0 marks a control whose class is stored by name instead of by ordinal.
        if (control.atom == 0) {
          EXPECT_EQ(className, L"msctls_trackbar32") << "as written, not upper-cased";
        }
        EXPECT_EQ(r.TakeName(&ordinal), TextOf(dialog, control));
        // This WORD counts the bytes of creation data that would follow, so zero means the next
        // control comes directly after it.
        EXPECT_EQ(r.Take<WORD>(), 0) << "no creation data";
      }
      // Catches both surplus bytes and a template that ended early, since reads past the end also
      // move the offset.
      EXPECT_EQ(r.at, bytes.size()) << "nothing after the last control";
    }
  }
}

// The failure messages of each language, as its string table holds them (the boxes themselves
// are shown in the language runs).
TEST(SettingsResources, StringTableOfEachLanguageHoldsItsFourMessagesAndCaptions) {
  for (const Module& module : Modules()) {
    for (const ExpectedDialog& dialog : kDialogs) {
      SCOPED_TRACE(std::string(module.what) + ", " + dialog.tag);
      // Strings 1 to 8 are in block 1, which starts with the unused string 0.
      std::vector<BYTE> bytes =
          Resource(module.handle, MAKEINTRESOURCEA(6), MAKEINTRESOURCEA(1), dialog.language);
      ASSERT_FALSE(bytes.empty()) << "string block 1 in this language";
      Reader r{bytes};
      // A string block holds 16 entries, with unused ones stored as a zero length.
      std::wstring strings[16];
      for (std::wstring& string : strings) {
        // The length is read once, as the loop starts, and counts UTF-16 units; no terminator is
        // stored.
        for (WORD length = r.Take<WORD>(); length > 0; --length) {
          string += static_cast<wchar_t>(r.Take<WORD>());
        }
      }
      EXPECT_EQ(r.at, bytes.size());
      const expected::Box boxes[] = {expected::ReadingFailed(dialog.tag),
                                     expected::WritingFailed(dialog.tag),
                                     expected::PreviewCreationFailed(dialog.tag),
                                     expected::FullScreenCreationFailed(dialog.tag)};
      for (int i = 0; i < 4; ++i) {
        // Texts and captions alternate in the ids, in the order of the boxes above: i = 2 reads
        // IDS_READING_FAILED + 4, the preview message. Renumbering the ids or reordering the boxes
        // breaks this pairing.
        EXPECT_EQ(strings[IDS_READING_FAILED + 2 * i], boxes[i].text);
        EXPECT_EQ(strings[IDS_READING_FAILED_CAPTION + 2 * i], boxes[i].caption);
      }
    }
  }
}

// The program's manifest, as the loader reads it: DPI aware, the supported Windows versions
// and the common controls of version 6.
TEST(SettingsResources, ManifestDeclaresDpiAwarenessSupportedWindowsAndCommonControlsSix) {
  for (const Module& module : Modules()) {
    SCOPED_TRACE(module.what);
    // Type 24 is RT_MANIFEST, and the last argument, 0, asks for the neutral language.
    std::vector<BYTE> bytes = Resource(module.handle, MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(1), 0);
    ASSERT_FALSE(bytes.empty()) << "manifest 1, language neutral";
    const std::string manifest(bytes.begin(), bytes.end());
    // These are plain substring searches, so spacing, quotes and attribute order in the manifest
    // must match exactly.
    for (const char* needed : {
             "<dpiAware "
             "xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>",
             "PerMonitorV2", "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
             "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
         }) {
      EXPECT_NE(manifest.find(needed), std::string::npos) << needed;
    }
  }
}

// Follows the icon as Windows stores it: a group directory whose entry names a separate RT_ICON
// resource by id, which holds the bitmap itself.
TEST(SettingsResources, IconGroupHoldsOne32By32SixteenColourIcon) {
  for (const Module& module : Modules()) {
    SCOPED_TRACE(module.what);
    std::vector<BYTE> group =
        Resource(module.handle, RT_GROUP_ICON, MAKEINTRESOURCEA(IDI_SAVER), kJapanese);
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
    // The directory's own record of the image size, compared below with the size of the resource
    // it names.
    DWORD size = r.Take<DWORD>();
    WORD iconId = r.Take<WORD>();

    std::vector<BYTE> icon = Resource(module.handle, RT_ICON, MAKEINTRESOURCEA(iconId), kJapanese);
    ASSERT_EQ(icon.size(), size);
    ASSERT_GE(icon.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header;
    std::memcpy(&header, icon.data(), sizeof header);
    EXPECT_EQ(header.biSize, sizeof header);
    EXPECT_EQ(header.biWidth, 32);
    EXPECT_EQ(header.biHeight, 64) << "colour and mask halves";
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 4);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    // A count of 0 means the full palette for the bit depth, which is 2^4 = 16 entries at 4 bits.
    EXPECT_TRUE(header.biClrUsed == 0 || header.biClrUsed == 16);
    // Header, 16 palette entries, 32x32 at 4 bits, the 1-bit mask.
    EXPECT_EQ(icon.size(), 40u + 16 * 4 + 32 * 32 / 2 + 32 * 4);

    HICON loaded = static_cast<HICON>(
        LoadImageA(module.handle, MAKEINTRESOURCEA(IDI_SAVER), IMAGE_ICON, 32, 32, 0));
    EXPECT_NE(loaded, nullptr) << "Windows makes an icon of it";
    // The icon was loaded without LR_SHARED, so the caller has to destroy it.
    if (loaded != NULL) DestroyIcon(loaded);
  }
}

// ---- The icon against the picture it was made from ----------------------------------

// The source picture as 0xAARRGGBB pixels, top row first, decoded by the system's own
// imaging component; empty when it cannot be read.
std::vector<DWORD> SourcePicture(UINT* width, UINT* height) {
  // Runs the imaging calls as one chain that stops at the first failure. Interfaces not reached
  // stay NULL, and the releases at the end rely on that.
  std::vector<DWORD> pixels;
  wchar_t path[MAX_PATH];
  // The imaging call takes a wide path, so the narrow one is converted; the length -1 includes the
  // terminating zero.
  MultiByteToWideChar(CP_ACP, 0, QUORLIN_ICON_SOURCE_PATH, -1, path, MAX_PATH);
  CoInitialize(NULL);
  IWICImagingFactory* factory = NULL;
  IWICBitmapDecoder* decoder = NULL;
  IWICBitmapFrameDecode* frame = NULL;
  IWICFormatConverter* converter = NULL;
  if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, NULL, CLSCTX_INPROC_SERVER,
                                 IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
      SUCCEEDED(factory->CreateDecoderFromFilename(path, NULL, GENERIC_READ,
                                                   WICDecodeMetadataCacheOnDemand, &decoder)) &&
      SUCCEEDED(decoder->GetFrame(0, &frame)) &&
      SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
      SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                      NULL, 0.0, WICBitmapPaletteTypeCustom)) &&
      SUCCEEDED(converter->GetSize(width, height))) {
    // Rows are packed at width * 4 bytes. The bytes blue, green, red, alpha read as one
    // little-endian DWORD give 0xAARRGGBB.
    pixels.resize(static_cast<size_t>(*width) * *height);
    if (FAILED(converter->CopyPixels(NULL, *width * 4, static_cast<UINT>(pixels.size() * 4),
                                     reinterpret_cast<BYTE*>(pixels.data())))) {
      // Without this, a failed copy would hand back zeros, which look like a fully transparent
      // picture.
      pixels.clear();
    }
  }
  // The interfaces are released before CoUninitialize, which ends the use of COM on this thread.
  if (converter != NULL) converter->Release();
  if (frame != NULL) frame->Release();
  if (decoder != NULL) decoder->Release();
  if (factory != NULL) factory->Release();
  CoUninitialize();
  return pixels;
}

// Only alpha 0 counts as ground; a pixel with any higher alpha must appear in the icon in its full
// colour.
bool Transparent(DWORD argb) { return (argb >> 24) == 0; }
DWORD Rgb(DWORD argb) { return argb & 0xFFFFFF; }

// Draws the icon with its mask onto a 32x32 ground of one colour and reads the pixels back,
// top row first, as 0x00RRGGBB.
std::vector<DWORD> DrawnOn(HICON icon, DWORD ground) {
  // Draws into a bitmap whose memory can be read directly, so the result does not depend on a
  // screen.
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 32;
  // A negative height makes the rows run top first, so index y * 32 + x means the same pixel here
  // as in the source picture.
  info.bmiHeader.biHeight = -32;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = NULL;
  HDC memory = CreateCompatibleDC(NULL);
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, NULL, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  auto* first = static_cast<DWORD*>(bits);
  std::fill(first, first + 32 * 32, ground);
  DrawIconEx(memory, 0, 0, icon, 32, 32, 0, NULL, DI_NORMAL);
  // GDI may batch its drawing; the flush makes sure it has reached the memory before the pixels
  // are read.
  GdiFlush();
  std::vector<DWORD> pixels(first, first + 32 * 32);
  // The fourth byte carries no colour, and is cleared so that whole DWORDs can be compared.
  for (DWORD& pixel : pixels) pixel &= 0xFFFFFF;
  // The old bitmap goes back first, because one still selected into a device context must not be
  // deleted. The pixels were copied above, since their memory goes with the bitmap.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  return pixels;
}

// Compares the stored mask and colours with the source picture, then has Windows draw the icon to
// show that the two work together.
TEST(SettingsResources, IconMaskFollowsTheSourcePicturesTransparentGround) {
  UINT width = 0;
  UINT height = 0;
  const std::vector<DWORD> source = SourcePicture(&width, &height);
  ASSERT_EQ(source.size(), 32u * 32u) << QUORLIN_ICON_SOURCE_PATH;
  ASSERT_EQ(width, 32u);
  int ground = 0;
  // Each transparent pixel adds 1. The checks below need both kinds of pixel, or a mask of all
  // ones or all zeros could pass.
  for (DWORD pixel : source) ground += Transparent(pixel);
  ASSERT_GT(ground, 0) << "the picture has a transparent ground";
  ASSERT_LT(ground, 32 * 32);

  for (const Module& module : Modules()) {
    SCOPED_TRACE(module.what);
    // The icon that Windows picks from the group for 32x32, as the shell would.
    std::vector<BYTE> group =
        Resource(module.handle, RT_GROUP_ICON, MAKEINTRESOURCEA(IDI_SAVER), kJapanese);
    ASSERT_FALSE(group.empty());
    const int id = LookupIconIdFromDirectoryEx(group.data(), TRUE, 32, 32, LR_DEFAULTCOLOR);
    ASSERT_NE(id, 0);
    std::vector<BYTE> icon = Resource(module.handle, RT_ICON, MAKEINTRESOURCEA(id), kJapanese);
    // That is 40 + 64 + 512 + 128 = 744 bytes. Asserting it first keeps the fixed offsets below
    // within the data.
    ASSERT_EQ(icon.size(), 40u + 16 * 4 + 32 * 32 / 2 + 32 * 4);
    BITMAPINFOHEADER header;
    std::memcpy(&header, icon.data(), sizeof header);
    EXPECT_EQ(header.biClrImportant, 0u) << "all colours are important";
    EXPECT_EQ(header.biXPelsPerMeter, 0);
    EXPECT_EQ(header.biYPelsPerMeter, 0);

    // Both bitmaps are stored bottom row first: 16 bytes a row of colour indices (4 bits a
    // pixel, the left pixel in the high half), 4 bytes a row of mask bits (1 = ground).
    const BYTE* palette = icon.data() + 40;
    const BYTE* colours = palette + 16 * 4;
    const BYTE* mask = colours + 32 * 16;
    int masked = 0;
    for (int y = 0; y < 32; ++y) {
      // Turns a row counted from the top into the stored one: y = 0 is row 31.
      const int row = 31 - y;
      for (int x = 0; x < 32; ++x) {
        SCOPED_TRACE(testing::Message() << "pixel (" << x << ", " << y << ")");
        // The leftmost pixel is the highest bit: x = 10 lies in byte 1, shifted right by 5.
        const bool maskBit = (mask[row * 4 + x / 8] >> (7 - x % 8)) & 1;
        // Two pixels share a byte: x = 5 is the low half of byte 2, and x = 4 its high half.
        const int index = (colours[row * 16 + x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF;
        const BYTE* entry = palette + index * 4;  // blue, green, red, reserved
        const DWORD colour = (DWORD{entry[2]} << 16) | (DWORD{entry[1]} << 8) | entry[0];
        const DWORD wanted = source[y * 32 + x];
        masked += maskBit;
        // ASSERT stops at the first wrong pixel, where EXPECT could report up to 1024 of them.
        ASSERT_EQ(maskBit, Transparent(wanted));
        // Under the mask the colour must be black, or the ground would show inverted.
        ASSERT_EQ(colour, Transparent(wanted) ? 0u : Rgb(wanted));
      }
    }
    EXPECT_EQ(masked, ground);

    // Drawn by the system on white and on grey, the ground shows through and the box does not.
    HICON loaded = static_cast<HICON>(
        LoadImageA(module.handle, MAKEINTRESOURCEA(IDI_SAVER), IMAGE_ICON, 32, 32, 0));
    ASSERT_NE(loaded, nullptr);
    // Two grounds are used because a picture colour equal to one of them would hide a mask error
    // there.
    for (DWORD back : {0xFFFFFFu, 0x336699u}) {
      const std::vector<DWORD> drawn = DrawnOn(loaded, back);
      int mismatches = 0;
      for (size_t i = 0; i < drawn.size(); ++i) {
        // Ground pixels must keep the background exactly, and the others must show the picture's
        // colour.
        mismatches += drawn[i] != (Transparent(source[i]) ? back : Rgb(source[i]));
      }
      EXPECT_EQ(mismatches, 0) << "on ground " << std::hex << back;
    }
    DestroyIcon(loaded);
  }
}

// Reads the version resource through the version API: the fixed numbers, the list of translations,
// then the texts of each translation.
TEST(SettingsResources, VersionReads1001InJapaneseAndInEnglishWithTheUnicodeCodePage) {
  for (const Module& module : Modules()) {
    SCOPED_TRACE(module.what);
    std::vector<BYTE> version = Resource(module.handle, RT_VERSION, MAKEINTRESOURCEA(1), kJapanese);
    ASSERT_FALSE(version.empty());
    // VerQueryValue may write into what it reads: it gets its own copy.
    std::vector<BYTE> copy = version;
    // Enlarges the copy to twice the size plus 64 bytes, for example 1000 to 2064; the added bytes
    // are zero. The pointers returned below point into this buffer, so it must not be resized
    // again while they are in use.
    copy.resize(version.size() * 2 + 64);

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
    // The list is made of WORD pairs, language then code page, so 8 bytes are two pairs. 0x04B0 is
    // 1200, the Unicode code page.
    ASSERT_EQ(length, 8u) << "Japanese and English";
    EXPECT_EQ(translation[0], 0x0411);
    EXPECT_EQ(translation[1], 0x04B0);
    EXPECT_EQ(translation[2], 0x0409);
    EXPECT_EQ(translation[3], 0x04B0);

    struct Text {
      const wchar_t* name;
      const wchar_t* value;
    };
    struct Block {
      const wchar_t* path;
      const wchar_t* description;
    };
    // The key in each path is a pair from the translation list written in hex: 0x0411 and 0x04B0
    // make 041104B0. The description is the one text that differs between the blocks.
    const Block blocks[] = {{L"\\StringFileInfo\\041104B0\\", L"quorlin1 スクリーンセーバー"},
                            {L"\\StringFileInfo\\040904B0\\", L"quorlin1 screen saver"}};
    for (const Block& block : blocks) {
      const Text texts[] = {{L"FileVersion", L"1.0.0.1"},
                            {L"ProductVersion", L"1.0.0.1"},
                            {L"ProductName", L"quorlin1"},
                            {L"CompanyName", L"quorlin1"},
                            {L"InternalName", L"quorlin1"},
                            {L"OriginalFilename", L"quorlin1.scr"},
                            {L"LegalCopyright", L"Copyright 2026 the quorlin1 authors"},
                            {L"FileDescription", block.description}};
      for (const Text& text : texts) {
        wchar_t* value = NULL;
        const std::wstring path = std::wstring(block.path) + text.name;
        ASSERT_TRUE(
            VerQueryValueW(copy.data(), path.c_str(), reinterpret_cast<void**>(&value), &length));
        // Building a wstring compares the characters and not the pointers.
        EXPECT_EQ(std::wstring(value), text.value);
      }
    }
  }
}

}  // namespace
