// The intro: divider wipes, the ship fly-by, the logos and the crew
// slideshow, from the start of the song to order 18.
#pragma once

// Loads the fourteen intro pictures; 0 on success, -1 at the first failure.
int initIntro();
void releaseIntro();
// Plays the intro; returns once the song has reached order 18.
void introScene();
