#pragma once

/** A left and right buffer as the block sees a source: right == left is a mono source, a null right is
    a missing right side, a null left is no signal at all. */
struct SignalPair
{
    const float* left = nullptr;
    const float* right = nullptr;
};
