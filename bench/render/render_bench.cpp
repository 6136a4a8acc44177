// Cost of a frame on the per-frame context, beside the bare context cycle it rides on.
// Run under Wine on an X server at 1024x768 (scripts/bench-render.sh); prints figures.
#include "bench/clock.h"
#include "render/present.h"
#include "render/scene.h"

#include <windows.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const size_t n = samples.size();
  return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

void Pump() {
  MSG message;
  while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// Everything RenderFrame does with its context, with nothing drawn.
void BareContextCycle(HDC hdc) {
  const HGLRC context = wglCreateContext(hdc);
  if (context != NULL && wglMakeCurrent(hdc, context)) SwapBuffers(hdc);
  wglMakeCurrent(NULL, NULL);
  if (context != NULL) wglDeleteContext(context);
}

// The least any drawing frame costs: one smooth triangle on the per-frame context. Mesa's
// llvmpipe builds its shader variants per context, on the first draw of each new one.
void TriangleContextCycle(HDC hdc) {
  const HGLRC context = wglCreateContext(hdc);
  if (context != NULL && wglMakeCurrent(hdc, context)) {
    glBegin(GL_TRIANGLES);
    glColor3f(1, 0, 0);
    glVertex2f(0, 0);
    glColor3f(1, 1, 1);
    glVertex2f(0.1f, 0);
    glVertex2f(0, 0.1f);
    glEnd();
    SwapBuffers(hdc);
  }
  wglMakeCurrent(NULL, NULL);
  if (context != NULL) wglDeleteContext(context);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);

  WNDCLASSA windowClass = {};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(NULL);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = "quorlin.render.bench";
  RegisterClassA(&windowClass);
  const HWND window = CreateWindowExA(WS_EX_TOPMOST, windowClass.lpszClassName, "render bench",
                                      WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                                      0, width, height, NULL, NULL, windowClass.hInstance, NULL);
  for (int i = 0; i < 20; ++i) {
    Pump();
    Sleep(10);
  }
  HDC hdc = GetDC(window);
  if (!SetupPixelFormat(hdc)) return 1;
  ReleaseDC(window, hdc);

  // The frame must really reach the window: at half turn the cube's red face is centred.
  hdc = GetDC(window);
  RenderFrame(180, hdc);
  const COLORREF centre = GetPixel(hdc, width / 2, height / 2);
  ReleaseDC(window, hdc);
  const bool drawn = GetRValue(centre) >= 150 && GetGValue(centre) < 16 && GetBValue(centre) < 16;

  // Interleave the three, in turning order, so that drift in the machine's load falls on
  // all alike. The first rounds warm up and are not counted.
  std::vector<double> frameTimes, bareTimes, triangleTimes;
  for (int i = 0; i < frames + 10; ++i) {
    hdc = GetDC(window);
    for (int pass = 0; pass < 3; ++pass) {
      const int which = (i + pass) % 3;
      const double start = MillisecondsNow();
      if (which == 0) {
        RenderFrame(static_cast<float>((i * 10) % 360), hdc);
      } else if (which == 1) {
        BareContextCycle(hdc);
      } else {
        TriangleContextCycle(hdc);
      }
      const double elapsed = MillisecondsNow() - start;
      if (i >= 10)
        (which == 0 ? frameTimes : which == 1 ? bareTimes : triangleTimes).push_back(elapsed);
    }
    ReleaseDC(window, hdc);
    Pump();
  }

  // DrawScene alone, on one context kept for the whole run.
  std::vector<double> sceneTimes, sceneFinishedTimes;
  hdc = GetDC(window);
  const HGLRC kept = wglCreateContext(hdc);
  wglMakeCurrent(hdc, kept);
  for (int i = 0; i < frames + 10; ++i) {
    const float angle = static_cast<float>((i * 10) % 360);
    double start = MillisecondsNow();
    DrawScene(angle);
    const double issued = MillisecondsNow() - start;
    glFinish();
    const double finished = MillisecondsNow() - start;
    if (i >= 10) {
      sceneTimes.push_back(issued);
      sceneFinishedTimes.push_back(finished);
    }
  }
  wglMakeCurrent(NULL, NULL);
  wglDeleteContext(kept);
  ReleaseDC(window, hdc);

  const double frame = Median(frameTimes), bare = Median(bareTimes);
  const double triangle = Median(triangleTimes);
  std::printf("window %dx%d, %d frames each, frame check %s\n", width, height, frames,
              drawn ? "ok (cube centred)" : "FAILED");
  std::printf("RenderFrame per frame (median)        %8.3f ms\n", frame);
  std::printf("bare context cycle (median)           %8.3f ms\n", bare);
  std::printf("ratio RenderFrame / bare cycle         %8.3f   (goal <= 1.10)\n", frame / bare);
  std::printf("one-triangle context cycle (median)    %8.3f ms\n", triangle);
  std::printf("ratio RenderFrame / one-triangle cycle %8.3f\n", frame / triangle);
  std::printf("DrawScene on a kept context (median)  %8.3f ms issued, %.3f ms with glFinish\n",
              Median(sceneTimes), Median(sceneFinishedTimes));
  DestroyWindow(window);
  return drawn ? 0 : 1;
}
