#include "pads/ui/PadsController.h"

#include "app/SettingsFile.h"
#include <algorithm>
#include <cmath>

#include "app/A11y.h"
#include "app/AppPaths.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "docks/PadPin.h"
#include "docks/WindowSetMember.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "engine/OutsideJson.h"
#include "mixer/RecordableChannels.h"
#include "pads/SamplePads.h"
#include "pads/ui/PadChannel.h"
#include "pads/ui/PadDock.h"
#include "pads/ui/PadWindow.h"

namespace
{
/** The buses a pad recording offers, after the channels. */
constexpr int padRecordBuses = 4;
} // namespace

PadsController::PadsController(SamplePads& model, PadPin& padPin, PadChannel& padChannel,
                               MixerModel& mixerModel, const IoNames& ioNames, SettingsFile& settingsFile,
                               juce::Component& windowContentToUse, juce::Button& toolbarButtonToUse,
                               PadListingPlace& listingPlaceToUse)
    : pads(model), pin(padPin), channel(padChannel), mixer(mixerModel), names(ioNames),
      settings(settingsFile), windowContent(windowContentToUse), toolbarButton(toolbarButtonToUse),
      listingPlace(listingPlaceToUse)
{
    pads.addListener(this);
    toolbarButton.onClick = [this] { showWithChannel(); };
}

PadsController::~PadsController()
{
    toolbarButton.onClick = nullptr;
    pads.removeListener(this);
    close();
}

void PadsController::showWithChannel()
{
    channel.ensurePadChannel(true);
    showPads();
}

void PadsController::padsChanged()
{
    kitMayDiffer = true;
}

std::vector<KeyOption> PadsController::recordSources()
{
    // The buses are offered whether a channel feeds them yet or not: a bus chosen now is fed by the next
    // routing change.
    std::vector<KeyOption> options;
    for (const auto& recordable : RecordableChannels::forPads(mixer))
        options.push_back({recordable.sourceId, recordable.name, true});
    for (int bus = 1; bus <= padRecordBuses; ++bus)
        options.push_back({IoRouting::recordingBusId(bus), names.busName(bus), true});
    return options;
}

void PadsController::close()
{
    // The window is taken down as it goes: the sidebar is not asked to place anything again.
    padWindow.reset();
    padDock.reset();
}

void PadsController::loadSettings()
{
    pads.setRecordingFolder(UserFolders::sharedMusicFolder().getChildFile("Recording"));
    // The sources are there from the start, so the listing can record before any pad window opened.
    pads.setRecordSourceList([this] { return recordSources(); });
    auto* s = settings.get();
    if (s == nullptr)
        return;
    scale = PadWindow::clampScale((float) s->getDoubleValue("padWinScale", 1.0));
    pads.setRecord32Float(s->getBoolValue("rec32Float", true));
    savedKit = s->getValue("samplePads");
    if (savedKit.isNotEmpty())
        pads.fromVar(OutsideJson::parse(savedKit));
    if (pin.padsPinned() && s->getBoolValue("padDockShown", false))
        showDock(true);
}

void PadsController::tick(int n)
{
    pads.purgeRetiredSamples();
    pads.deliverPendingChange();
    const auto& all = pads.allPads();
    const bool sounding = std::any_of(all.begin(), all.end(),
                                      [](const SamplePads::Pad& p)
                                      { return p.playing.load() || p.pendingVelocity.load() > 0.0f; });
    // Looked for as a pad starts, so a channel the user deletes while one rings is not made again at once.
    if (sounding && !padsSounded)
        channel.ensurePadChannel(false);
    padsSounded = sounding;
    // A kit applied at the start or a drop may have refused samples; the user learns which and why.
    if (const auto refused = pads.takeRefusals(); !refused.isEmpty())
        DialogUtil::showAsync(juce::MessageBoxOptions()
                                  .withIconType(juce::MessageBoxIconType::WarningIcon)
                                  .withTitle(Lang::tr("Sample Pads"))
                                  .withMessage(refused.joinIntoString("\n"))
                                  .withButton(Lang::tr("OK"))
                                  .withAssociatedComponent(&windowContent),
                              nullptr);
    // Once a second a changed kit is compared with the stored one: every change of the kit comes with the
    // pads' change message, and a message that changed nothing stored (a learn armed) writes nothing.
    if (n % 30 != 5)
        return;
    // The recording set-up may change the format at any time; the next recording follows it.
    if (auto* s = settings.get())
        pads.setRecord32Float(s->getBoolValue("rec32Float", true));
    if (!kitMayDiffer)
        return;
    kitMayDiffer = false;
    const auto text = juce::JSON::toString(pads.toVar(), true);
    if (text == savedKit)
        return;
    savedKit = text;
    settings.save("samplePads", text);
}

void PadsController::showDock(bool show)
{
    if (show && padDock == nullptr)
        padDock = std::make_unique<PadDock>(
            pads, [this] { setPinned(false); }, [this] { showEditorWindow(); }, [this] { showDock(false); });
    dockShown = show;
    listingPlace.placePadDock(show ? padDock.get() : nullptr);
    settings.store("padDockShown", dockShown);
}

void PadsController::setPinned(bool pinned)
{
    pin.setPadsPinned(pinned);
    settings.save("padWinScale", scale);
    if (pinned)
    {
        if (padWindow != nullptr)
            padWindow->setVisible(false);
        showDock(true);
        A11y::announce(windowContent, Lang::tr("Sample Pads pinned to the right of the master"), false);
    }
    else
    {
        showDock(false);
        showEditorWindow();
        A11y::announce(windowContent, Lang::tr("Sample Pads are a floating window again"), false);
    }
}

void PadsController::showPads()
{
    if (pin.padsPinned())
        showDock(true);
    else
        showEditorWindow();
}

void PadsController::showEditorWindow()
{
    if (padWindow == nullptr)
    {
        const float stored = scale;
        auto& around = windowContent;
        padWindow = std::make_unique<PadWindow>(
            pads, [this] { setPinned(true); },
            [this](float ratio)
            {
                scale = PadWindow::clampScale(ratio);
                settings.save("padWinScale", scale);
            },
            1.0f, &around);
        if (std::abs(stored - 1.0f) > 0.01f)
            padWindow->setScale(stored);
        padWindow->centreAroundComponent(&around, padWindow->getWidth(), padWindow->getHeight());
    }
    padWindow->setVisible(true);
    padWindow->toFront(true);
}

WindowSetMember PadsController::windowSetMember()
{
    WindowSetMember member;
    member.window = [this]() -> juce::Component* { return window(); };
    member.open = [this] { showPads(); };
    member.closeForLayout = [this] { showDock(false); };
    return member;
}
