/*
 * Fills the polynomial table behind softplusOfNegative, one row per quarter unit of y.
 */
#include "effects/framework/LogCosh.h"

LogCosh::Table::Table()
{
    constexpr int n = degree + 1;
    for (int i = 0; i < intervals; ++i)
    {
        // Chebyshev interpolation at the n Chebyshev points of the quarter...
        double values[n];
        for (int k = 0; k < n; ++k)
        {
            const double t = std::cos(std::numbers::pi * (k + 0.5) / n);
            // Maps t in -1..1 onto quarter i; for i = 0, t = 0 samples y = 0.125.
            values[k] = std::log1p(std::exp(-(i + 0.5 + 0.5 * t) * width));
        }
        long double chebyshev[n];
        for (int j = 0; j < n; ++j)
        {
            long double sum = 0.0L;
            for (int k = 0; k < n; ++k)
                sum += values[k] * std::cos(std::numbers::pi * j * (k + 0.5) / n);
            chebyshev[j] = sum * 2.0L / n;
        }
        // The series counts its constant term at half the weight of the others.
        chebyshev[0] *= 0.5L;

        // ...then turned into powers of t (T(j+1) = 2 t T(j) - T(j-1)), the cheapest form to evaluate.
        long double monomial[n] = {}, before[n] = {}, current[n] = {}, next[n] = {};
        before[0] = 1.0L;
        current[1] = 1.0L;
        monomial[0] = chebyshev[0];
        monomial[1] = chebyshev[1];
        for (int j = 2; j < n; ++j)
        {
            for (int k = 0; k < n; ++k)
                next[k] = (k > 0 ? 2.0L * current[k - 1] : 0.0L) - before[k];
            // Shifting waits until next is complete, because each next[k] still needs the old
            // current[k - 1].
            for (int k = 0; k < n; ++k)
            {
                monomial[k] += chebyshev[j] * next[k];
                before[k] = current[k];
                current[k] = next[k];
            }
        }
        // Row 148 is not written and stays zero, which makes the result 0 from y = 37 on.
        for (int k = 0; k < n; ++k)
            coefficients[(size_t) i][(size_t) k] = (double) monomial[k];
    }
}

const LogCosh::Table LogCosh::table;
