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
        // A change reported while the strip area still has zero width is dropped, because there is
        // no room to arrange strips in yet. Otherwise the columns are laid out before the strips,
        // since a change of the right bar alters the space that the strips have left.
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
