// The settings dialog and the failure messages in each of the program's languages. Run once for
// each language in a process of that UI language (the registration's table): the dialog opened
// as the Configure path opens it shows that language's texts, read back as UTF-16, mirrored
// where the language reads right to left, after a failure box in that language. And, for every
// language at once at the prefix's DPI, whether each label and button shows its whole text.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "res/resource.h"
#include "settings/dialog.h"
#include "tests/settings/settings_support.h"
#include "tests/support/dialog_template_table.h"

namespace {

using namespace settings_test;

// The message box's OK, pressed once its texts and layout are read.
void PressOk(HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); }

RECT ScreenRectOf(HWND dialog, int id) {
  RECT rect = {};
  GetWindowRect(GetDlgItem(dialog, id), &rect);
  return rect;
}

TEST(LanguageRun, FailureBoxAndDialogReadInTheUsersLanguage) {
  const ExpectedDialog& spec = expected::Dialog();
  SCOPED_TRACE(spec.tag);
  InitCommonControls();
  DeleteSettingsKey();
  // The key cannot be opened: the reading message comes before the dialog.
  SettingsKeyLock refused;
  MessageBoxWatcher watch(GetCurrentProcessId(), false);
  bool closed = false;
  auto read = [&] {
    ASSERT_TRUE(watch.WaitForBoxes(1)) << "the reading message";
    const SeenBox box = watch.Boxes()[0];
    EXPECT_EQ(box.wideText, expected::ReadingFailed().text);
    EXPECT_EQ(box.wideCaption, expected::ReadingFailed().caption);
    PressOk(box.window);

    HWND dialog = NULL;
    ASSERT_TRUE(WaitFor([&] {
      dialog = FindSettingsDialog();
      return dialog != NULL && IsWindowVisible(dialog);
    })) << "the dialog follows the message";
    EXPECT_EQ(WideTextOf(dialog), spec.caption);
    HWND child = GetWindow(dialog, GW_CHILD);
    for (const ExpectedControl& control : kLayout) {
      SCOPED_TRACE("control " + std::to_string(control.id));
      ASSERT_NE(child, nullptr);
      if (control.shown != Shown::Nothing) {
        EXPECT_EQ(WideTextOf(child), TextOf(spec, control));
      }
      child = GetWindow(child, GW_HWNDNEXT);
    }
    // Mirrored: the buttons stand at the left, before the sliders, as read from the right.
    const LONG exStyle = GetWindowLongW(dialog, GWL_EXSTYLE);
    EXPECT_EQ((exStyle & WS_EX_LAYOUTRTL) != 0, spec.rightToLeft) << std::hex << exStyle;
    const RECT ok = ScreenRectOf(dialog, IDOK);
    const RECT slider = ScreenRectOf(dialog, IDC_TIMER_SLIDER);
    if (spec.rightToLeft) {
      EXPECT_LT(ok.right, slider.left) << "OK left of the slider";
    } else {
      EXPECT_GT(ok.left, slider.right) << "OK right of the slider";
    }
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    closed = true;
  };
  std::thread driver([&] {
    read();
    if (closed) return;
    // A check that failed on the way leaves nothing open behind it.
    for (const SeenBox& box : watch.Boxes()) PressOk(box.window);
    HWND dialog = NULL;
    if (WaitFor([&] { return (dialog = FindSettingsDialog()) != NULL; })) {
      PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
  });
  EXPECT_EQ(OpenSettingsDialog(GetModuleHandleW(NULL)), 1);
  driver.join();
  refused.Release();
  DeleteSettingsKey();
}

// ---- Whole texts ------------------------------------------------------------------------

// A push button's frame and focus rectangle take this much of its width, as the installer's
// pages are checked.
constexpr LONG kButtonFrame = 6;

INT_PTR CALLBACK LayoutOnlyProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG;
}

struct Measure {
  std::wstring text;
  LONG needed = 0;  // pixels, the button's frame included
  LONG room = 0;
};

// The text of a label or button against its control's width, in the dialog's own font.
Measure MeasureControl(HWND control, const std::wstring& text, bool button) {
  Measure measure{text};
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE size = {};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  RECT client = {};
  GetClientRect(control, &client);
  measure.needed = size.cx + (button ? kButtonFrame : 0);
  measure.room = client.right;
  return measure;
}

// Which DPI the registration's prefix has (96 without one).
int ExpectedDpi() {
  const char* dpi = std::getenv("QUORLIN_EXPECTED_DPI");
  return dpi == nullptr ? 96 : std::atoi(dpi);
}

TEST(TextsFit, EveryLabelAndButtonOfEveryLanguageShowsItsWholeText) {
  HDC screen = GetDC(NULL);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(NULL, screen);
  ASSERT_EQ(dpi, ExpectedDpi()) << "the prefix's DPI";
  InitCommonControls();
  const HINSTANCE instance = GetModuleHandleW(NULL);
  for (const ExpectedDialog& spec : kDialogs) {
    SCOPED_TRACE(spec.tag);
    const HRSRC found = FindResourceExW(instance, MAKEINTRESOURCEW(5),
                                        MAKEINTRESOURCEW(IDD_SETTINGS), spec.language);
    ASSERT_NE(found, nullptr);
    HWND dialog = CreateDialogIndirectParamW(
        instance, static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(instance, found))),
        NULL, LayoutOnlyProc, 0);
    ASSERT_NE(dialog, nullptr);
    Measure tightest;
    HWND child = GetWindow(dialog, GW_CHILD);
    for (const ExpectedControl& control : kLayout) {
      ASSERT_NE(child, nullptr);
      const HWND measured = child;
      child = GetWindow(child, GW_HWNDNEXT);
      const bool button = control.atom == 0x0080;
      if (!button && control.atom != 0x0082) continue;
      SCOPED_TRACE("control " + std::to_string(control.id));
      const Measure measure = MeasureControl(measured, TextOf(spec, control), button);
      EXPECT_LE(measure.needed, measure.room) << "cut";
      if (measure.needed * tightest.room >= tightest.needed * measure.room) tightest = measure;
    }
    char text[256] = "";
    WideCharToMultiByte(CP_UTF8, 0, tightest.text.c_str(), -1, text, sizeof text, NULL, NULL);
    std::printf("%d dpi %-7s tightest \"%s\": %ld of %ld pixels\n", dpi, spec.tag, text,
                tightest.needed, tightest.room);
    DestroyWindow(dialog);
  }
}

}  // namespace
