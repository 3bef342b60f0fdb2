// Before anything is written: every output must be a file of its own, and
// none may be a file the show reads.
#pragma once
#include <string>

#include "capture/options.h"

namespace capture {

// Run in the asset folder, with the output names already anchored; false
// with one line in `error` when two outputs name the same file or one names
// a file of the show. Names are compared as files (resolved folder, or the
// inode of a file that exists), not as text.
bool checkOutputs(const Options& options, std::string& error);

}  // namespace capture
