// The settings dialog made for real from resource 101 in the user's language, as the Configure
// path opens it, and driven from a second thread while its modal loop runs, against the real
// registry. Its texts are read back as UTF-16, as they must read on any code page.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <thread>

#include "res/resource.h"
#include "settings/dialog.h"
#include "shell/saver.h"
#include "tests/support/dialog_template_table.h"
#include "tests/support/expected_texts.h"
#include "tests/settings/settings_support.h"

namespace {

using namespace settings_test;

// Set by RunSettingsDialog before the driver thread starts, so Focus can read it there without a
// lock.
DWORD dialogThread;  // the thread that runs the modal loop

// Runs on the driver thread; the dialog's thread answers the read, so the call returns only when
// that thread handles messages. A missing control leaves the string empty.
std::string Text(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

LRESULT SliderPosition(HWND dialog, int id) {
  return SendMessageA(GetDlgItem(dialog, id), TBM_GETPOS, 0, 0);
}

// GetFocus sees only the calling thread's focus, so the driver asks for the modal loop's thread by
// id. The call fails unless cbSize is filled in first.
HWND Focus() {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(dialogThread, &info);
  return info.hwndFocus;
}

// A slider moved as its owner program would move it; the box follows at the next paint.
void MoveSlider(HWND dialog, int sliderId, int position) {
  // The message is sent, so SliderPosition is right as soon as this returns. TRUE asks for the
  // redraw that refreshes the box, which comes later; wait for that with BoxShows.
  SendMessageA(GetDlgItem(dialog, sliderId), TBM_SETPOS, TRUE, position);
}

// Posts a key press and release as the keyboard would queue them, so they pass through the modal
// loop's dialog key handling, which sent messages would skip. The low bits hold a repeat count of
// 1; bit 29 says Alt is down; bits 30 and 31 on the release say the key was down and is now going
// up.
void PostKey(HWND window, UINT key, bool alt = false) {
  LPARAM altBit = alt ? (1 << 29) : 0;
  PostMessageA(window, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 1 | altBit);
  PostMessageA(window, alt ? WM_SYSKEYUP : WM_KEYUP, key, 1 | altBit | (3u << 30));
}

// Posted, not sent: the click may bring up a message box or end the dialog, and the script must go
// on meanwhile to wait for either.
void Click(HWND dialog, int buttonId) {
  PostMessageA(GetDlgItem(dialog, buttonId), BM_CLICK, 0, 0);
}

// Polls because a box is rewritten only when its slider paints; a single comparison could still
// read the old number.
bool BoxShows(HWND dialog, int boxId, const std::string& text) {
  return WaitFor([&] { return Text(dialog, boxId) == text; });
}

bool Closed(HWND dialog) {
  return WaitFor([dialog] { return !IsWindow(dialog); });
}

// Everything posted before it has been handled once the lower slider's box shows one more.
void SyncThroughLowerSlider(HWND dialog) {
  // The step turns round at 50, the slider's maximum, where Right would change nothing and the
  // wait would fail: 10 goes to 11, 50 goes to 49. The slider is left one step away, which callers
  // must allow for. It works as a barrier because posted messages are taken from the dialog
  // thread's queue in order.
  int before = static_cast<int>(SliderPosition(dialog, IDC_ANGLE_SLIDER));
  int expected = before < 50 ? before + 1 : before - 1;
  PostKey(GetDlgItem(dialog, IDC_ANGLE_SLIDER), before < 50 ? VK_RIGHT : VK_LEFT);
  EXPECT_TRUE(BoxShows(dialog, IDC_ANGLE_VALUE, std::to_string(expected)));
}

// Filled from two threads: leftOpen by the driver, result by the thread that opened the dialog. It
// is read only after the driver is joined.
struct DialogRun {
  INT_PTR result = -1;
  bool leftOpen = false;  // the script ended with the dialog still open
};

// Opens the dialog as the Configure path does and runs the script once it is shown with
// both boxes filled. A dialog that the script leaves open is closed afterwards.
DialogRun RunSettingsDialog(const std::function<void(HWND)>& script) {
  DialogRun run;
  dialogThread = GetCurrentThreadId();
  // The driver must be running before the dialog opens, because OpenSettingsDialog does not return
  // until the dialog has closed.
  std::thread driver([&] {
    HWND dialog = NULL;
    bool shown = WaitFor([&] {
      dialog = FindSettingsDialog();
      return dialog != NULL && IsWindowVisible(dialog) && !Text(dialog, IDC_TIMER_VALUE).empty() &&
             !Text(dialog, IDC_ANGLE_VALUE).empty();
    });
    EXPECT_TRUE(shown) << "the dialog is shown and both boxes are filled";
    if (shown) script(dialog);
    // Reached even when a fatal assertion ends the script early, since that returns from the
    // script alone. Without this close the modal loop would run on and the test would hang.
    if (dialog != NULL && IsWindow(dialog)) {
      run.leftOpen = true;
      PostMessageA(dialog, WM_CLOSE, 0, 0);
    }
  });
  run.result = OpenSettingsDialog(GetModuleHandleA(NULL));
  // The join comes before the return because the driver writes to run, a local of this function.
  driver.join();
  return run;
}

// Each test starts and ends without the settings key. The settings start at 77 and 88, which
// differ from the defaults of 10 and 10, so a test can tell whether a load replaced them.
class SettingsDialog : public ::testing::Test {
 protected:
  // Registers the slider's window class; a dialog template that names an unregistered class cannot
  // be created.
  static void SetUpTestSuite() { InitCommonControls(); }
  void SetUp() override {
    DeleteSettingsKey();
    saverState.settings = {77, 88};
  }
  void TearDown() override { DeleteSettingsKey(); }
};

// Compares the live window with the expected template table: first the dialog itself, then its
// font, each control in template order, the tab order and the initial focus.
TEST_F(SettingsDialog, IsBuiltFromTheTemplateOfTheUsersLanguage) {
  DialogRun run = RunSettingsDialog([](HWND dialog) {
    const ExpectedDialog& spec = expected::Dialog();
    SCOPED_TRACE(spec.tag);
    EXPECT_TRUE(IsWindowUnicode(dialog)) << "made through the Unicode entry point";
    EXPECT_EQ(WideTextOf(dialog), spec.caption);
    DWORD style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
    // Shown, and given the 3-D look that the dialog manager adds to every dialog.
    EXPECT_EQ(style & ~(WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK), kDialogStyle);
    RECT client;
    GetClientRect(dialog, &client);
    RECT size = {0, 0, kDialogWidth, kDialogHeight};
    // Converts dialog units to pixels with the dialog's own font, so the check holds at any DPI or
    // font size.
    MapDialogRect(dialog, &size);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr) << "no owner window";

    LOGFONTW font = {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_EQ(std::wstring(font.lfFaceName), spec.fontName);
    EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(font.lfItalic, 0);
    // A negative height means character height in pixels, points times DPI over 72: 9 points at 96
    // DPI give -12.
    EXPECT_EQ(font.lfHeight, -MulDiv(spec.pointSize, GetDeviceCaps(GetDC(dialog), LOGPIXELSY), 72));

    // The dialog manager creates controls in template order and the sibling chain keeps it, so
    // walking the chain beside kLayout checks the order as well.
    HWND child = GetWindow(dialog, GW_CHILD);
    for (const ExpectedControl& control : kLayout) {
      SCOPED_TRACE("control " + std::to_string(control.id));
      ASSERT_NE(child, nullptr);
      // Ids are 16 bits wide in the template, so the cast makes 65535 compare equal to -1.
      EXPECT_EQ(static_cast<int>(static_cast<short>(GetDlgCtrlID(child))), control.id);
      char className[64] = "";
      GetClassNameA(child, className, sizeof className);
      EXPECT_STRCASEEQ(className, control.className);
      if (control.atom != 0x0081) {
        EXPECT_EQ(WideTextOf(child), TextOf(spec, control));  // the boxes are filled by the sliders
      }
      EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE)), control.style);
      // The dialog manager adds WS_EX_NOPARENTNOTIFY to the controls it creates, so that bit is
      // left out of the comparison.
      EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(child, GWL_EXSTYLE)) & ~WS_EX_NOPARENTNOTIFY,
                control.exStyle);
      // The dialog manager converts position and size each on its own.
      RECT mapped = {control.x, control.y, WidthIn(spec, control), control.height};
      // The RECT carries width and height in right and bottom. Rounding makes this differ from
      // mapping the edges: with a base width of 6 pixels, x 3 and width 3 become 5 and 5, a right
      // edge of 10, while mapping the edge 6 gives 9.
      MapDialogRect(dialog, &mapped);
      RECT expected = {mapped.left, mapped.top, mapped.left + mapped.right,
                       mapped.top + mapped.bottom};
      RECT actual;
      GetWindowRect(child, &actual);
      // Both corners go in one call: given two points, Windows treats them as a rectangle and
      // keeps left below right even in a mirrored dialog.
      MapWindowPoints(NULL, dialog, reinterpret_cast<POINT*>(&actual), 2);
      EXPECT_EQ(actual.left, expected.left);
      EXPECT_EQ(actual.top, expected.top);
      EXPECT_EQ(actual.right, expected.right);
      EXPECT_EQ(actual.bottom, expected.bottom);
      child = GetWindow(child, GW_HWNDNEXT);
    }
    EXPECT_EQ(child, nullptr) << "ten controls and no more";

    // IDOK stands at both ends to check that the order wraps round. The lower box comes before the
    // upper one.
    const int tabOrder[] = {IDOK,
                            IDC_CANCEL_BUTTON,
                            IDC_TIMER_SLIDER,
                            IDC_ANGLE_SLIDER,
                            IDC_ANGLE_VALUE,
                            IDC_TIMER_VALUE,
                            IDOK};
    for (size_t i = 0; i + 1 < sizeof tabOrder / sizeof tabOrder[0]; ++i) {
      HWND next = GetNextDlgTabItem(dialog, GetDlgItem(dialog, tabOrder[i]), FALSE);
      EXPECT_EQ(GetDlgCtrlID(next), tabOrder[i + 1]) << "after " << tabOrder[i];
    }
    EXPECT_EQ(Focus(), GetDlgItem(dialog, IDOK)) << "the first tab stop has the focus";
    // The dialog manager turns Escape into a command with IDCANCEL, so the Cancel button carries
    // an id of its own; EscapeLeavesItOpen checks the effect.
    EXPECT_EQ(GetDlgItem(dialog, IDCANCEL), nullptr) << "no control has the id 2";
    Click(dialog, IDC_CANCEL_BUTTON);
    EXPECT_TRUE(Closed(dialog));
  });
  EXPECT_EQ(run.result, 1);
  EXPECT_FALSE(run.leftOpen);
}

// With no key, the load must fall back to 10 and 10 without a message, which the watcher would
// have recorded.
TEST_F(SettingsDialog, FirstUseShowsTenAndTen) {
  MessageBoxWatcher watch;
  DialogRun run = RunSettingsDialog([](HWND dialog) {
    EXPECT_EQ(SliderPosition(dialog, IDC_TIMER_SLIDER), 10);
    EXPECT_EQ(SliderPosition(dialog, IDC_ANGLE_SLIDER), 10);
    EXPECT_EQ(Text(dialog, IDC_TIMER_VALUE), "10");
    EXPECT_EQ(Text(dialog, IDC_ANGLE_VALUE), "10");
    // The ranges the sliders were given.
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog, IDC_TIMER_SLIDER), TBM_GETRANGEMIN, 0, 0), 1);
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog, IDC_TIMER_SLIDER), TBM_GETRANGEMAX, 0, 0), 100);
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog, IDC_ANGLE_SLIDER), TBM_GETRANGEMIN, 0, 0), 1);
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog, IDC_ANGLE_SLIDER), TBM_GETRANGEMAX, 0, 0), 50);
  });
  EXPECT_EQ(run.result, 1);
  EXPECT_TRUE(SettingsKeyExists()) << "opening the dialog created the key";
  EXPECT_TRUE(watch.Boxes().empty());
}

TEST_F(SettingsDialog, EachBoxFollowsOnlyItsOwnSlider) {
  RunSettingsDialog([](HWND dialog) {
    MoveSlider(dialog, IDC_TIMER_SLIDER, 37);
    EXPECT_TRUE(BoxShows(dialog, IDC_TIMER_VALUE, "37"));
    SyncThroughLowerSlider(dialog);  // the lower box moves on by its own slider only
    EXPECT_EQ(Text(dialog, IDC_TIMER_VALUE), "37");
    EXPECT_EQ(Text(dialog, IDC_ANGLE_VALUE), "11");

    // By the keyboard as a user moves it: End puts the upper slider at its maximum.
    PostKey(GetDlgItem(dialog, IDC_TIMER_SLIDER), VK_END);
    EXPECT_TRUE(BoxShows(dialog, IDC_TIMER_VALUE, "100"));
    EXPECT_EQ(Text(dialog, IDC_ANGLE_VALUE), "11");
  });
}

TEST_F(SettingsDialog, TypedBoxTextIsReplacedAtTheNextPaintAndNeverStored) {
  DialogRun run = RunSettingsDialog([](HWND dialog) {
    // Sets the text directly in place of typing. Invalidating the slider, not the box, is what
    // brings the number back.
    SetDlgItemTextA(dialog, IDC_TIMER_VALUE, "99");
    InvalidateRect(GetDlgItem(dialog, IDC_TIMER_SLIDER), NULL, TRUE);
    EXPECT_TRUE(BoxShows(dialog, IDC_TIMER_VALUE, "10"));
    // No repaint is asked for here, so whatever the box shows when OK is handled, the stored angle
    // must be the slider's 10.
    SetDlgItemTextA(dialog, IDC_ANGLE_VALUE, "42");
    Click(dialog, IDOK);
    EXPECT_TRUE(Closed(dialog));
  });
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(ReadValue("timer"), Dword(10));
  EXPECT_EQ(ReadValue("angle"), Dword(10));
}

TEST_F(SettingsDialog, OkStoresTheSlidersClosesAndTheNextOpeningShowsThem) {
  DialogRun run = RunSettingsDialog([](HWND dialog) {
    MoveSlider(dialog, IDC_TIMER_SLIDER, 25);
    MoveSlider(dialog, IDC_ANGLE_SLIDER, 7);
    EXPECT_TRUE(BoxShows(dialog, IDC_TIMER_VALUE, "25"));
    EXPECT_TRUE(BoxShows(dialog, IDC_ANGLE_VALUE, "7"));
    Click(dialog, IDOK);
    EXPECT_TRUE(Closed(dialog));
  });
  EXPECT_EQ(run.result, 1);
  EXPECT_FALSE(run.leftOpen);
  EXPECT_EQ(ReadValue("timer"), Dword(25)) << Describe(ReadValue("timer"));
  EXPECT_EQ(ReadValue("angle"), Dword(7)) << Describe(ReadValue("angle"));
  EXPECT_EQ(saverState.settings.timerInterval, 25);
  EXPECT_EQ(saverState.settings.rotationStep, 7);

  // Clears the values in memory so that 25 and 7 can only come from the registry; 0 and 0 would
  // show as 1 and 1.
  saverState.settings = {0, 0};
  RunSettingsDialog([](HWND dialog) {
    EXPECT_EQ(SliderPosition(dialog, IDC_TIMER_SLIDER), 25);
    EXPECT_EQ(SliderPosition(dialog, IDC_ANGLE_SLIDER), 7);
    EXPECT_EQ(Text(dialog, IDC_TIMER_VALUE), "25");
    EXPECT_EQ(Text(dialog, IDC_ANGLE_VALUE), "7");
  });
}

// Every way to leave without OK: result 1, nothing stored, settings as loaded.
TEST_F(SettingsDialog, CancelButtonCloseBoxAndAltF4StoreNothing) {
  struct Case {
    const char* what;
    void (*leave)(HWND dialog);
  };
  const Case cases[] = {
      {"Cancel button", [](HWND dialog) { Click(dialog, IDC_CANCEL_BUTTON); }},
      {"close box", [](HWND dialog) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"Alt+F4", [](HWND) { PostKey(Focus(), VK_F4, true); }},
      {"Enter while Cancel has the focus",
       [](HWND dialog) {
         PostKey(Focus(), VK_TAB);
         // Focus is read when the key is posted, so Enter must wait until Tab has been handled, or
         // it would go to OK and store the sliders.
         EXPECT_TRUE(
             WaitFor([dialog] { return Focus() == GetDlgItem(dialog, IDC_CANCEL_BUTTON); }));
         PostKey(Focus(), VK_RETURN);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole test, so each case resets the key and the settings itself.
    DeleteSettingsKey();
    saverState.settings = {77, 88};
    DialogRun run = RunSettingsDialog([&c](HWND dialog) {
      // The sliders are moved off the loaded 10 and 10 so that a save made by mistake would show.
      MoveSlider(dialog, IDC_TIMER_SLIDER, 25);
      MoveSlider(dialog, IDC_ANGLE_SLIDER, 7);
      EXPECT_TRUE(BoxShows(dialog, IDC_ANGLE_VALUE, "7"));
      c.leave(dialog);
      EXPECT_TRUE(Closed(dialog));
    });
    EXPECT_EQ(run.result, 1);
    EXPECT_FALSE(run.leftOpen);
    EXPECT_TRUE(SettingsKeyExists());
    EXPECT_EQ(SettingsValueCount(), 0u) << "nothing stored";
    EXPECT_EQ(saverState.settings.timerInterval, 10);
    EXPECT_EQ(saverState.settings.rotationStep, 10);
  }
}

TEST_F(SettingsDialog, EscapeLeavesItOpen) {
  DialogRun run = RunSettingsDialog([](HWND dialog) {
    PostKey(Focus(), VK_ESCAPE);
    // The arrow key is queued behind Escape, so once the box has moved on, Escape has been handled
    // and the window check means something.
    SyncThroughLowerSlider(dialog);
    EXPECT_TRUE(IsWindow(dialog) && IsWindowVisible(dialog));
  });
  EXPECT_TRUE(run.leftOpen);
  EXPECT_EQ(SettingsValueCount(), 0u);
}

TEST_F(SettingsDialog, EnterActsAsOk) {
  DialogRun run = RunSettingsDialog([](HWND dialog) {
    MoveSlider(dialog, IDC_TIMER_SLIDER, 60);
    MoveSlider(dialog, IDC_ANGLE_SLIDER, 3);
    EXPECT_TRUE(BoxShows(dialog, IDC_ANGLE_VALUE, "3"));
    // The sliders were moved by message, which leaves the focus on OK, where the dialog opened.
    PostKey(Focus(), VK_RETURN);
    EXPECT_TRUE(Closed(dialog));
  });
  EXPECT_EQ(run.result, 1);
  EXPECT_FALSE(run.leftOpen);
  EXPECT_EQ(ReadValue("timer"), Dword(60));
  EXPECT_EQ(ReadValue("angle"), Dword(3));
}

// Stored values outside a slider's range show at its nearest end, and OK stores that end.
TEST_F(SettingsDialog, StoredValuesOutsideTheRangesShowAndStoreTheNearestEnd) {
  struct Case {
    DWORD storedTimer, storedAngle;
    int shownTimer, shownAngle;
  };
  // Row by row: angle 80 is cut to 50, timer 0 is raised to 1, and timer 200 is cut to 100. Angle
  // 65535 shows as 1, the low end, as the 16-bit value -1 would.
  const Case table[] = {{10, 80, 10, 50}, {0, 10, 1, 10}, {200, 65535, 100, 1}};
  for (const Case& c : table) {
    SCOPED_TRACE("stored " + std::to_string(c.storedTimer) + ", " + std::to_string(c.storedAngle));
    DeleteSettingsKey();
    WriteDword("timer", c.storedTimer);
    WriteDword("angle", c.storedAngle);
    DialogRun run = RunSettingsDialog([&c](HWND dialog) {
      EXPECT_EQ(SliderPosition(dialog, IDC_TIMER_SLIDER), c.shownTimer);
      EXPECT_EQ(SliderPosition(dialog, IDC_ANGLE_SLIDER), c.shownAngle);
      EXPECT_EQ(Text(dialog, IDC_TIMER_VALUE), std::to_string(c.shownTimer));
      EXPECT_EQ(Text(dialog, IDC_ANGLE_VALUE), std::to_string(c.shownAngle));
      Click(dialog, IDOK);
      EXPECT_TRUE(Closed(dialog));
    });
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(ReadValue("timer"), Dword(c.shownTimer));
    EXPECT_EQ(ReadValue("angle"), Dword(c.shownAngle));
  }
}

TEST_F(SettingsDialog, FailedLoadShowsTheReadingMessageFirstAndLeavesOneAndOne) {
  WriteDword("timer", 25);
  WriteDword("angle", 7);
  // Taken after the values are written and before the dialog opens, so the key holds 25 and 7 but
  // the load is refused. It must outlive the opening, so the script releases it.
  SettingsKeyLock lock;
  MessageBoxWatcher watch;
  DialogRun run = RunSettingsDialog([&](HWND dialog) {
    EXPECT_EQ(SliderPosition(dialog, IDC_TIMER_SLIDER), 1);
    EXPECT_EQ(SliderPosition(dialog, IDC_ANGLE_SLIDER), 1);
    EXPECT_EQ(Text(dialog, IDC_TIMER_VALUE), "1");
    EXPECT_EQ(Text(dialog, IDC_ANGLE_VALUE), "1");
    EXPECT_EQ(saverState.settings.timerInterval, 77) << "a failed load leaves the settings";
    EXPECT_EQ(saverState.settings.rotationStep, 88);

    // Still usable: OK fails to store while the key is refused, and stores 1 and 1 once
    // the key can be opened.
    Click(dialog, IDOK);
    // The count includes the reading message, so the second box is the one from the failed save.
    EXPECT_TRUE(watch.WaitForBoxes(2));
    SyncThroughLowerSlider(dialog);
    EXPECT_TRUE(IsWindowVisible(dialog));
    // The sync moved the lower slider from 1 to 2; this brings it back so that OK stores 1.
    PostKey(GetDlgItem(dialog, IDC_ANGLE_SLIDER), VK_LEFT);
    EXPECT_TRUE(BoxShows(dialog, IDC_ANGLE_VALUE, "1"));
    lock.Release();
    Click(dialog, IDOK);
    EXPECT_TRUE(Closed(dialog));
  });
  EXPECT_EQ(run.result, 1);
  EXPECT_FALSE(run.leftOpen);
  std::vector<SeenBox> seen = watch.Boxes();
  // Fatal, because the lines below index both boxes.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].wideText, expected::ReadingFailed().text);
  EXPECT_EQ(seen[0].wideCaption, expected::ReadingFailed().caption);
  EXPECT_FALSE(seen[0].otherDialogShown) << "the message comes before the dialog";
  EXPECT_FALSE(seen[0].owned);
  EXPECT_EQ(seen[1].wideText, expected::WritingFailed().text);
  EXPECT_EQ(seen[1].wideCaption, expected::WritingFailed().caption);
  EXPECT_EQ(ReadValue("timer"), Dword(1));
  EXPECT_EQ(ReadValue("angle"), Dword(1));
}

TEST_F(SettingsDialog, FailedSaveShowsTheWritingMessageAndStaysOpen) {
  MessageBoxWatcher watch;
  DialogRun run = RunSettingsDialog([&](HWND dialog) {
    MoveSlider(dialog, IDC_TIMER_SLIDER, 25);
    MoveSlider(dialog, IDC_ANGLE_SLIDER, 7);
    EXPECT_TRUE(BoxShows(dialog, IDC_ANGLE_VALUE, "7"));
    // Taken only once the dialog is open, so the load succeeds and the save alone is refused.
    SettingsKeyLock refused;
    Click(dialog, IDOK);
    EXPECT_TRUE(watch.WaitForBoxes(1));
    // A key that still moves the slider from 7 to 6 shows that the dialog takes input again after
    // the message box.
    PostKey(GetDlgItem(dialog, IDC_ANGLE_SLIDER), VK_LEFT);
    EXPECT_TRUE(BoxShows(dialog, IDC_ANGLE_VALUE, "6"));
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog stays open to try again";
    EXPECT_EQ(SliderPosition(dialog, IDC_TIMER_SLIDER), 25);
    // The settings took the slider values before the key was refused.
    EXPECT_EQ(saverState.settings.timerInterval, 25);
    // Still 7 although the slider now stands at 6: the settings change when OK is handled, not as
    // the slider moves.
    EXPECT_EQ(saverState.settings.rotationStep, 7);
    refused.Release();
    Click(dialog, IDC_CANCEL_BUTTON);
    EXPECT_TRUE(Closed(dialog));
  });
  EXPECT_EQ(run.result, 1);
  EXPECT_FALSE(run.leftOpen);
  std::vector<SeenBox> seen = watch.Boxes();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].wideText, expected::WritingFailed().text);
  EXPECT_EQ(seen[0].wideCaption, expected::WritingFailed().caption);
  EXPECT_TRUE(seen[0].otherDialogShown);
  EXPECT_EQ(SettingsValueCount(), 0u) << "nothing was written";
}

}  // namespace
