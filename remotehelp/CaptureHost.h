#pragma once

#include "jamroom/client/ui/VeyraHostWindows.h"
#include "remotehelp/HelpCapture.h"

#include <vector>

namespace VeyraHelp
{
/** The program's own windows for the customer's help pump: pictures from `captureWindows` into one
    capture record, the helper's input through `injectInput` with the record's two button flags, and the
    remote guard's input mark. Thread: message. */
class CaptureHost : public HostWindows
{
public:
    explicit CaptureHost(Capture& capture) : record(capture) {}

    void capture(juce::Component& root) override;
    const std::vector<Surface>& surfaces() const override { return list; }
    juce::Component* window(int surfaceId) const override;
    void clear() override;
    bool inject(const InputEvent& event, juce::Component& target) override;
    void noteRemoteInput() override;

    Capture& record;

private:
    std::vector<Surface> list;
};
} // namespace VeyraHelp
