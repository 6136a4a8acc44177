// Serialises full-screen starts from "is a saver running?" to "its window exists", so that
// starts at the same moment give one saver. Any program can take the guard's name: where the
// guard cannot be had within a bounded wait, the start goes on with the window-class check
// alone, which is what marks a running saver.
#pragma once

void EnterStartGuard();
// Once the saver's window exists, and before any failure message; a second call does nothing.
void LeaveStartGuard();
