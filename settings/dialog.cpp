// The settings dialog: the slider positions are the only working copy while it is open; a
// value box shows its slider's position, and a number typed into it moves the slider.
#include "settings/dialog.h"

#include "render/animation.h"
#include "res/language.h"
#include "res/resource.h"
#include "settings/box_number.h"
#include "settings/store.h"
#include "shell/saver.h"

#include <commctrl.h>

namespace {

// The timer interval's range is the dialog's own; the step's is the animation's.
constexpr int kMinTimerInterval = 1;
constexpr int kMaxTimerInterval = 100;

LRESULT SendToControl(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(GetDlgItem(dialog, id), message, wParam, lParam);
}

// A trackbar notifies its dialog each time it paints itself, so the box follows its slider;
// text the user has typed and the slider has not taken yet is left as it is.
void ShowSliderValue(HWND dialog, int sliderId, int boxId, bool evenTyped = false) {
  if (!evenTyped && SendToControl(dialog, boxId, EM_GETMODIFY, 0, 0) != 0) return;
  char text[256];
  long value = static_cast<long>(SendToControl(dialog, sliderId, TBM_GETPOS, 0, 0) & 0xFF);
  wsprintfA(text, "%ld", value);
  SetDlgItemTextA(dialog, boxId, text);  // and the box counts as not typed into again
}

// A number typed into a box moves its slider, brought into the slider's range, when the box
// loses the focus and on OK; the box then shows the value taken. Other text is replaced by
// the slider's value, so that what the box shows is always what OK stores.
void TakeBoxValue(HWND dialog, int sliderId, int boxId) {
  if (SendToControl(dialog, boxId, EM_GETMODIFY, 0, 0) == 0) return;
  char text[256] = "";
  GetDlgItemTextA(dialog, boxId, text, sizeof text);
  const int low = static_cast<int>(SendToControl(dialog, sliderId, TBM_GETRANGEMIN, 0, 0));
  const int high = static_cast<int>(SendToControl(dialog, sliderId, TBM_GETRANGEMAX, 0, 0));
  int value = 0;
  if (BoxNumber(text, low, high, &value)) {
    SendToControl(dialog, sliderId, TBM_SETPOS, TRUE, static_cast<LPARAM>(value));
  }
  ShowSliderValue(dialog, sliderId, boxId, true);
}

short SliderSetting(HWND dialog, int sliderId) {
  return static_cast<short>(SendToControl(dialog, sliderId, TBM_GETPOS, 0, 0) & 0xFFFF);
}

}  // namespace

static INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SendToControl(dialog, IDC_TIMER_SLIDER, TBM_SETRANGE, TRUE,
                    MAKELPARAM(kMinTimerInterval, kMaxTimerInterval));
      SendToControl(dialog, IDC_ANGLE_SLIDER, TBM_SETRANGE, TRUE,
                    MAKELPARAM(animation::kMinStep, animation::kMaxStep));
      // After a failed load the sliders stay where the ranges put them, at 1.
      if (LoadSettings() == 1) {
        SendToControl(dialog, IDC_TIMER_SLIDER, TBM_SETPOS, TRUE,
                      static_cast<LPARAM>(saverState.settings.timerInterval));
        SendToControl(dialog, IDC_ANGLE_SLIDER, TBM_SETPOS, TRUE,
                      static_cast<LPARAM>(saverState.settings.rotationStep));
      }
      return TRUE;

    case WM_NOTIFY:
      if (wParam == IDC_TIMER_SLIDER) {
        ShowSliderValue(dialog, IDC_TIMER_SLIDER, IDC_TIMER_VALUE);
      } else if (wParam == IDC_ANGLE_SLIDER) {
        ShowSliderValue(dialog, IDC_ANGLE_SLIDER, IDC_ANGLE_VALUE);
      }
      return FALSE;

    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // Enter in a box is OK with the focus still there: what it shows is taken first.
          TakeBoxValue(dialog, IDC_TIMER_SLIDER, IDC_TIMER_VALUE);
          TakeBoxValue(dialog, IDC_ANGLE_SLIDER, IDC_ANGLE_VALUE);
          // The settings take the slider values even when storing then fails; the dialog
          // stays open after the writing message so that the user can try again.
          saverState.settings.timerInterval = SliderSetting(dialog, IDC_TIMER_SLIDER);
          saverState.settings.rotationStep = SliderSetting(dialog, IDC_ANGLE_SLIDER);
          if (SaveSettings() != 0) {
            EndDialog(dialog, 1);
          }
          return TRUE;
        case IDC_CANCEL_BUTTON:
          EndDialog(dialog, 1);
          return TRUE;
        case IDC_TIMER_VALUE:
        case IDC_ANGLE_VALUE:
          if (HIWORD(wParam) != EN_KILLFOCUS) return FALSE;
          if (LOWORD(wParam) == IDC_TIMER_VALUE) {
            TakeBoxValue(dialog, IDC_TIMER_SLIDER, IDC_TIMER_VALUE);
          } else {
            TakeBoxValue(dialog, IDC_ANGLE_SLIDER, IDC_ANGLE_VALUE);
          }
          return TRUE;
        default:
          // IDCANCEL (Esc) among them: the dialog stays open.
          return FALSE;
      }

    case WM_CLOSE:
      EndDialog(dialog, 1);
      return TRUE;

    default:
      return FALSE;
  }
}

INT_PTR OpenSettingsDialog(HINSTANCE instance) {
  // The template of the user's language, picked here rather than by the loader's own
  // fallbacks, and shown through the Unicode entry point so that its texts read as written
  // whatever the system's code page. Every language is in the program's own resources.
  const LPCWSTR dialogType = MAKEINTRESOURCEW(5);  // RT_DIALOG
  const HRSRC found =
      FindResourceExW(instance, dialogType, MAKEINTRESOURCEW(IDD_SETTINGS), UserResourceLanguage());
  const auto* dialogTemplate =
      static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(instance, found)));
  return DialogBoxIndirectParamW(instance, dialogTemplate, nullptr, SettingsDialogProc, 0);
}
