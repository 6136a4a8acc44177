// The screen-saver switches as the command line spells them: which mode, and the number after
// it. Platform-free text handling, apart from what the switches then do.
#pragma once

struct SaverSwitch {
  short mode;   // a SaverMode: 0 configure, 1 preview, 2 full screen
  long handle;  // the decimal number after the switch, 0 where there is none
};

// The first switch in the search order that the line holds. False when it holds none.
bool FindSaverSwitch(const char* commandLine, SaverSwitch* found);
