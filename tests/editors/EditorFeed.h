#pragma once

#include "effects/framework/InsertEffect.h"

#include <algorithm>
#include <vector>

/** Left and right through the running effect in blocks, with one tick of the editor's timer after
    every 33 ms of sound, as the editor's own timer meets the audio in a running mixer. */
template <typename Editor>
void playWithTicks(InsertEffect& effect, Editor& editor, std::vector<float> left, std::vector<float> right,
                   double rate, int block = 480)
{
    const int perTick = (int) (rate * 0.033);
    int sinceTick = 0;
    for (int at = 0; at < (int) left.size(); at += block)
    {
        const int n = std::min(block, (int) left.size() - at);
        effect.run(left.data() + at, right.data() + at, nullptr, nullptr, n);
        if ((sinceTick += n) >= perTick)
        {
            sinceTick -= perTick;
            editor.timerCallback();
        }
    }
}
