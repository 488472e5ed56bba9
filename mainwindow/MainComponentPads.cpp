// The main window's side of the sample pads: the kit kept in the settings and the retired samples.
#include "mainwindow/MainComponent.h"

#include "app/AppPaths.h"

void MainComponent::loadPadSettings()
{
    auto& kit = engine.samplePads();
    kit.recordingFolder = UserFolders::sharedMusicFolder().getChildFile("Recording");
    auto* s = settingsFile();
    if (s == nullptr)
        return;
    kit.record32Float.store(s->getBoolValue("rec32Float", true));
    savedPadKit = s->getValue("samplePads");
    if (savedPadKit.isNotEmpty())
        kit.fromVar(juce::JSON::parse(savedPadKit));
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
