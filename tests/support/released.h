// The exit-time release as the trace records it: the routines in the order
// they run, with the song freed and the sound system closed inside the
// shell's routine, once each, when the song was started.
#pragma once
#include <string>
#include <vector>

const std::vector<std::string> kAllReleased = {"releasePix",      "releaseShow",     "releaseDuck",
                                               "releasePlayani",  "releaseScroller", "releaseIntro",
                                               "releaseShell",    "FMUSIC_FreeSong", "FSOUND_Close",
                                               "SDL_Quit"};
// A start that ended before the song was loaded: the sound is not closed.
const std::vector<std::string> kAllReleasedWithoutSong = {"releasePix",     "releaseShow",     "releaseDuck",
                                                          "releasePlayani", "releaseScroller", "releaseIntro",
                                                          "releaseShell",   "SDL_Quit"};
