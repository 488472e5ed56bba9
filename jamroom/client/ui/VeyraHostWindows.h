#pragma once

#include "jamroom/client/VeyraHelpActions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

namespace VeyraHelp
{

/** The program's windows as the customer's help pump sees them: the capture of the root and the other
    showing windows with stable surface ids, and the injection of the helper's input with its mouse state
    between events. The program's own window capture and input injection stand behind it, or a test's.
    Thread: message.
*/
class HostWindows
{
public:
    /** One window of the last capture. */
    struct Surface
    {
        /** 0 the root, 1..255 the other windows, stable while a window lives. */
        int id = 0;
        /** Place in the capture: the root first. */
        int index = 0;
        /** Top-left relative to the root's. */
        int x = 0, y = 0;
        int width = 0, height = 0;
        /** width x 4 bytes a row, the framework's ARGB layout. */
        const uint8_t* pixels = nullptr;
        /** Differs from the previous picture of the same id and size; then dirty holds the changed rows. */
        bool changed = false;
        juce::Rectangle<int> dirty;
    };

    virtual ~HostWindows() = default;

    /** Paints the root and the other showing windows into a new capture. */
    virtual void capture(juce::Component& root) = 0;
    /** The surfaces of the last capture, in its order. */
    virtual const std::vector<Surface>& surfaces() const = 0;
    /** The component of a captured window other than the root; null when none has the id or it is gone. */
    virtual juce::Component* window(int surfaceId) const = 0;
    /** Forgets the capture, so the next picture carries every surface whole. */
    virtual void clear() = 0;
    /** Applies one event of the helper to the target; true when it was delivered. */
    virtual bool inject(const InputEvent& event, juce::Component& target) = 0;
    /** Marks that the helper acted, as remote input does. */
    virtual void noteRemoteInput() = 0;
};

} // namespace VeyraHelp
