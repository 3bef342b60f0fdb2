/*
 * Checks whether a root-window property set over one X connection is still there after that
 * connection closes. It writes a one-byte mark, closes the connection, reconnects with retries and
 * reads the mark back.
 */
#include "support/x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

namespace {
constexpr const char* kMark = "GLIMMERHORN_TEST_MARK";
}

bool rootMarkOutlivesItsConnection() {
    Display* marker = XOpenDisplay(nullptr);
    if (!marker) return false;
    unsigned char value = 1;
    XChangeProperty(marker, DefaultRootWindow(marker), XInternAtom(marker, kMark, False), XA_INTEGER, 8,
                    PropModeReplace, &value, 1);
    XCloseDisplay(marker);
    // A server that starts afresh turns connections away for a moment.
    Display* reader = nullptr;
    // Makes up to 100 attempts 0.1 s apart, about ten seconds in all, before giving up.
    for (int i = 0; i < 100 && !(reader = XOpenDisplay(nullptr)); ++i) usleep(100000);
    if (!reader) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(reader, DefaultRootWindow(reader), XInternAtom(reader, kMark, False), 0, 1, False,
                       AnyPropertyType, &type, &format, &items, &after, &data);
    if (data) XFree(data);
    XCloseDisplay(reader);
    // A property that is not there reads back as zero items, so only a surviving one-byte mark
    // gives 1.
    return items == 1;
}
