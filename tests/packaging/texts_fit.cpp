// Whether the installer's (or uninstaller's) page shows each text whole: in the visible
// top-level window whose title starts with "quorlin1 ", every visible push button and one-line
// label must be as wide as its text in the page's font (a button keeps a few pixels around it).
// The font is named on the command line, as the installer's language file names it (its handle
// belongs to the installer's process); it is made in this prefix, as the page's own is, through
// the same font replacements. Prints a line for each control that cuts its text and exits 1;
// exits 0 when all fit, 2 when no such window is there.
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

BOOL CALLBACK FindPage(HWND window, LPARAM) {
  wchar_t title[64] = {};
  GetWindowTextW(window, title, 64);
  if (IsWindowVisible(window) && wcsncmp(title, L"quorlin1 ", 9) == 0) {
    found_page = window;
    return FALSE;
  }
  return TRUE;
}

void PrintUtf8(const wchar_t* text) {
  char bytes[1024] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
  std::fputs(bytes, stdout);
}

BOOL CALLBACK CheckControl(HWND control, LPARAM) {
  if (!IsWindowVisible(control)) return TRUE;
  wchar_t kind[32] = {};
  GetClassNameW(control, kind, 32);
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  const LONG button_style = style & BS_TYPEMASK;
  const bool button = lstrcmpiW(kind, L"Button") == 0 &&
                      (button_style == BS_PUSHBUTTON || button_style == BS_DEFPUSHBUTTON);
  const bool label = lstrcmpiW(kind, L"Static") == 0 && (style & SS_TYPEMASK) <= SS_RIGHT;
  if (!button && !label) return TRUE;
  wchar_t text[512] = {};
  const int length = GetWindowTextW(control, text, 512);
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
  if (label && room.bottom >= 2 * needed.cy) return TRUE;
  const LONG width = needed.cx + (button ? kButtonFrame : 0);
  ++checked_texts;
  if (width > room.right) {
    ++cut_texts;
    std::printf("cut: control %d \"", GetDlgCtrlID(control));
    PrintUtf8(text);
    std::printf("\" needs %ld pixels, has %ld\n", width, room.right);
  }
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
