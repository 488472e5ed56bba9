/*
 * Compares the parameter values with a stored copy, which the same pass updates.
 */
#include "effects/editors/ParamWatch.h"

#include "effects/framework/InsertEffect.h"

bool ParamWatch::changed(const InsertEffect& effect)
{
    const int n = effect.numParams();
    // A different parameter count makes the loop rewrite every stored value.
    bool any = (int) seen.size() != n;
    seen.resize((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const float v = effect.getParam(i);
        if (any || !(seen[(size_t) i] == v))
        {
            seen[(size_t) i] = v;
            any = true;
        }
    }
    return any;
}
