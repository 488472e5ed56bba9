// The main window's side of the sample pads: the kit kept in the settings and the retired samples.
#include "mainwindow/MainComponent.h"

#include "app/AppPaths.h"
#include "engine/OutsideJson.h"
#include "pads/ui/PadWindow.h"

void MainComponent::loadPadSettings()
{
    auto& kit = engine.samplePads();
    kit.recordingFolder = UserFolders::sharedMusicFolder().getChildFile("Recording");
    padsButton.onClick = [this]
    {
        ensurePadChannel();
        showSamplePads();
    };
    // The sources are there from the start, so the listing can record before any pad window opened.
    installPadRecordSources();
    auto* s = settingsFile();
    if (s == nullptr)
        return;
    padsPinned = s->getBoolValue("padsPinned", false);
    padWindowScale = PadWindow::clampScale((float) s->getDoubleValue("padWinScale", 1.0));
    kit.record32Float.store(s->getBoolValue("rec32Float", true));
    savedPadKit = s->getValue("samplePads");
    if (savedPadKit.isNotEmpty())
        kit.fromVar(OutsideJson::parse(savedPadKit));
    if (padsPinned && s->getBoolValue("padDockShown", false))
        showPadDock(true);
}

void MainComponent::padTick(int n)
{
    auto& kit = engine.samplePads();
    kit.purgeRetiredSamples();
    // Once a second the kit is compared with the stored one, so every way of changing it is kept.
    if (n % 30 != 5)
        return;
    // The recording set-up may change the format at any time; the next recording follows it.
    if (auto* s = settingsFile())
        kit.record32Float.store(s->getBoolValue("rec32Float", true));
    const auto text = juce::JSON::toString(kit.toVar(), true);
    if (text == savedPadKit)
        return;
    savedPadKit = text;
    saveSetting("samplePads", text);
}

void MainComponent::showPadEditorWindow()
{
    if (padWindow == nullptr)
    {
        const float stored = padWindowScale;
        padWindow = std::make_unique<PadWindow>(
            engine.samplePads(), [this] { setPadsPinned(true); },
            [this](float ratio)
            {
                padWindowScale = PadWindow::clampScale(ratio);
                saveSetting("padWinScale", padWindowScale);
            });
        if (std::abs(stored - 1.0f) > 0.01f)
            padWindow->setScale(stored);
        padWindow->centreAroundComponent(this, padWindow->getWidth(), padWindow->getHeight());
    }
    padWindow->setVisible(true);
    padWindow->toFront(true);
}
