#pragma once
#include <cstddef>
#include <cstdint>

#include "game/table/BallManager.h"

namespace orv {

// Whether the strip test holds for ball b (an ordinary ball on an ordinary table); for any other
// ball the contact prediction takes the exact test alone.
bool StripTestHolds(const Ball& b);

// Strip test of ball b against the first n lanes: bit i of the result is clear where the exact
// contact test is sure to turn lane i down, so that only the others need it. Eight lanes at a
// time where the processor has AVX2, else four; both give the same bits.
uint64_t StripTest(const Ball& b, const BallManager::Lanes& lanes, size_t n);

// The two widths, for tests; StripTestWide falls back to four at a time without AVX2.
uint64_t StripTestNarrow(const Ball& b, const BallManager::Lanes& lanes, size_t n);
uint64_t StripTestWide(const Ball& b, const BallManager::Lanes& lanes, size_t n);
// Whether StripTestWide runs eight lanes at a time here.
bool StripTestWideAvailable();

}  // namespace orv
