// The song position, read afresh at every call, and the input pump.
#pragma once

int currentOrder();
int currentRow();
// Takes at most one pending event; Escape, q, a window close or a quit
// request end the process with status 0.
void pumpEvents();
// Safe in a signal handler: the next pumpEvents ends the process as a quit.
void requestQuit();
// Pumps events until the song has reached order n.
void waitForOrder(int n);
