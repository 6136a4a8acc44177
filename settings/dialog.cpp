// The settings dialog: the slider positions are the only working copy while it is open.
#include "settings/dialog.h"

#include "render/animation.h"
#include "res/language.h"
#include "res/resource.h"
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

// A trackbar notifies its dialog each time it paints itself, so the box follows its slider.
void ShowSliderValue(HWND dialog, int sliderId, int boxId) {
  char text[256];
  long value = static_cast<long>(SendToControl(dialog, sliderId, TBM_GETPOS, 0, 0) & 0xFF);
  wsprintfA(text, "%ld", value);
  SetDlgItemTextA(dialog, boxId, text);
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
