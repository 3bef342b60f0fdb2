/*
 * Refuses a run whose outputs would collide with each other or with the show's own files. Each
 * output path (the movie, and the frames folder, WAV and log when given) is turned into an
 * identity string by identity(), and the strings are compared pairwise. They are then compared
 * with the identities of the show's files, looked up by their bare names in the current working
 * directory. Existing files are identified by device and inode, so two spellings of one file or a
 * hard link compare equal.
 */
#include "capture/output_check.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace capture {

namespace {

// Every file the show opens, in its folder.
std::vector<std::string> showFiles() {
    // The names carry no folder, so identity() resolves them against the current working directory
    // at the time of the call.
    std::vector<std::string> names = {"intro.xm",     "endansi.bmp",  "font.bmp",     "introdiv.bmp", "ship.bmp",
                                      "vex00000.bmp", "vex00001.bmp", "vex00002.bmp", "dobix.bmp",    "ani.dat",
                                      "ani.pal",      "rem.bmp",      "vuzirev.bmp",  "pelmo.bmp"};
    char name[32];
    for (int i = 0; i < 8; ++i) {
        // The printf patterns add oln00000.bmp to oln00007.bmp and duck0.bmp to duckf.bmp, with i
        // in hex.
        std::snprintf(name, sizeof name, "oln%05d.bmp", i);
        names.push_back(name);
    }
    for (int i = 0; i < 16; ++i) {
        std::snprintf(name, sizeof name, "duck%x.bmp", i);
        names.push_back(name);
    }
    return names;
}

// What names a file: its device and inode when it exists, otherwise its
// resolved folder and its own name.
std::string identity(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0)
        return "inode " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    // The folder is "." for "movie.mp4", "/" for "/movie.mp4" and "out" for "out/movie.mp4". If it
    // cannot be resolved, the raw path becomes the identity.
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string own = slash == std::string::npos ? path : path.substr(slash + 1);
    char resolved[PATH_MAX];
    if (!realpath(folder.c_str(), resolved)) return "path " + path;
    return "path " + std::string(resolved) + "/" + own;
}

}  // namespace

bool checkOutputs(const Options& o, std::string& error) {
    std::vector<std::pair<std::string, std::string>> outputs;  // description, path
    outputs.emplace_back("the movie " + o.output, o.output);
    if (!o.framesDir.empty()) outputs.emplace_back("--frames " + o.framesDir, o.framesDir);
    if (!o.wavFile.empty()) outputs.emplace_back("--wav " + o.wavFile, o.wavFile);
    if (!o.logFile.empty()) outputs.emplace_back("--log " + o.logFile, o.logFile);

    std::vector<std::string> ids;
    for (const auto& [description, path] : outputs) ids.push_back(identity(path));
    // Each pair is compared once (j > i); the message names the later output first.
    for (size_t i = 0; i < outputs.size(); ++i)
        for (size_t j = i + 1; j < outputs.size(); ++j)
            if (ids[i] == ids[j])
                return error = outputs[j].first + " and " + outputs[i].first + " name the same file", false;
    for (const std::string& name : showFiles()) {
        const std::string id = identity(name);
        // Show files that do not exist yield a "path" identity and are skipped, so only files
        // already on disk are protected.
        if (id.rfind("inode ", 0) != 0) continue;
        for (size_t i = 0; i < outputs.size(); ++i)
            if (ids[i] == id) return error = outputs[i].first + " would overwrite the show's file " + name, false;
    }
    return true;
}

}  // namespace capture
