// SIGTERM and SIGINT end the client at once by that signal, whatever the compositor is doing.
#pragma once

namespace wayland {

// Called first thing in main, so that even an early signal ends the client.
void InstallStopHandlers();

}  // namespace wayland
