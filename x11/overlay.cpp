/*
 * Turns an X server font into a block of GL display lists and draws a string by calling one list
 * per byte, with a null font or a zero list base marking what could not be had.
 */
#include "x11/overlay.h"

#include <GL/glx.h>

#include <cstring>

namespace x11 {

namespace {

constexpr int kFirstCharacter = 32;
constexpr int kCharacters = 96;

}  // namespace

Overlay LoadOverlay(Display* display) {
  Overlay overlay = {XLoadQueryFont(display, "fixed"), 0};
  if (overlay.font == nullptr) return overlay;
  overlay.lists = glGenLists(kCharacters);
  if (overlay.lists != 0) {
    glXUseXFont(overlay.font->fid, kFirstCharacter, kCharacters, static_cast<int>(overlay.lists));
  }
  return overlay;
}

void DrawOverlay(const Overlay& overlay, int width, int height, const char* text) {
  if (overlay.lists == 0) return;
  // The scene sets both matrices again at the start of every frame.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(1, 1, 1);
  glRasterPos2i(8, 8 + overlay.font->descent);
  // Bytes serve as offsets, so the base is moved down by 32: 'A', 65, calls list `lists` + 33.
  // Text must keep to characters 32 to 127.
  glListBase(overlay.lists - kFirstCharacter);
  glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
}

void FreeOverlay(Display* display, Overlay* overlay) {
  if (overlay->lists != 0) glDeleteLists(overlay->lists, kCharacters);
  if (overlay->font != nullptr) XFreeFont(display, overlay->font);
  overlay->lists = 0;
  overlay->font = nullptr;
}

}  // namespace x11
