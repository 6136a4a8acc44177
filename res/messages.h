// The program's failure messages, shown in the user's language through the Unicode entry
// point, so that they read as written on any system code page.
#pragma once

enum class Message {
  ReadingFailed,
  WritingFailed,
  PreviewCreationFailed,
  FullScreenCreationFailed
};

// A message box of the text and caption, with OK only and no owner window.
void ShowMessage(Message message);
