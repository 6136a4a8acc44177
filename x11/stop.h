// SIGTERM and SIGINT end the hack at once with code 0, whatever the X server is doing.
#pragma once

namespace x11 {

// Called first thing in main, so that even an early signal ends the hack by exit.
void InstallStopHandlers();

}  // namespace x11
