// Dialog 101 as the user must get it, in each of its two languages: the caption, the font and
// every control, in the order of the template, which is also the Tab order. The two share ids,
// classes, styles and layout in dialog units; only the English unit label is wider.
#pragma once

#include <windows.h>

namespace settings_test {

struct ControlSpec {
  int id;
  WORD atom;              // predefined class atom, or 0 for a class named by string
  const char* className;  // as GetClassNameA reports it
  const wchar_t* text;
  DWORD style;
  DWORD exStyle;
  short x, y, width, height;  // dialog units
};

constexpr int kControlCount = 10;

struct DialogSpec {
  const char* name;
  WORD language;  // of the resource
  const wchar_t* caption;
  const wchar_t* fontName;
  WORD pointSize;
  ControlSpec controls[kControlCount];
};

constexpr DWORD kDialogStyle = 0x80C800C0;
constexpr short kDialogX = 100, kDialogY = 100, kDialogWidth = 329, kDialogHeight = 141;

constexpr DialogSpec kJapaneseDialog = {
    "Japanese",
    0x0411,
    L"スクリーンセーバーの設定",
    L"ＭＳ Ｐゴシック",
    9,
    {
        {1, 0x0080, "Button", L"OK", 0x50010001, 0, 272, 7, 50, 14},
        {1007, 0x0080, "Button", L"ｷｬﾝｾﾙ", 0x50010000, 0, 272, 24, 50, 14},
        {1000, 0, "msctls_trackbar32", L"Slider1", 0x50010018, 0, 7, 34, 217, 18},
        {1001, 0, "msctls_trackbar32", L"Slider1", 0x50010018, 0, 7, 89, 218, 18},
        {1006, 0x0082, "Static", L"タイマー割り込み間隔", 0x50020000, 0, 13, 18, 221, 8},
        {1005, 0x0082, "Static", L"回転角度", 0x50020000, 0, 13, 76, 221, 8},
        {-1, 0x0082, "Static", L"ミリ秒", 0x50020000, 0, 247, 55, 21, 9},
        {-1, 0x0082, "Static", L"度", 0x50020000, 0, 250, 109, 20, 12},
        {1003, 0x0081, "Edit", L"", 0x50010080, 0x00020000, 224, 107, 18, 12},
        {1004, 0x0081, "Edit", L"", 0x50010080, 0x00020000, 224, 51, 18, 12},
    },
};

constexpr DialogSpec kEnglishDialog = {
    "English",
    0x0409,
    L"Screen saver settings",
    L"MS Shell Dlg",
    8,
    {
        {1, 0x0080, "Button", L"OK", 0x50010001, 0, 272, 7, 50, 14},
        {1007, 0x0080, "Button", L"Cancel", 0x50010000, 0, 272, 24, 50, 14},
        {1000, 0, "msctls_trackbar32", L"Slider1", 0x50010018, 0, 7, 34, 217, 18},
        {1001, 0, "msctls_trackbar32", L"Slider1", 0x50010018, 0, 7, 89, 218, 18},
        {1006, 0x0082, "Static", L"Timer interval", 0x50020000, 0, 13, 18, 221, 8},
        {1005, 0x0082, "Static", L"Rotation per frame", 0x50020000, 0, 13, 76, 221, 8},
        {-1, 0x0082, "Static", L"ms", 0x50020000, 0, 247, 55, 21, 9},
        {-1, 0x0082, "Static", L"degrees", 0x50020000, 0, 250, 109, 30, 12},
        {1003, 0x0081, "Edit", L"", 0x50010080, 0x00020000, 224, 107, 18, 12},
        {1004, 0x0081, "Edit", L"", 0x50010080, 0x00020000, 224, 51, 18, 12},
    },
};

constexpr const DialogSpec* kDialogs[] = {&kJapaneseDialog, &kEnglishDialog};

}  // namespace settings_test
