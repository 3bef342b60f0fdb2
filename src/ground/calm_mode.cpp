/*
 * One flag for the whole process, off at start.
 */
#include "ground/calm_mode.h"

namespace {
bool calm = false;
}  // namespace

void setCalmMode(bool on) { calm = on; }
bool calmMode() { return calm; }
