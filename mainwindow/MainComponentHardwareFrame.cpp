// The main window as the frame of the hardware: the status bar's rate indicator with the menu it opens
// and the device figures.
#include "mainwindow/MainComponent.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "setup/HardwareSetupWindow.h"

void MainComponent::installHardwareHooks()
{
    sampleRateIndicator.onClick = [this] { showSampleRateMenu(); };
    sampleRateIndicator.setTooltip(Lang::tr(
        "Sample rate the audio device is running at. Click to choose a rate the hardware supports."));
    addAndMakeVisible(sampleRateIndicator);
}

void MainComponent::updateDeviceStatus()
{
    hardwareController.showDeviceFigures();
}

void MainComponent::showSampleRateMenu()
{
    // Filled by `sampleRateMenu` along with the menu. With no rates to offer, nothing opens.
    juce::Array<double> rates;
    auto menu = hardwareController.sampleRateMenu(rates);
    if (rates.isEmpty())
        return;
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetComponent(&sampleRateIndicator)
                           .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                       [weak = juce::Component::SafePointer<MainComponent>(this), rates](int r)
                       {
                           // Results count from 1, and JUCE gives 0 for a dismissed menu. With the
                           // rates 44100 and 48000, a result of 2 picks `rates[1]`, 48000. The
                           // callback has its own copy of `rates`, because the local array is gone
                           // when the choice is made.
                           if (auto* main = weak.getComponent();
                               main != nullptr && r > 0 && r <= rates.size())
                               main->chooseSampleRate(rates[r - 1]);
                       });
}
