// The song position, read afresh at every call, and the input pump.
#pragma once

int currentOrder();
int currentRow();
// Takes at most one pending event; Escape, q or a window close end the
// process with status 0.
void pumpEvents();
// Pumps events until the song has reached order n.
void waitForOrder(int n);
