// The hooks through which other parts of the program reach the main window.
#include "mainwindow/MainComponent.h"

#include "engine/MixerUndo.h"

#include "app/A11yContextMenuKey.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "app/VellHelp.h"
#include "effects/framework/ui/EffectWindow.h"
#include "engine/IoNames.h"
#include "player/ui/WaveLcd.h"
#include "setup/CommandRegistry.h"
#include "setup/FaderMidi.h"
#include "strip/ChannelStrip.h"
#include "strip/StripControls.h"

void MainComponent::saveSetting(const juce::String& key, const juce::var& value)
{
    settings.save(key, value);
}

void MainComponent::storeSetting(const juce::String& key, const juce::var& value)
{
    settings.store(key, value);
}

void MainComponent::installDockHooks()
{
    rightBar.onLayoutChanged = [this]
    {
        if (stripArea.getWidth() > 0)
        {
            layoutColumns();
            layoutStrips(false);
        }
    };
}

void MainComponent::installToolbarCallbacks()
{
    updateDuckingButton();
    installTempoAndLearnControls();
}

void MainComponent::updateDuckingButton()
{
    const bool on = engine.effectSwitches().duckingEnabled.load();
    duckingButton.setColour(juce::TextButton::buttonColourId, on ? Theme::buttonBg : Theme::muteRed);
    // The look-and-feel paints this button's own face plain, hovered or held, lighter at the top and
    // darker at the bottom: the caption reads on all of them.
    const auto text =
        ThemeUtil::readableOn(on ? Theme::monoOrange : juce::Colours::white,
                              {Theme::buttonBg.brighter(0.06f), Theme::buttonBg.darker(0.08f),
                               Theme::buttonHover.brighter(0.06f), Theme::buttonHover.darker(0.08f),
                               Theme::buttonDown.brighter(0.06f), Theme::buttonDown.darker(0.08f)});
    duckingButton.setColour(juce::TextButton::textColourOffId, text);
    duckingButton.setColour(juce::TextButton::textColourOnId, text);
}

void MainComponent::recolourFrame()
{
    lookAndFeel.applyThemeColours();
    for (auto& strip : mixer.ownedStrips())
        strip->applyThemeColours();
    updateDuckingButton();
}
