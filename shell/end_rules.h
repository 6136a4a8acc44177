// What ends the full-screen saver, on whichever of its windows the input arrives: a key, a
// left or right button, or the pointer leaving its starting place.
#pragma once

#include <windows.h>

// Asks the saver window to close; its destruction ends the program.
void PostClose();

// The mouse rule for one mouse-move message, the pointer at (x, y) in screen coordinates.
void ApplyMouseRule(int x, int y);
