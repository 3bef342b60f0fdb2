#include "platform/windows/console.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/shell.h"

namespace {

constexpr const char* kTitle = "Glimmerhorn";
// Where messages are kept when they reach no one; empty otherwise.
std::string keptPath;

bool inherited(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Messages written before the show began are those of a failed start.
void showKeptMessages() {
    std::fflush(stdout);
    std::fflush(stderr);
    std::ostringstream text;
    text << std::ifstream(keptPath).rdbuf();
    // SDL's own exit-time routine closes the streams later.
    std::freopen("NUL", "w", stdout);
    std::freopen("NUL", "w", stderr);
    DeleteFileA(keptPath.c_str());
    if (!runningSceneName() && !text.str().empty()) MessageBoxA(nullptr, text.str().c_str(), kTitle, MB_OK | MB_ICONERROR);
}

}  // namespace

void routeMessages() {
    if (inherited(STD_OUTPUT_HANDLE) || inherited(STD_ERROR_HANDLE)) return;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
        return;
    }
    char folder[MAX_PATH + 1] = "";
    if (!GetTempPathA(sizeof folder, folder)) return;
    keptPath = std::string(folder) + "glimmerhorn-" + std::to_string(GetCurrentProcessId()) + ".txt";
    // Appending, so that the two streams never write over each other.
    if (!std::freopen(keptPath.c_str(), "a", stdout) || !std::freopen(keptPath.c_str(), "a", stderr)) return;
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::atexit(showKeptMessages);
}

void tellViewer(const char* text) {
    if (keptPath.empty()) {
        std::fputs(text, stdout);
        return;
    }
    MessageBoxA(nullptr, text, kTitle, MB_OK | MB_ICONINFORMATION);
}
