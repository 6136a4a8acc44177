// The screen-saver command line: chooses SaverMode and hostWindow.
#pragma once

int ParseCommandLine(const char* commandLine);  // 0 when a mode was chosen, 1 when none
