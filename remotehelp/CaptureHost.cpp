/*
 * Adapts the capture record to the host interface: capture refreshes the record and rebuilds a
 * list of lightweight views on it, while input goes on with the record's held and blocked flags.
 */
#include "remotehelp/CaptureHost.h"

#include "remotehelp/HelpInput.h"
#include "remotehelp/RemoteGuard.h"

void VeyraHelp::CaptureHost::capture(juce::Component& root)
{
    captureWindows(record, &root);
    list.clear();
    list.reserve(record.surfaces.size());
    for (const auto& s : record.surfaces)
    {
        Surface out;
        out.id = s.id;
        out.index = s.index;
        out.x = s.x;
        out.y = s.y;
        out.width = s.width;
        out.height = s.height;
        // Points into the record's buffer without copying, so the entry holds only until the next
        // capture or clear.
        out.pixels = s.pixels.data();
        out.changed = s.changed;
        out.dirty = {s.dirtyX, s.dirtyY, s.dirtyWidth, s.dirtyHeight};
        list.push_back(out);
    }
}

juce::Component* VeyraHelp::CaptureHost::window(int surfaceId) const
{
    // The main window, id 0, is not in this list, so asking for it gives null.
    for (const auto& ref : record.windows)
        if (ref.id == surfaceId)
            return ref.component.getComponent();
    return nullptr;
}

void VeyraHelp::CaptureHost::clear()
{
    record.clear();
    list.clear();
}

bool VeyraHelp::CaptureHost::inject(const InputEvent& event, juce::Component& target)
{
    return injectInput(record.held, record.blocked, event, &target, guard);
}

void VeyraHelp::CaptureHost::noteRemoteInput()
{
    guard.noteRemoteInput();
}
