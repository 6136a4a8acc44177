// One whole frame on the current context: fixed camera, black clear, depth-tested figure.
#pragma once

void DrawScene(float angle);
