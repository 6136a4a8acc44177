// The settings dialog (resource 101): two sliders with live values, OK stores them.
#pragma once

#include <windows.h>

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Shows dialog 101 in the user's language, modal and without an owner; its result.
INT_PTR OpenSettingsDialog(HINSTANCE instance);
