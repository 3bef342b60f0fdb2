/*
 * Chooses the platform the show talks to: an installed one, else the live one.
 */
#include "platform/platform.h"

namespace {
Platform* installed = nullptr;
}

Platform& platform() { return installed ? *installed : livePlatform(); }
void setPlatform(Platform* p) { installed = p; }
