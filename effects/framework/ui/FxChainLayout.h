#pragma once

#include <functional>

/** The FX Chain editor's layout choice, kept for the whole run and beyond it.
    Thread: message
*/
namespace FxChainLayout
{
/** True: slots side by side; false: one column. The main window loads it from the settings. */
inline bool fxChainHorizontalLayout = true;
/** Stores a new choice in the settings when set. */
inline std::function<void(bool horizontal)> fxChainLayoutHook;
} // namespace FxChainLayout
