#pragma once

/** When set, every wheel-driven control of the strips and effect panels turns the other way, and so do
    the scrolling views; the setting "reverseWheel", default false. Thread: message. */
inline bool reverseWheel = false;
