// Dialog 101 as the user must get it: the caption, the font and every control, in the
// order of the template, which is also the Tab order.
#pragma once

#include <windows.h>

namespace settings_test {

struct ControlSpec {
  int id;
  WORD atom;              // predefined class atom, or 0 for a class named by string
  const char* className;  // as GetClassNameA reports it
  const char* text;
  DWORD style;
  DWORD exStyle;
  short x, y, width, height;  // dialog units
};

constexpr DWORD kDialogStyle = 0x80C800C0;
constexpr short kDialogX = 100, kDialogY = 100, kDialogWidth = 329, kDialogHeight = 141;
constexpr char kDialogCaption[] = "スクリーンセーバーの設定";
constexpr wchar_t kDialogCaptionW[] = L"スクリーンセーバーの設定";
constexpr char kFontName[] = "ＭＳ Ｐゴシック";
constexpr wchar_t kFontNameW[] = L"ＭＳ Ｐゴシック";

constexpr ControlSpec kControls[] = {
    {1, 0x0080, "Button", "OK", 0x50010001, 0, 272, 7, 50, 14},
    {1007, 0x0080, "Button", "ｷｬﾝｾﾙ", 0x50010000, 0, 272, 24, 50, 14},
    {1000, 0, "msctls_trackbar32", "Slider1", 0x50010018, 0, 7, 34, 217, 18},
    {1001, 0, "msctls_trackbar32", "Slider1", 0x50010018, 0, 7, 89, 218, 18},
    {1006, 0x0082, "Static", "タイマー割り込み間隔", 0x50020000, 0, 13, 18, 221, 8},
    {1005, 0x0082, "Static", "回転角度", 0x50020000, 0, 13, 76, 221, 8},
    {-1, 0x0082, "Static", "ミリ秒", 0x50020000, 0, 247, 55, 21, 9},
    {-1, 0x0082, "Static", "度", 0x50020000, 0, 250, 109, 20, 12},
    {1003, 0x0081, "Edit", "", 0x50010080, 0x00020000, 224, 107, 18, 12},
    {1004, 0x0081, "Edit", "", 0x50010080, 0x00020000, 224, 51, 18, 12},
};

// The UTF-16 texts of the template, in the same order.
constexpr const wchar_t* kControlTextsW[] = {
    L"OK",       L"ｷｬﾝｾﾙ",  L"Slider1", L"Slider1", L"タイマー割り込み間隔",
    L"回転角度", L"ミリ秒", L"度",      L"",        L"",
};

}  // namespace settings_test
