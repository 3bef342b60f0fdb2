// Greetings animation: a 21-frame animation in a loop, cut in step with the
// song's rows by single greeting lines on a tinted background.
#pragma once

// Loads the animation and its palette and renders the greeting strips with
// the font, which must already be loaded. 0, or -1 at the first failure.
int initPlayani();
void releasePlayani();
// Runs until the song reaches baseOrder + 9.
void greetingsScene(int baseOrder);
