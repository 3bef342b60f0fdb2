// The show's random numbers: the classic linear congruential generator
// (state * 214013 + 2531011 mod 2^32, bits 16 to 30 of the new state), with
// results from 0 to 32767 on every platform.
#pragma once

namespace show {
constexpr int RAND_MAX_VALUE = 32767;
void srand(unsigned int seed);
int rand();
}  // namespace show
