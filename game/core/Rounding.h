#pragma once
#include <string>

#include "game/core/Vector3.h"

// Decimal roundings of the shot: a float written as fixed-point text with N decimals and read
// back. The text form is locale-independent (std::to_chars / std::from_chars), so a device set
// to a decimal comma computes the same floats as any other.
namespace orv {

// The float that the N-decimal text of v reads back as (N = 0..6). An exact tie (v lying exactly
// half way between two N-decimal values) rounds half to even, as the fixed-point text form does.
float RoundDecimals(float v, int decimals);
inline float R2(float v) { return RoundDecimals(v, 2); }
inline float R3(float v) { return RoundDecimals(v, 3); }
inline float R4(float v) { return RoundDecimals(v, 4); }
inline Vector3 R3(const Vector3& v) { return {R3(v.x), R3(v.y), R3(v.z)}; }
inline Vector3 R4(const Vector3& v) { return {R4(v.x), R4(v.y), R4(v.z)}; }

// The reference form through text; RoundDecimals gives the same bits faster.
float RoundDecimalsViaText(float v, int decimals);

// Shortest text that reads back as exactly v ("0.1", "1e-05"), locale-independent.
std::string ShortestFloat(float v);

}  // namespace orv
