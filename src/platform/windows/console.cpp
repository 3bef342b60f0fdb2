#include "platform/windows/console.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

extern "C" [[noreturn]] void __real_exit(int status);

namespace {

// Where messages are kept when they reach no one; empty otherwise.
std::string keptPath;

bool inherited(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Standard output and error: as inherited (redirected, or a console
// program's), else the console of the program that started this one, else
// kept in a file.
void routeMessages() {
    if (inherited(STD_OUTPUT_HANDLE) || inherited(STD_ERROR_HANDLE)) return;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
        return;
    }
    char folder[MAX_PATH + 1] = "";
    if (!GetTempPathA(sizeof folder, folder)) return;
    const std::string path = std::string(folder) + "glimmerhorn-" + std::to_string(GetCurrentProcessId()) + ".txt";
    // Appending, so that the two streams never write over each other.
    if (!std::freopen(path.c_str(), "a", stdout) || !std::freopen(path.c_str(), "a", stderr)) return;
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    keptPath = path;
}

// Before main, so that an option's complaint is kept too.
const bool routed = (routeMessages(), true);

}  // namespace

extern "C" [[noreturn]] void __wrap_exit(int status) {
    if (!keptPath.empty()) {
        std::fflush(stdout);
        std::ostringstream text;
        text << std::ifstream(keptPath).rdbuf();
        // SDL's own exit-time routine closes the streams later.
        std::freopen("NUL", "w", stdout);
        std::freopen("NUL", "w", stderr);
        DeleteFileA(keptPath.c_str());
        keptPath.clear();
        if (status != 0 && !text.str().empty())
            MessageBoxA(nullptr, text.str().c_str(), "Glimmerhorn", MB_OK | MB_ICONERROR);
    }
    __real_exit(status);
}
