// One solid box centred on the current modelview origin, each face shaded from a coloured corner.
#pragma once

void DrawBox(float width, float height, float depth);
