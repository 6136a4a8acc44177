// The animated figure of eight boxes, posed by the animation angle alone.
#pragma once

void DrawFigure(float angle);
