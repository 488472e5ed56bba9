// The strip's identity, its read-outs, the selection, channel groups and action targets.
#include "strip/ChannelStrip.h"

#include <algorithm>

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/VellHelp.h"
#include "mixer/ChannelDefaults.h"

juce::String ChannelStrip::defaultName(ChannelType type, int number)
{
    return ChannelDefaults::name(type, number);
}

juce::Colour ChannelStrip::typeColour(ChannelType type) noexcept
{
    return juce::Colour(ChannelDefaults::colour(type));
}

int ChannelStrip::typeIcon(ChannelType type) noexcept
{
    return ChannelDefaults::icon(type);
}

void ChannelStrip::createReadouts()
{
    peakLabel = std::make_unique<juce::Label>();
    peakLabel->setText("-1.2", juce::dontSendNotification);
    peakLabel->setJustificationType(juce::Justification::centred);
    peakLabel->setFont(juce::Font(9.0f, juce::Font::bold));
    peakLabel->setColour(juce::Label::textColourId, juce::Colour(0xffd0d0d0u));
    peakLabel->setTooltip(VellHelp::text("h.s.meter"));
    peakLabel->setDescription(peakLabel->getTooltip());
    addAndMakeVisible(*peakLabel);

    latencyLabel = std::make_unique<juce::Label>();
    latencyLabel->setText("0.0 ms", juce::dontSendNotification);
    latencyLabel->setJustificationType(juce::Justification::centred);
    latencyLabel->setFont(juce::Font(12.0f, juce::Font::bold));
    latencyLabel->setColour(juce::Label::textColourId, juce::Colours::white);
    latencyLabel->setInterceptsMouseClicks(false, false);
    latencyLabel->setTooltip(VellHelp::text("h.s.latency"));
    latencyLabel->setDescription(latencyLabel->getTooltip());
    addAndMakeVisible(*latencyLabel);

    // Shown on master strips only; the layout decides.
    monoMonitorButton = std::make_unique<juce::TextButton>(Lang::tr("STEREO"));
    monoMonitorButton->setClickingTogglesState(true);
    // The press is the model's mono monitoring, which the button then shows; no record keeps it.
    monoMonitorButton->onClick = [this]
    {
        const auto [type, number] = viewedChannel();
        auto& model = mixer.model();
        // The model's own state shows again where it takes none (a strip that is no master).
        if (!model.setMonoMonitor(type, number, monoMonitorButton->getToggleState()))
            showMonoMonitor(model.shownValues(*this).monoMonitor);
    };
    addChildComponent(*monoMonitorButton);
}

void ChannelStrip::showMonoMonitor(bool on)
{
    monoMonitorButton->setToggleState(on, juce::dontSendNotification);
    monoMonitorButton->setButtonText(Lang::tr(on ? "MONO" : "STEREO"));
}

// Selection
// ---------------------------------------------------------------------------------------------------

void ChannelStrip::setSelected(bool on)
{
    if (on == selected && on == isSelected())
        return;
    // The flag first: what paints the strip reads it.
    selected = on;
    repaint();
    if (on && !isSelected() && mixer.model().selectedChannels().empty() && countInView > 0)
        A11y::announce(*this,
                       name + Lang::tr(", channel ") + juce::String(positionInView) + " of " +
                           juce::String(countInView) + Lang::tr(", selected"),
                       false);
    mixer.setSelected(*this, on);
}

void ChannelStrip::mixerSelectionChanged()
{
    // A change made through the model alone (deselecting all, a scene, a key command).
    const bool now = mixer.isSelected(this);
    if (now == selected)
        return;
    selected = now;
    repaint();
}

void ChannelStrip::setPositionInView(int position, int count)
{
    if (position == positionInView && count == countInView)
        return;
    positionInView = position;
    countInView = count;
    refreshToggleTitles();
}
