/*
 * Keeps one shared generator state, which starts at 1 until srand replaces it.
 */
#include "ground/random.h"

#include <cstdint>

namespace show {
namespace {
uint32_t state = 1;
}

void srand(unsigned int seed) { state = seed; }

int rand() {
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7fff);
}
}  // namespace show
