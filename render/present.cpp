#include "render/present.h"

#include "render/scene.h"

static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the descriptor's nSize is 40");

int SetupPixelFormat(HDC hdc) {
  PIXELFORMATDESCRIPTOR descriptor;
  descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
  descriptor.nVersion = 1;
  descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  descriptor.iPixelType = PFD_TYPE_RGBA;
  descriptor.cColorBits = 24;
  descriptor.cRedBits = 0;
  descriptor.cRedShift = 0;
  descriptor.cGreenBits = 0;
  descriptor.cGreenShift = 0;
  descriptor.cBlueBits = 0;
  descriptor.cBlueShift = 0;
  descriptor.cAlphaBits = 0;
  descriptor.cAlphaShift = 0;
  descriptor.cAccumBits = 0;
  descriptor.cAccumRedBits = 0;
  descriptor.cAccumGreenBits = 0;
  descriptor.cAccumBlueBits = 0;
  descriptor.cAccumAlphaBits = 0;
  descriptor.cDepthBits = 32;
  descriptor.cStencilBits = 0;
  descriptor.cAuxBuffers = 0;
  descriptor.iLayerType = PFD_MAIN_PLANE;
  descriptor.bReserved = 0;
  descriptor.dwLayerMask = 0;
  descriptor.dwVisibleMask = 0;
  descriptor.dwDamageMask = 0;

  const int index = ChoosePixelFormat(hdc, &descriptor);
  if (index == 0) {
    MessageBoxA(NULL, "ChoosePixelFormat Failed", NULL, MB_OK);
    return 0;
  }
  if (!SetPixelFormat(hdc, index, &descriptor)) {
    MessageBoxA(NULL, "SetPixelFormat Failed", NULL, MB_OK);
    return 0;
  }
  return 1;
}

// A new context every frame: its viewport is the client area at the moment it is first
// made current, so each frame fills the window as it is now. Between frames none exists.
void RenderFrame(float angle, HDC hdc) {
  const HGLRC context = wglCreateContext(hdc);
  if (context != NULL && wglMakeCurrent(hdc, context)) {
    DrawScene(angle);
    SwapBuffers(hdc);
  }
  wglMakeCurrent(NULL, NULL);
  if (context != NULL) {
    wglDeleteContext(context);
  }
}
