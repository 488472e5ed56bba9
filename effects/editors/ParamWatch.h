#pragma once

#include <vector>

class InsertEffect;

/** Notices parameter values changed elsewhere (presets, undo, automation, another editor) by comparing
    them with the values it saw last; the first look always counts as a change.
    Thread: message
*/
class ParamWatch
{
public:
    /** True when any value differs from the last look; remembers the new values. */
    bool changed(const InsertEffect& effect);

private:
    std::vector<float> seen;
};
