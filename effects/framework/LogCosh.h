#pragma once

#include <array>
#include <cmath>
#include <numbers>

/** log cosh x, the antiderivative of tanh, for the anti-aliased saturators: within 2e-15 of
    `|x| + log1p (exp (-2 |x|)) - ln 2` for every x, for a fraction of what those two library calls
    cost. The anti-aliased tanh divides a difference of two of these by the step between their
    arguments, so the approximation must be as good as the double form, not merely as good as a float.

    log1p (exp (-y)) for y = 2 |x| is read from a table of polynomials, one per quarter unit of y up to
    37 (beyond it the term is below 1e-16 and taken as 0). Each is the degree-10 Chebyshev interpolant
    of the curve on its quarter, fitted once at start-up in double from the library functions. Bound:
    the curve is analytic where |Im y| < pi; on the Bernstein ellipse of a quarter with semi-minor
    axis pi / 2 (rho = 25.2) its magnitude stays below 2.3, so the interpolant is within
    4 x 2.3 x rho^-10 / (rho - 1) = 3.7e-15 of it; measured, rounding included, the worst is 1.1e-15.
*/
namespace LogCosh
{
struct Table
{
    static constexpr int degree = 10; // the evaluation below is written out for it
    static constexpr double width = 0.25;
    static constexpr int intervals = 148; // 37 / width
    /** Monomial coefficients in t = 2 (y / width - i) - 1 on quarter i; the last row is all zero. */
    std::array<std::array<double, degree + 1>, intervals + 1> coefficients{};

    Table();
};

/** Built before main. */
extern const Table table;

/** log1p (exp (-y)) for y >= 0 (and 0 for NaN). Thread: any (no locks, no allocation). */
inline double softplusOfNegative(double y) noexcept
{
    const double scaled = y * (1.0 / Table::width);
    const double at = scaled < (double) Table::intervals ? scaled : (double) Table::intervals;
    const int i = (int) at;
    const double t = 2.0 * (at - i) - 1.0;
    const auto& c = table.coefficients[(size_t) i];
    // Estrin's scheme: five dependent steps instead of Horner's ten, as the saturators wait on this.
    const double t2 = t * t, t4 = t2 * t2, t8 = t4 * t4;
    const double low = (c[0] + c[1] * t) + (c[2] + c[3] * t) * t2;
    const double mid = (c[4] + c[5] * t) + (c[6] + c[7] * t) * t2;
    const double high = (c[8] + c[9] * t) + c[10] * t2;
    return (low + mid * t4) + high * t8;
}

/** log cosh x, in a form that neither overflows nor loses the small values. Thread: any. */
inline double of(double x) noexcept
{
    const double a = std::abs(x);
    return softplusOfNegative(2.0 * a) + a - std::numbers::ln2;
}
} // namespace LogCosh
