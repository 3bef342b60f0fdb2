// Start-up, the show schedule and shutdown.
#pragma once

// The routine now showing: a scene's name, "showMain" for the end picture,
// null during start-up.
const char* runningSceneName();

// The whole program: start-up, the schedule, the end picture and the wait
// for the song to wrap round. Returns 0, or leaves the process through exit.
int showMain();
void releaseShell();
