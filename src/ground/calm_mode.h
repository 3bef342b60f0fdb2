// Calm mode (--calm): the scenes that would flash the screen faster than
// three times a second draw gentler frames instead; nothing else changes.
// Off unless asked for.
#pragma once

void setCalmMode(bool on);
bool calmMode();
