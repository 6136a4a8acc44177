// Wine, when no window manager runs (as on a bare Xvfb), waits 2 seconds for one each time
// a managed top-level window is hidden or destroyed. A test executable that makes many
// windows calls this before its first window exists (for example from a namespace-scope
// initializer): it sets Wine's per-program "Managed" = "N" for this executable, read when
// Wine's X11 driver starts, so its windows are left unmanaged and close at once.
#pragma once

// Returns true when the setting was written.
bool LeaveWindowsUnmanaged();
