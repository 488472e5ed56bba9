#pragma once

/** The FX Chain editor's layout choice, kept for the whole run and beyond it.
    Thread: message
*/
namespace FxChainLayout
{
/** True: slots side by side; false: one column. The main window loads it from the settings. */
inline bool fxChainHorizontalLayout = true;
/** Keeps the user's choice beyond the run: the mixer window, which the FX Chain editor finds above it
    (WindowServices). */
class Store
{
public:
    virtual ~Store() = default;
    virtual void fxChainLayoutChosen(bool horizontal) = 0;
};
} // namespace FxChainLayout
