// The real quorlin1.scr as a child process of the test: started with a command line, watched
// through its windows, its exit code and, where asked, Wine's trace of its frames.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The program under test and the file that receives Wine's traces of the programs this test
// starts, both named by the script that runs the test (as Unix paths).
std::string SaverPath();
std::string TracePath();

// Converts a Unix path to the Windows path Wine gives it (drive Z: is the Unix root).
std::string WindowsPathOf(const std::string& unixPath);

// A key pressed and released, as the keyboard gives it to the window in front.
void SendKey(WORD key);

// Puts the pointer at (x, y) and waits until the system reports it there; false when it has not
// come within `timeoutMs`.
bool RestPointerAt(int x, int y, DWORD timeoutMs);

// The cursor shows on the screen (the display counter of the thread in front is 0 or more).
bool CursorShowing();

class SaverProcess;

// Waits until the full-screen saver's window exists, the program waits for input and its window
// is in front; the window, or null (the test has failed then).
HWND WaitForFullScreenSaver(SaverProcess& saver, DWORD timeoutMs);

class SaverProcess {
 public:
  // Starts "quorlin1.scr <arguments>"; with `traceFrames` Wine logs every rendering context
  // the program creates, one for each frame it draws.
  explicit SaverProcess(const std::string& arguments, bool traceFrames = false);
  ~SaverProcess();  // ends a process still running, so that no test leaves one behind
  SaverProcess(const SaverProcess&) = delete;
  SaverProcess& operator=(const SaverProcess&) = delete;

  bool started() const { return info_.hProcess != nullptr; }
  DWORD id() const { return info_.dwProcessId; }
  // Waits for the end while this thread's windows go on answering; false on timeout.
  bool WaitForExit(DWORD timeoutMs);
  bool Running();
  DWORD ExitCode();
  // The first visible top-level window of the process of the class, waited for.
  HWND WaitForTopLevelWindow(const char* className, DWORD timeoutMs);
  // Waits until the program has read the messages of its start and waits for input (what
  // WaitForInputIdle tells), this thread's windows answering; false when it has not in time.
  bool WaitForIdle(DWORD timeoutMs);
  // Waits until the program has read the input sent before the call: a timer message comes
  // only once no input waits, so the second frame from now begins after the input was read.
  // A frame creates one rendering context however many monitors: the covering windows share a
  // context that lasts.
  bool WaitForInputRead(DWORD timeoutMs);
  // Frames drawn so far (rendering contexts created), from the trace.
  int FramesDrawn();
  // Waits until `more` frames have come after `before` (a count FramesDrawn gave) while this
  // thread's windows go on answering; false when they have not within `timeoutMs`.
  bool WaitForFrames(int before, int more, DWORD timeoutMs);

 private:
  PROCESS_INFORMATION info_ = {};
};
