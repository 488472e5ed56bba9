#pragma once

/** Whether strip captures record the whole state of hosted plug-ins. Code that records mixer state
    for storing raises it for a while and puts the saved value back on every way out.
    Thread: message */
namespace StripCapture
{
/** True at start. */
inline bool fullState = true;

/** Puts the saved value back. */
inline void restoreFullState(bool& saved) noexcept
{
    fullState = saved;
}
} // namespace StripCapture
