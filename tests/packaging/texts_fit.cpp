// Whether the installer's (or uninstaller's) page shows each text whole: in the visible dialog
// whose title names quorlin1 (in any language: "quorlin1 Setup", "تثبيت quorlin1"), every visible
// push button, check box and one-line label must be as wide as its text in the page's font (a
// button keeps a few pixels around it, a check box its box). The font is named on the command
// line, as the installer's language file names it (its handle belongs to the installer's
// process); it is made in this prefix, as the page's own is, through the same font replacements.
// Prints a line for each text: "fits:" or "cut:", its control, the text, the pixels it needs and
// has; a label that may wrap over several lines, "wraps:" and its text (so that a page's words can
// be read back); a picture, "picture:" and its control. Exits 1 when a text is cut, 0 when all
// fit, 2 when no such window is there.
//   texts_fit.exe <font face> <points>
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

HWND found_page = nullptr;
HFONT page_font = nullptr;
int cut_texts = 0;
int checked_texts = 0;

// A button's frame and focus rectangle take this much of its width.
constexpr LONG kButtonFrame = 6;
// A check box's text starts this far right of the box's own width.
constexpr LONG kCheckBoxGap = 4;

BOOL CALLBACK FindPage(HWND window, LPARAM) {
  wchar_t title[128] = {};
  wchar_t kind[16] = {};
  GetWindowTextW(window, title, 128);
  GetClassNameW(window, kind, 16);
  if (IsWindowVisible(window) && lstrcmpW(kind, L"#32770") == 0 &&
      wcsstr(title, L"quorlin1") != nullptr) {
    found_page = window;
    return FALSE;
  }
  return TRUE;
}

void PrintUtf8(const wchar_t* text) {
  char bytes[8192] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
  std::fputs(bytes, stdout);
}

BOOL CALLBACK CheckControl(HWND control, LPARAM) {
  if (!IsWindowVisible(control)) return TRUE;
  wchar_t kind[32] = {};
  GetClassNameW(control, kind, 32);
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  const LONG button_style = style & BS_TYPEMASK;
  const bool is_button_class = lstrcmpiW(kind, L"Button") == 0;
  const bool button =
      is_button_class && (button_style == BS_PUSHBUTTON || button_style == BS_DEFPUSHBUTTON);
  const bool check_box =
      is_button_class && (button_style == BS_CHECKBOX || button_style == BS_AUTOCHECKBOX);
  const bool is_static = lstrcmpiW(kind, L"Static") == 0;
  if (is_static && (style & SS_TYPEMASK) == SS_BITMAP) {
    std::printf("picture: control %d\n", GetDlgCtrlID(control));
    return TRUE;
  }
  const bool label = is_static && (style & SS_TYPEMASK) <= SS_RIGHT;
  if (!button && !check_box && !label) return TRUE;
  wchar_t text[2048] = {};
  const int length = GetWindowTextW(control, text, 2048);
  // "&" marks the access key and takes no room of its own.
  int shown = 0;
  for (int i = 0; i < length; ++i) {
    if (text[i] == L'&' && text[i + 1] != L'\0') ++i;
    text[shown++] = text[i];
  }
  text[shown] = L'\0';
  if (shown == 0) return TRUE;

  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, page_font);
  SIZE needed = {};
  GetTextExtentPoint32W(dc, text, shown, &needed);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  RECT room = {};
  GetClientRect(control, &room);
  // A label two lines high or more may wrap its text.
  if (label && room.bottom >= 2 * needed.cy) {
    std::printf("wraps: control %d \"", GetDlgCtrlID(control));
    PrintUtf8(text);
    std::printf("\"\n");
    return TRUE;
  }
  LONG width = needed.cx;
  if (button) width += kButtonFrame;
  if (check_box) width += GetSystemMetrics(SM_CXMENUCHECK) + kCheckBoxGap;
  ++checked_texts;
  const bool cut = width > room.right;
  if (cut) ++cut_texts;
  std::printf("%s control %d \"", cut ? "cut:" : "fits:", GetDlgCtrlID(control));
  PrintUtf8(text);
  std::printf("\" needs %ld pixels, has %ld\n", width, room.right);
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::printf("usage: texts_fit.exe <font face> <points>\n");
    return 2;
  }
  HDC screen = GetDC(nullptr);
  const int height = -MulDiv(_wtoi(argv[2]), GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  page_font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, argv[1]);
  EnumWindows(FindPage, 0);
  if (found_page == nullptr) {
    std::printf("no quorlin1 window\n");
    return 2;
  }
  EnumChildWindows(found_page, CheckControl, 0);
  std::printf("%d texts checked, %d cut\n", checked_texts, cut_texts);
  return cut_texts == 0 ? 0 : 1;
}
