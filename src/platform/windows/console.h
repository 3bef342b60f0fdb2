// Where the program's messages go on Windows. A program started with a
// double-click has no console and no standard output: its one-line
// messages are kept, and when it ends with a status other than 0 (a failed
// start) they are shown in a message box. The program is linked with exit
// routed through here (ld --wrap) to see that status.
#pragma once
