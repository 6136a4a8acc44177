// The settings dialog (resource 101): two sliders with live values, OK stores them.
#pragma once

#include <windows.h>

// Shows dialog 101 in the user's language, modal and without an owner; its result.
INT_PTR OpenSettingsDialog(HINSTANCE instance);
