#include "unix/fps_text.h"

#include <GL/gl.h>

namespace unixfront {

namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kAdvance = kGlyphWidth + 1;

// Each glyph row top to bottom, its five pixels the low bits of a byte, leftmost highest.
struct Glyph {
  char character;
  unsigned char rows[kGlyphHeight];
};

constexpr Glyph kGlyphs[] = {
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
};

constexpr const Glyph* FindGlyph(char character) {
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.character == character) return &glyph;
  }
  return nullptr;
}

// What the frame clock writes: "FPS: -", then "FPS: " and a rate of "%.1f".
constexpr bool CoversTheText() {
  for (const char* c = "FPS: -.0123456789"; *c != '\0'; ++c) {
    if (FindGlyph(*c) == nullptr) return false;
  }
  return true;
}
static_assert(CoversTheText(), "every character of the -fps text has a glyph");

}  // namespace

void DrawFpsText(const char* text, int width, int height) {
  // The scene sets both matrices again at the start of every frame.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(1, 1, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glRasterPos2i(kFpsTextMargin, kFpsTextMargin);
  for (const char* c = text; *c != '\0'; ++c) {
    const Glyph* glyph = FindGlyph(*c);
    // glBitmap reads rows bottom to top, each pixel a bit from the highest down. A character
    // without a glyph shows as a blank.
    GLubyte bits[kGlyphHeight] = {};
    for (int row = 0; glyph != nullptr && row < kGlyphHeight; ++row) {
      bits[row] = static_cast<GLubyte>(glyph->rows[kGlyphHeight - 1 - row] << 3);
    }
    glBitmap(kGlyphWidth, kGlyphHeight, 0, 0, kAdvance, 0, bits);
  }
}

}  // namespace unixfront
