// SIGTERM and SIGINT end the client at once with code 0, whatever the compositor is doing.
#pragma once

namespace wayland {

// Called first thing in main, so that even an early signal ends the client by exit.
void InstallStopHandlers();

}  // namespace wayland
