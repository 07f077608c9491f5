// The trigonometry of the game's angles (degrees) and the length of a vector, in code of our own,
// so that every build computes them alike to the last bit: the C libraries' sin, cos and atan2
// (glibc's on the desktop, musl's in Emscripten's build for the browser) each round some results
// their own way, and a run's motion, collisions and draws would part after a few hundred ticks.
// Only IEEE operations (+ - * /, sqrt, fmod, round), which every compiler and machine rounds
// alike, go into them; the compiler must not fuse a multiply and an add (the build leaves
// contraction off: ISO C++ mode, no FMA target).
#pragma once

#include <cmath>

namespace rf::trig {

// The cosine and sine of an angle in degrees, within an ulp or so. The angle is brought into
// [-45, 45] degrees exactly (whole quarter turns are exact), so that a quarter turn gives exactly
// 0 and 1, and a large angle loses nothing.
double cos_degrees(double degrees);
double sin_degrees(double degrees);
// Both at once, each to the bit what cos_degrees and sin_degrees give: one reduction for the two,
// for motion, which needs both of every direction it turns to.
void cos_sin_degrees(double degrees, double& cos, double& sin);

// std::fmod(degrees, 360), exact, with the sign of `degrees` (a zero's too): a comparison or a
// subtraction for the angles the game turns through (below two turns either way, where the
// remainder is exact by itself), the library's fmod beyond.
inline double fmod_360(double degrees) {
    if (std::fabs(degrees) < 360) return degrees;
    if (degrees >= 360 && degrees < 720) return degrees - 360;
    if (degrees <= -360 && degrees > -720) {
        const double r = degrees + 360;
        return r == 0 ? -0.0 : r;
    }
    return std::fmod(degrees, 360);
}

// The angle of the vector (x, y) from the positive x axis towards positive y, in degrees in
// [-180, 180] (atan2's conventions for zeros and infinities), within an ulp or so.
double atan2_degrees(double y, double x);

// The length of (x, y), correctly rounded (as glibc's hypot is), without overflow or
// underflow on the way.
double hypot(double x, double y);

} // namespace rf::trig
