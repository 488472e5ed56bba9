/*
 * Lets a frequency and, when gainShown is set, a gain be typed, and hands both to onDone as
 * numbers. Return in either field runs finish(true), which reads the texts through readNumber,
 * calls onDone and closes the enclosing pop-up; Escape closes it without that call. No range is
 * checked here, so onDone gets the numbers as typed.
 */
#include "effects/framework/ui/NodeEntryBox.h"

#include "app/GlassPopup.h"
#include "app/ValueEntry.h"
#include "app/Lang.h"

#include <cmath>
#include <limits>

NodeEntryBox::NodeEntryBox(double frequency, bool gainShown, double gain,
                           std::function<void(double, double)> done)
    : onDone(std::move(done)), withGain(gainShown)
{
    setup(freqLabel, freqField, Lang::tr("Freq Hz"), juce::String((juce::int64) std::llround(frequency)));
    if (withGain)
    {
        // A second decimal shows only where one would misstate the gain: 3.001 shows as 3.0, but
        // 3.25 stays 3.25. A rounded -0.0 is replaced by 0.0 so that no minus sign shows.
        const double tenth = std::round(gain * 10.0) / 10.0;
        juce::String text;
        if (std::abs(gain - tenth) <= 0.002)
            text = juce::String(std::abs(tenth) < 1e-9 ? 0.0 : tenth, 1);
        else
            text = juce::String(gain, 2);
        setup(gainLabel, gainField, Lang::tr("Gain dB"), text);
    }
    setSize(withGain ? 200 : 110, 50);
}

NodeEntryBox::~NodeEntryBox() = default;

void NodeEntryBox::setup(juce::Label& label, juce::TextEditor& field, const juce::String& title,
                         const juce::String& text)
{
    label.setText(title, juce::dontSendNotification);
    label.setJustificationType(juce::Justification::centred);
    label.setFont(juce::Font(11.0f));
    addAndMakeVisible(label);
    field.setText(text, juce::dontSendNotification);
    field.setTitle(title);
    field.setJustification(juce::Justification::centred);
    field.setSelectAllWhenFocused(true);
    field.onReturnKey = [this] { finish(true); };
    field.onEscapeKey = [this] { GlassPopup::closeEnclosing(*this); };
    addAndMakeVisible(field);
}

bool NodeEntryBox::readNumber(const juce::String& typed, double& result)
{
    auto text = typed.trim().toLowerCase().replaceCharacter(',', '.');
    // The k counts only as the last character and has to be found before the filter below drops
    // it: "1,5k" gives 1.5 times 1000, so 1500.
    const double multiplier = text.endsWithChar('k') ? 1000.0 : 1.0;
    text = text.retainCharacters("+-0123456789.");
    if (!text.containsAnyOf("0123456789"))
        return false;
    result = text.getDoubleValue() * multiplier;
    return true;
}

void NodeEntryBox::finish(bool apply)
{
    if (apply && onDone)
    {
        double frequency = -1.0, gain = std::numeric_limits<double>::quiet_NaN();
        if (!readNumber(freqField.getText(), frequency))
            frequency = -1.0;
        if (withGain && !readNumber(gainField.getText(), gain))
            gain = std::numeric_limits<double>::quiet_NaN();
        // Calling a copy keeps the function alive while it runs, even if it replaces onDone.
        auto callback = onDone;
        callback(frequency, gain);
    }
    GlassPopup::closeEnclosing(*this);
}

void NodeEntryBox::resized()
{
    // At 200 x 50 each column is 96 wide, with a label 16 high and a field 26 high; with an odd
    // inner width the gain column gets the spare pixel.
    const int iw = getWidth() >= 9 ? getWidth() - 8 : 0;
    const int cw = withGain ? iw / 2 : iw;
    const int ih = getHeight() >= 9 ? getHeight() - 8 : 0;
    const int lh = juce::jmin(ih, 16);
    const int fh = juce::jmax(ih - lh, 0);
    freqLabel.setBounds(4, 4, cw, lh);
    freqField.setBounds(6, lh + 4, cw >= 5 ? cw - 4 : 0, fh);
    gainLabel.setVisible(withGain);
    gainField.setVisible(withGain);
    if (withGain)
    {
        gainLabel.setBounds(cw + 4, 4, iw - cw, lh);
        gainField.setBounds(cw + 6, lh + 4, iw - cw - 4 >= 1 ? iw - cw - 4 : 0, fh);
    }
}

void NodeEntryBox::parentHierarchyChanged()
{
    ValueEntry::focusWhenShown(freqField);
}
