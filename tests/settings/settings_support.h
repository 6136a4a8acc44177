// Test support for the settings: finding the settings dialog. The real registry key, the
// watcher that answers message boxes, the expected texts and the import-table seam of this
// executable are tests/support's.
#pragma once

#include "tests/support/expected_texts.h"
#include "tests/support/iat_patch.h"
#include "tests/support/message_box_watch.h"
#include "tests/support/settings_key.h"

#include <windows.h>

#include <functional>

namespace settings_test {

// Polls until the condition holds; false after the timeout.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

// The settings dialog of this process (the "#32770" holding the sliders), or null.
HWND FindSettingsDialog();

}  // namespace settings_test
