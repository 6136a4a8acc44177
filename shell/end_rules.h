// What ends the full-screen saver, on whichever of its windows the input arrives: a key, a
// left or right button, or the pointer leaving its starting place.
#pragma once

#include <windows.h>

// Asks the saver window to close; its destruction ends the program.
void PostClose();

// One message that reached a full-screen window of the saver whose client area begins at
// `clientOrigin` (screen coordinates): a key (Alt combinations too) or a left or right button
// closes the saver, a mouse move counts towards the mouse rule; every other message is left
// alone. Releases, characters, the middle button and the wheel never end it.
void ApplyEndRules(UINT message, LPARAM lParam, POINT clientOrigin);
