#pragma once

/** The FX Chain editor's layout choice, kept beyond the run; an editor opens with the one in the user's
    preferences of its window.
    Thread: message
*/
namespace FxChainLayout
{
/** Keeps the user's choice beyond the run: the mixer's set-up, which the FX Chain editor finds through
    the window above it (WindowServices). */
class Store
{
public:
    virtual ~Store() = default;
    virtual void fxChainLayoutChosen(bool horizontal) = 0;
};
} // namespace FxChainLayout
