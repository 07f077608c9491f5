// The game's trigonometry: exact reduction to a small argument, then a polynomial.
#include "platform/trig.hpp"

#include "platform/num.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <utility>

namespace rf::trig {
namespace {

constexpr double radians_per_degree = std::numbers::pi / 180;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The series' coefficients as the compiler rounds them (once, correctly, on every compiler):
// sin's (-1)^k / (2k+1)! from x^3 on, cos's (-1)^k / (2k)! from x^4 on, atan's (-1)^k / (2k+1)
// from z^3 on.
constexpr double inverse_factorial(int n) {
    double f = 1;
    for (int i = 2; i <= n; ++i)
        f *= i; // exact up to 18!
    return 1 / f;
}
constexpr double alternating(int n, double magnitude) {
    return (n / 2) % 2 ? -magnitude : magnitude;
}
template <int first, int count, bool factorial> constexpr std::array<double, count> coefficients() {
    std::array<double, count> c{};
    for (int i = 0; i < count; ++i) {
        const int n = first + 2 * i;
        c[static_cast<std::size_t>(i)] = alternating(n, factorial ? inverse_factorial(n) : 1.0 / n);
    }
    return c;
}
constexpr auto sin_terms = coefficients<3, 8, true>();    // x^3 .. x^17
constexpr auto cos_terms = coefficients<4, 8, true>();    // x^4 .. x^18
constexpr auto atan_terms = coefficients<3, 22, false>(); // z^3 .. z^45

// c[0] + c[1] z + c[2] z^2 + ..., from the highest term down, spelt out term by term (a loop
// cost more in its counting than in its arithmetic).
template <std::size_t count, std::size_t... i>
double horner_terms(const std::array<double, count>& c, double z, std::index_sequence<i...>) {
    double p = c[count - 1];
    ((p = p * z + c[count - 2 - i]), ...);
    return p;
}
template <std::size_t count> double horner(const std::array<double, count>& c, double z) {
    return horner_terms(c, z, std::make_index_sequence<count - 1>{});
}

// sin x and cos x for |x| <= pi/4 by their series, summed to below half an ulp of the result
// (the first terms left out are 0.786^19/19! and 0.786^20/20!, under 2^-60).
double sin_small(double x) {
    if (x == 0) return x; // a zero keeps its sign
    const double z = x * x;
    return x + x * z * horner(sin_terms, z);
}
double cos_small(double x) {
    const double z = x * x;
    // 1 - z/2 + z^2 p, with the rounding of 1 - z/2 carried into the small part.
    const double half = 0.5 * z, w = 1 - half;
    return w + (((1 - w) - half) + z * z * horner(cos_terms, z));
}

// The angle brought to [-45, 45] degrees: degrees = t + 90 * quarter (mod 360), both exact.
struct reduced {
    double t;
    int quarter; // 0 .. 3
};
reduced reduce(double degrees) {
    const double r = fmod_360(degrees);  // exact
    const double k = num::round(r / 90); // -4 .. 4
    // Exact: r and 90k are within 45 of each other and of the same sign, so within a factor of 2
    // of each other unless k is 0 (when r stands as it is, a negative zero too).
    const double t = k == 0 ? r : r - 90 * k;
    return {t, (static_cast<int>(k) % 4 + 4) % 4};
}

// atan z for |z| <= tan(22.5 degrees) by its series (the first term left out is under 2^-60 z),
// in radians.
double atan_small(double z) {
    const double s = z * z;
    return z + z * s * horner(atan_terms, s);
}

// The product a * b as hi + lo exactly (Dekker's, without a fused multiply-add).
void product(double a, double b, double& hi, double& lo) {
    constexpr double split = 134217729.0; // 2^27 + 1
    const double ca = split * a, cb = split * b;
    const double ah = ca - (ca - a), al = a - ah;
    const double bh = cb - (cb - b), bl = b - bh;
    hi = a * b;
    lo = ((ah * bh - hi) + ah * bl + al * bh) + al * bl;
}

// a + b as hi + lo exactly.
void sum(double a, double b, double& hi, double& lo) {
    hi = a + b;
    const double bb = hi - a;
    lo = (a - (hi - bb)) + (b - bb);
}

// a^2 + b^2 - r^2, nearly exact: every product split into its two exact halves, then summed
// with the errors carried.
double residual(double a, double b, double r) {
    double a2, a2e, b2, b2e, r2, r2e;
    product(a, a, a2, a2e);
    product(b, b, b2, b2e);
    product(r, r, r2, r2e);
    double s, se, d, de;
    sum(a2, -r2, s, se);
    sum(s, b2, d, de);
    return d + (de + se + a2e + b2e - r2e);
}

} // namespace

double cos_degrees(double degrees) {
    if (!std::isfinite(degrees)) return nan;
    const reduced a = reduce(degrees);
    const double x = a.t * radians_per_degree;
    switch (a.quarter) {
    case 0:
        return cos_small(x);
    case 1:
        return -sin_small(x);
    case 2:
        return -cos_small(x);
    default:
        return sin_small(x);
    }
}

double sin_degrees(double degrees) {
    if (!std::isfinite(degrees)) return nan;
    const reduced a = reduce(degrees);
    const double x = a.t * radians_per_degree;
    switch (a.quarter) {
    case 0:
        return sin_small(x);
    case 1:
        return cos_small(x);
    case 2:
        return -sin_small(x);
    default:
        return -cos_small(x);
    }
}

void cos_sin_degrees(double degrees, double& cos, double& sin) {
    if (!std::isfinite(degrees)) {
        cos = sin = nan;
        return;
    }
    const reduced a = reduce(degrees);
    const double x = a.t * radians_per_degree;
    const double c = cos_small(x), s = sin_small(x);
    switch (a.quarter) {
    case 0:
        cos = c;
        sin = s;
        break;
    case 1:
        cos = -s;
        sin = c;
        break;
    case 2:
        cos = -c;
        sin = -s;
        break;
    default:
        cos = s;
        sin = -c;
        break;
    }
}

double atan2_degrees(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return nan;
    const double ax = std::fabs(x), ay = std::fabs(y);
    double first; // the angle of (ax, ay), in [0, 90]
    if (ay == 0) {
        first = 0;
    } else if (ax == 0) {
        first = 90;
    } else if (std::isinf(ax) || std::isinf(ay)) {
        first = std::isinf(ax) ? (std::isinf(ay) ? 45 : 0) : 90;
    } else {
        // Below the diagonal the angle is that of the slope ay/ax; above, 90 less that of ax/ay;
        // a slope past tan(22.5) is measured from the diagonal, whose angle is exactly 45.
        const bool steep = ay > ax;
        const double z = steep ? ax / ay : ay / ax;      // 0 .. 1
        constexpr double tan_22_5 = 0.41421356237309503; // sqrt(2) - 1
        const double deg = z <= tan_22_5 ? atan_small(z) / radians_per_degree
                                         : 45 + atan_small((z - 1) / (z + 1)) / radians_per_degree;
        first = steep ? 90 - deg : deg;
    }
    // Into the vector's own quadrant, with atan2's signs: the sign of y, and 180 for negative x
    // (or a negative zero x).
    const double angle = std::signbit(x) ? 180 - first : first;
    return std::signbit(y) ? -angle : angle;
}

double hypot(double x, double y) {
    double a = std::fabs(x), b = std::fabs(y);
    // One test for both lengths finite, as nearly all are.
    constexpr double largest = std::numeric_limits<double>::max();
    if (!(a <= largest && b <= largest)) {
        if (std::isinf(a) || std::isinf(b)) return std::numeric_limits<double>::infinity();
        return nan;
    }
    if (a < b) std::swap(a, b);
    if (b == 0) return a;
    // b is under half an ulp of a: the length rounds to a.
    if (a > b * 0x1p54) return a + b;
    // The squares and their exact parts in range: a scale by a power of two is exact.
    double scale = 1;
    if (a > 0x1p500) {
        a *= 0x1p-600;
        b *= 0x1p-600;
        scale = 0x1p600;
    } else if (b < 0x1p-450) {
        a *= 0x1p600;
        b *= 0x1p600;
        scale = 0x1p-600;
    }
    // The square root of the rounded sum is within an ulp of the true length; the residual says
    // on which side of the midpoints to its neighbours the true length lies.
    double r = std::sqrt(a * a + b * b);
    for (int step = 0; step < 4; ++step) {
        // r is positive and normal here: its neighbours are one step of its bits either way
        // (what std::nextafter gives, without the library call).
        const double up = num::from_bits(num::bits(r) + 1) - r;
        const double down = r - num::from_bits(num::bits(r) - 1);
        const double d = residual(a, b, r); // a^2 + b^2 - r^2
        // (r + up/2)^2 = r^2 + r up + up^2/4, and the same below.
        if (d - r * up > up * up / 4) {
            r += up;
        } else if (d + r * down < down * down / 4) {
            r -= down;
        } else {
            break;
        }
    }
    return r * scale;
}

} // namespace rf::trig
