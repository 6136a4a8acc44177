// What a program costs while it draws into a window: makes a mapped TrueColor window of the
// given size and depth at 0,0 on $DISPLAY, starts the program with "-window-id ID" after its
// arguments, lets it run past its start, then over the measured seconds counts the frames
// that reach the window (the X server's damage reports) and the CPU time of the program and
// of the X server. Prints one line and ends the program by SIGTERM:
//   program MS xserver MS fps N      (MS: CPU milliseconds per wall second, all threads)
// Usage: window_meter WIDTHxHEIGHT DEPTH WARMUP_SECONDS SECONDS XSERVER_PID PROGRAM [ARGS...]
#include "bench/clock.h"
#include "tools/x_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One frame may reach the window in several requests (an image put in bands); reports closer
// together than this count as one frame. Frames at 20 a second are 50 ms apart.
constexpr unsigned long kSameFrameMs = 10;

int Refuse(const char* why) {
  std::fprintf(stderr, "window_meter: %s\n", why);
  return 2;
}

// The time every thread of the process has run, in nanoseconds (the scheduler's own count,
// finer than the clock ticks of /proc/PID/stat).
long long RunNs(pid_t pid) {
  std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* folder = opendir(tasks.c_str());
  if (folder == nullptr) return 0;
  long long total = 0;
  while (dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    std::string path = tasks + "/" + entry->d_name + "/schedstat";
    if (FILE* file = std::fopen(path.c_str(), "r")) {
      long long ns = 0;
      if (std::fscanf(file, "%lld", &ns) == 1) total += ns;
      std::fclose(file);
    }
  }
  closedir(folder);
  return total;
}

Window CreateWindow(Display* display, int width, int height, int depth) {
  int count = 0;
  XVisualInfo* visuals = VisualsOf(display, depth, TrueColor, &count);
  if (visuals == nullptr) return 0;
  // The screen's default visual where it has this depth, as a desktop's windows have.
  Visual* visual = visuals[0].visual;
  for (int i = 0; i < count; ++i) {
    if (visuals[i].visual == DefaultVisual(display, DefaultScreen(display))) {
      visual = visuals[i].visual;
    }
  }
  XFree(visuals);
  return CreateMappedWindow(display, visual, depth, width, height);
}

pid_t Start(char** programAndArgs, int count, Window window) {
  std::vector<std::string> args(programAndArgs, programAndArgs + count);
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", window);
  args.push_back("-window-id");
  args.push_back(id);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// Frames that reach the window until `until` (monotonic seconds).
long CountFrames(Display* display, int damageEvent, Damage damage, double until) {
  long frames = 0;
  unsigned long lastMs = 0;
  bool any = false;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != damageEvent + XDamageNotify) continue;
      const XDamageNotifyEvent& notify = reinterpret_cast<XDamageNotifyEvent&>(event);
      XDamageSubtract(display, damage, None, None);
      if (!any || notify.timestamp - lastMs >= kSameFrameMs) ++frames;
      any = true;
      lastMs = notify.timestamp;
    }
    double left = until - SecondsNow();
    if (left <= 0) return frames;
    XFlush(display);
    pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left * 1000) + 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int width = 0, height = 0;
  if (argc < 7 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
    return Refuse("usage: window_meter WxH DEPTH WARMUP SECONDS XSERVER_PID PROGRAM [ARGS...]");
  }
  int depth = std::atoi(argv[2]);
  double warmup = std::atof(argv[3]);
  double seconds = std::atof(argv[4]);
  pid_t server = static_cast<pid_t>(std::atoi(argv[5]));
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return Refuse("cannot open the display");
  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
    return Refuse("the X server has no DAMAGE extension");
  }
  Window window = CreateWindow(display, width, height, depth);
  if (window == 0) return Refuse("the screen has no TrueColor visual of that depth");
  Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);

  pid_t program = Start(argv + 6, argc - 6, window);
  if (program < 0) return Refuse("cannot start the program");
  CountFrames(display, damageEvent, damage, SecondsNow() + warmup);

  double start = SecondsNow();
  long long programStart = RunNs(program), serverStart = RunNs(server);
  long frames = CountFrames(display, damageEvent, damage, start + seconds);
  long long programEnd = RunNs(program), serverEnd = RunNs(server);
  double elapsed = SecondsNow() - start;

  bool ranToTheEnd = waitpid(program, nullptr, WNOHANG) == 0;
  kill(program, SIGTERM);
  waitpid(program, nullptr, 0);
  XDamageDestroy(display, damage);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  if (!ranToTheEnd) return Refuse("the program ended before it was measured");
  std::printf("program %.1f xserver %.1f fps %.2f\n",
              static_cast<double>(programEnd - programStart) / 1e6 / elapsed,
              static_cast<double>(serverEnd - serverStart) / 1e6 / elapsed, frames / elapsed);
  return 0;
}
