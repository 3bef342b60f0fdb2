// Where an installed capture tool finds the show: beside the installed
// programs, share/games/glimmerhorn under the same prefix.
#pragma once
#include <string>

namespace capture {

// The installed show folder when the working folder has no song and the
// folder exists; otherwise empty (run in the working folder).
std::string defaultShowFolder();

}  // namespace capture
