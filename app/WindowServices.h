#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** How a control reaches what the window it belongs to offers (the mixer's undo, learn, the stored FX
    Chain layout ...) without a process-wide hook: the first component above it that implements the
    service answers. A window opened from another window's content (an effect window from a strip, the
    pads' window from the mixer) says where it came from, and the search goes on there.
    Thread: message
*/
namespace WindowServices
{
/** Implemented by a top-level window that was opened from a control of another window. */
class Opener
{
public:
    virtual ~Opener() = default;
    /** The component the window was opened from; null when it is gone or there is none. */
    virtual juce::Component* openedFrom() const = 0;
};

/** Implemented by a window whose controls ask before they open a file chooser (remote help may forbid
    one while a helper controls the program). */
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    /** True when a file dialog may open now. */
    virtual bool mayOpenFileDialog() = 0;
};

/** The nearest implementer of Service: the component itself, its parents, then past each opener to the
    component it was opened from. Null when none is found. */
template <typename Service> Service* find(juce::Component& from)
{
    // An opener chain that comes round to itself must not hang the search.
    constexpr int maxSteps = 256;
    juce::Component* c = &from;
    for (int steps = 0; c != nullptr && steps < maxSteps; ++steps)
    {
        if (auto* service = dynamic_cast<Service*>(c))
            return service;
        if (auto* parent = c->getParentComponent())
            c = parent;
        else if (auto* opener = dynamic_cast<Opener*>(c))
            c = opener->openedFrom();
        else
            c = nullptr;
    }
    return nullptr;
}
} // namespace WindowServices
