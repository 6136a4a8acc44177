// The two settings in the per-user registry key: read with defaults, written back.
#pragma once

int LoadSettings();  // 1 when the key was opened, 0 after the reading message
int SaveSettings();  // 1 when the key was opened, 0 after the writing message
