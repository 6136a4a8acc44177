// The OpenGL 1.1 and GLU calls that render/ makes, carried over WebGL 2 (gl_subset.cpp).
#pragma once

// Back to the state of a new context. Every frame starts from it, as on Windows where each
// frame has a context of its own.
void StartFreshContext();
