/*
 * Finds the show beside an installed tool, from the program's own path read through
 * /proc/self/exe.
 */
#include "capture/installed_show.h"

#include <filesystem>
#include <system_error>

namespace capture {

std::string defaultShowFolder() {
    namespace fs = std::filesystem;
    std::error_code error;
    // A song in the working folder wins, and an empty result means run there.
    if (fs::exists("intro.xm", error)) return "";
    // PREFIX/lib/games/glimmerhorn/glimmerhorn-capture -> PREFIX/share/games/glimmerhorn
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return "";
    // Three folders up from the program's folder is the install prefix.
    fs::path folder = program.parent_path() / "../../../share/games/glimmerhorn";
    if (!fs::exists(folder / "intro.xm", error)) return "";
    return fs::weakly_canonical(folder, error).string();
}

}  // namespace capture
