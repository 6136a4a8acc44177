// The other monitors of a multi-monitor desktop. The saver window covers the primary screen;
// each other monitor gets a covering window of its own, which shows the saver window's frame
// in the same tick and ends the saver on the same input.
#pragma once

// Covers every monitor but the primary one as the desktop is laid out now: a monitor that is
// new or has changed gets a window, a window whose monitor is gone is let go. Full screen only;
// the covering windows belong to the saver window and end with it.
void CoverOtherMonitors();

// Draws the frame of `angle` into every covering window's back buffer, on the one context the
// covering windows share; ShowCovers then shows them all.
void DrawCovers(float angle);
void ShowCovers();
