#pragma once

#include "jamroom/client/ui/VeyraHostWindows.h"
#include "remotehelp/HelpCapture.h"

#include <vector>

class RemoteGuard;

namespace VeyraHelp
{
/** The program's own windows for the customer's help pump: pictures from `captureWindows` into one
    capture record, the helper's input through `injectInput` with the record's two button flags, and the
    remote guard's input mark. Thread: message. */
class CaptureHost : public HostWindows
{
public:
    CaptureHost(Capture& capture, RemoteGuard& remoteGuard) : record(capture), guard(remoteGuard) {}

    void capture(juce::Component& root) override;
    const std::vector<Surface>& surfaces() const override { return list; }
    juce::Component* window(int surfaceId) const override;
    void clear() override;
    bool inject(const InputEvent& event, juce::Component& target) override;
    void noteRemoteInput() override;

    Capture& record;
    RemoteGuard& guard;

private:
    std::vector<Surface> list;
};
} // namespace VeyraHelp
