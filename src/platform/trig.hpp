// The trigonometry of the game's angles (degrees) and the length of a vector, in code of our own,
// so that every build computes them alike to the last bit: the C libraries' sin, cos and atan2
// (glibc's on the desktop, musl's in Emscripten's build for the browser) each round some results
// their own way, and a run's motion, collisions and draws would part after a few hundred ticks.
// Only IEEE operations (+ - * /, sqrt, fmod, round), which every compiler and machine rounds
// alike, go into them; the compiler must not fuse a multiply and an add (the build leaves
// contraction off: ISO C++ mode, no FMA target).
#pragma once

namespace rf::trig {

// The cosine and sine of an angle in degrees, within an ulp or so. The angle is brought into
// [-45, 45] degrees exactly (whole quarter turns are exact), so that a quarter turn gives exactly
// 0 and 1, and a large angle loses nothing.
double cos_degrees(double degrees);
double sin_degrees(double degrees);

// The angle of the vector (x, y) from the positive x axis towards positive y, in degrees in
// [-180, 180] (atan2's conventions for zeros and infinities), within an ulp or so.
double atan2_degrees(double y, double x);

// The length of (x, y), correctly rounded (as glibc's hypot is), without overflow or
// underflow on the way.
double hypot(double x, double y);

} // namespace rf::trig
