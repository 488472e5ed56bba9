#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "docks/SampleRateIndicator.h"
#include "setup/HardwareController.h"

/** The status bar's view of the open device: the figures' text and tip on the device label and the rate
    on the sample-rate indicator. Without a device the figures have no tip, and the last device's stays.
    Thread: message */
class DeviceStatusView final : public HardwareController::FiguresView
{
public:
    /** Both outlive the view. */
    DeviceStatusView(juce::Label& deviceLabel, SampleRateIndicator& rateIndicator)
        : label(deviceLabel), rate(rateIndicator)
    {
    }

    void showDeviceFigures(const HardwareController::DeviceFigures& figures) override
    {
        label.setText(figures.text, juce::dontSendNotification);
        if (figures.tooltip.isNotEmpty())
            label.setTooltip(figures.tooltip);
        rate.setSampleRate(figures.sampleRate);
    }

private:
    juce::Label& label;
    SampleRateIndicator& rate;

    JUCE_DECLARE_NON_COPYABLE(DeviceStatusView)
};
