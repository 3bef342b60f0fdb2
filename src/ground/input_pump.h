// The input pump: the viewer's keys and the window's close end the show.
#pragma once

// Takes at most one pending event; Escape, q, a window close or a quit
// request (platform/quit_request.h) end the process with status 0.
void pumpEvents();
