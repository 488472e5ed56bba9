// The main window's pad listing beside the master channel, the pinning of the pads and the sources a pad
// recording can take.
#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "pads/ui/PadDock.h"
#include "pads/ui/PadWindow.h"
#include "strip/ChannelStrip.h"

namespace
{
constexpr int samplePadsPage = 1;
/** The buses a pad recording offers, after the channels. */
constexpr int padRecordBuses = 4;
} // namespace

void MainComponent::showPadDock(bool show)
{
    if (show)
    {
        if (padDock == nullptr)
            padDock = std::make_unique<PadDock>(
                engine.samplePads(), [this] { setPadsPinned(false); }, [this] { showPadEditorWindow(); },
                [this] { showPadDock(false); });
        padDockShown = true;
        rightBar.addAndMakeVisible(*padDock);
        rightBar.padsPanel = padDock.get();
        rightBar.padsPinned = true;
    }
    else
    {
        padDockShown = false;
        // The hidden listing leaves the sidebar; the object stays.
        rightBar.padsPinned = false;
        if (padDock != nullptr)
            rightBar.removeChildComponent(padDock.get());
    }
    // A width left over from a drag or a fold must not be the start of the next step.
    padDockRequest = padDockWidth;
    if (padDockShown)
        rightBar.setPage(samplePadsPage, true);
    storeSetting("padDockShown", padDockShown);
    if (stripArea.getWidth() > 0)
    {
        layoutColumns();
        layoutStrips(false);
    }
}

void MainComponent::setPadsPinned(bool pinned)
{
    padsPinned = pinned;
    storeSetting("padsPinned", pinned);
    saveSetting("padWinScale", padWindowScale);
    if (pinned)
    {
        if (padWindow != nullptr)
            padWindow->setVisible(false);
        showPadDock(true);
        A11y::announce(Lang::tr("Sample Pads pinned to the right of the master"), false);
    }
    else
    {
        showPadDock(false);
        showPadEditorWindow();
        A11y::announce(Lang::tr("Sample Pads are a floating window again"), false);
    }
}

void MainComponent::showSamplePads()
{
    if (padsPinned)
        showPadDock(true);
    else
        showPadEditorWindow();
}

void MainComponent::layoutPadDock()
{
    // The sidebar places its pages itself, the pad listing among them.
    rightBar.resized();
}

void MainComponent::installPadRecordSources()
{
    engine.samplePads().recordSourceList = [this]
    {
        // Every channel the engine can record from, in the mixer's order, then the four buses, offered
        // whether a channel feeds them yet or not: a bus chosen now is fed by the next routing change.
        // Groups and masters are sums of these channels, so they are not offered.
        std::vector<KeyOption> options;
        for (const auto& strip : strips)
        {
            const auto type = strip->getType();
            if (type != ChannelType::audio && type != ChannelType::instrument && type != ChannelType::aux)
                continue;
            if (const int id = SamplePads::recordSourceIdOf((int) type, strip->getNumber()); id > 0)
                options.push_back({id, strip->getName(), true});
        }
        for (int bus = 1; bus <= padRecordBuses; ++bus)
            options.push_back({IoRouting::recordingBusId(bus), IoNames::busName(bus), true});
        return options;
    };
}
