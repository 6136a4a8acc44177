// CPU cost of a frame on the per-frame context, beside the bare context cycle it rides on.
// Run under Wine on an X server at 1024x768 (scripts/bench-render.sh); prints figures.
#include "bench/clock.h"
#include "render/scene.h"
#include "shell/gl_target.h"

#include <windows.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Frames measured together: enough for many clock ticks of CPU time a batch.
constexpr int kBatch = 30;

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const size_t n = samples.size();
  if (n == 0) return 0;
  return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

// "median ms (min..max)".
std::string Spread(const std::vector<double>& samples) {
  char text[64];
  std::snprintf(text, sizeof text, "%6.2f ms (%.2f..%.2f)", Median(samples),
                *std::min_element(samples.begin(), samples.end()),
                *std::max_element(samples.begin(), samples.end()));
  return text;
}

// User and kernel time of the whole process so far.
double ProcessCpuMs() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ms = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                               t.dwLowDateTime) /
           10000.0;
  };
  return ms(kernel) + ms(user);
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

  // Interleave the three in batches, in turning order, so that drift in the machine's load
  // falls on all alike. Process CPU time (every thread: llvmpipe's rasteriser threads too)
  // comes in clock ticks of 10 ms, so it is read per batch, not per frame. The first batch
  // warms up and is not counted.
  const int batches = frames < kBatch ? 1 : frames / kBatch;
  std::vector<double> frameCpu, bareCpu, triangleCpu, frameWall, bareWall, triangleWall;
  for (int b = 0; b <= batches; ++b) {
    for (int pass = 0; pass < 3; ++pass) {
      const int which = (b + pass) % 3;
      const double cpuStart = ProcessCpuMs(), wallStart = MillisecondsNow();
      for (int i = 0; i < kBatch; ++i) {
        hdc = GetDC(window);
        if (which == 0) {
          RenderFrame(static_cast<float>(((b * kBatch + i) * 10) % 360), hdc);
        } else if (which == 1) {
          BareContextCycle(hdc);
        } else {
          TriangleContextCycle(hdc);
        }
        ReleaseDC(window, hdc);
        Pump();
      }
      if (b == 0) continue;
      const double cpu = (ProcessCpuMs() - cpuStart) / kBatch;
      const double wall = (MillisecondsNow() - wallStart) / kBatch;
      (which == 0 ? frameCpu : which == 1 ? bareCpu : triangleCpu).push_back(cpu);
      (which == 0 ? frameWall : which == 1 ? bareWall : triangleWall).push_back(wall);
    }
  }

  // DrawScene alone, on one context kept for the whole run, each frame finished.
  std::vector<double> sceneCpu;
  hdc = GetDC(window);
  const HGLRC kept = wglCreateContext(hdc);
  wglMakeCurrent(hdc, kept);
  for (int b = 0; b <= batches; ++b) {
    const double start = ProcessCpuMs();
    for (int i = 0; i < kBatch; ++i) {
      DrawScene(static_cast<float>(((b * kBatch + i) * 10) % 360));
      glFinish();
    }
    if (b > 0) sceneCpu.push_back((ProcessCpuMs() - start) / kBatch);
  }
  wglMakeCurrent(NULL, NULL);
  wglDeleteContext(kept);
  ReleaseDC(window, hdc);

  const double frame = Median(frameCpu), bare = Median(bareCpu), triangle = Median(triangleCpu);
  std::printf("window %dx%d, %d batches of %d frames each, frame check %s\n", width, height,
              batches, kBatch, drawn ? "ok (cube centred)" : "FAILED");
  std::printf(
      "CPU per frame, every thread of the process: median (min..max) of the batches; "
      "wall time beside it\n");
  std::printf("RenderFrame                          %s   wall %6.2f ms\n", Spread(frameCpu).c_str(),
              Median(frameWall));
  std::printf("bare context cycle                   %s   wall %6.2f ms\n", Spread(bareCpu).c_str(),
              Median(bareWall));
  std::printf("one-triangle context cycle           %s   wall %6.2f ms\n",
              Spread(triangleCpu).c_str(), Median(triangleWall));
  std::printf("ratio RenderFrame / bare cycle        %6.2f   (goal <= 1.10)\n", frame / bare);
  std::printf("ratio RenderFrame / one-triangle cycle %6.2f\n", frame / triangle);
  std::printf("DrawScene and glFinish, kept context %s\n", Spread(sceneCpu).c_str());
  DestroyWindow(window);
  return drawn ? 0 : 1;
}
