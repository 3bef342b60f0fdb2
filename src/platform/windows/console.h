// Where the program's messages go on Windows. A program started with a
// double-click has no console and no standard output: its one-line
// messages (a failed start) are kept and shown in a message box at exit.
#pragma once

// Standard output and error: as inherited (redirected, or a console
// program's), else the console of the program that started this one, else
// kept for a message box.
void routeMessages();
// Writes text to standard output, or shows it in a message box where
// standard output reaches no one.
void tellViewer(const char* text);
