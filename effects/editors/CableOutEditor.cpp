/*
 * Builds the Output Router's window, which edits two kinds of state: device names held by the
 * sink, and gain, delay and mode held as effect parameters. The constructor creates the output
 * rows first, since the refresh methods and callbacks index them. Menu choices go to the sink
 * through deviceChosen(), while faders and the mode button write parameters. Parameter changes
 * come back through the watch into refreshFromParams(). Connection state is polled by the timer,
 * which calls updateStatus().
 */
#include "effects/editors/CableOutEditor.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/editors/GenericEffectEditor.h"
#include "effects/time-pitch-colour/CableOutEffect.h"
#include "engine/CableOutSink.h"

#include <cmath>

namespace
{
juce::String outputText(int k, const char* after)
{
    // Outputs count from 0 in code and from 1 on screen: k = 0 with " gain" gives "Output 1 gain".
    return Lang::tr("Output ") + juce::String(k + 1) + Lang::tr(after);
}

int editorWidth(const juce::String& effectName)
{
    const auto nameWidth = std::ceil(juce::Font(14.0f, juce::Font::bold).getStringWidthFloat(effectName));
    const auto categoryWidth = std::ceil(juce::Font(11.0f).getStringWidthFloat(effectCategory(effectName)));
    // Widens the window for a long name or category, but never below 600. Text widths of 70 and 60
    // give 625; 40 and 40 would give 575 and so yield 600.
    return std::max(600, (int) nameWidth + (int) categoryWidth + 495);
}
} // namespace

juce::Component* createCableOutEditor(InsertEffect& effect)
{
    // The sink is the same object as the effect, seen through its second interface, so both
    // references in the editor share one lifetime.
    if (auto* sink = dynamic_cast<CableOut::Sink*>(&effect))
        return new CableOutEditor(effect, *sink);
    return new GenericEffectEditor(effect);
}

CableOutEditor::CableOutEditor(InsertEffect& e, CableOut::Sink& s) : effect(e), sink(s)
{
    const int w = editorWidth(effect.name());
    setSize(w, 265);
    // At the least width of 600 the devices section spans x 4 to 345 and the send section 348 to
    // 596. Extra width goes to the devices section alone, which leaves room for longer device
    // names.
    devicesSection = {4, 4, w - 259, 257};
    sendSection = {w - 252, 4, 248, 257};
    const int dx = devicesSection.getX(), dy = devicesSection.getY(), dw = devicesSection.getWidth(),
              dh = devicesSection.getHeight();
    const int sx = sendSection.getX(), sy = sendSection.getY();

    for (int k = 0; k < numOutputs; ++k)
    {
        // Added in order of k, so that the index in outputs is the output number the sink and the
        // callbacks use.
        auto* o = outputs.add(new Output());
        // Each row takes 44 px: the menu's 24, a 1 px gap and the status line's 16, with 3 px
        // left. The 126 px kept free on the right hold the delay bar and its margins.
        o->menu.setBounds(dx + 8, dy + 20 + 44 * k, dw - 126, 24);
        o->menu.setTitle(outputText(k, " device"));
        o->menu.setTooltip(outputText(k, ": the audio device this channel is also sent to (VB-Cable: choose "
                                         "CABLE Input). The main audio device is not affected."));
        o->menu.onChange = [this, k] { deviceChosen(k); };
        addAndMakeVisible(o->menu);

        const int delayParam = CableOutEffect::delayIndex(k);
        const auto& delayInfo = effect.paramInfo(delayParam);
        auto& delay = o->delay;
        delay.setBounds(o->menu.getRight() + 6, o->menu.getY(), 104, 24);
        delay.setSliderStyle(juce::Slider::LinearBar);
        delay.setRange(delayInfo.min, delayInfo.max, 0.1);
        delay.setTextValueSuffix(" ms");
        delay.defaultValue = delayInfo.defaultValue;
        delay.setDoubleClickReturnValue(true, delayInfo.defaultValue);
        delay.setTitle(outputText(k, " delay"));
        delay.setTooltip(outputText(k, " delay: the signal to this device comes later by this time (0 - 1000 "
                                       "ms), e.g. to line the sound up with a video path."));
        // Set without notification and before onValueChange is assigned, so opening the editor
        // writes nothing to the effect.
        delay.setValue(effect.getParam(delayParam), juce::dontSendNotification);
        delay.onValueChange = [this, k, delayParam]
        { EffectEdit::write(effect, delayParam, (float) outputs[k]->delay.getValue()); };
        addAndMakeVisible(delay);

        o->status.setBounds(dx + 8, o->menu.getBottom() + 1, dw - 16, 16);
        o->status.setFont(juce::Font(11.0f));
        addAndMakeVisible(o->status);

        const int gainParam = CableOutEffect::gainIndex(k);
        const auto& gainInfo = effect.paramInfo(gainParam);
        auto& gain = o->gain;
        gain.setBounds(sx + 60 * k + 14, sy + 35, 40, 200);
        gain.setSliderStyle(juce::Slider::LinearVertical);
        gain.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        juce::NormalisableRange<double> range(-60.0, 12.0, 0.1);
        // Chooses the skew that puts the parameter's centre at half the fader's travel, by solving
        // proportion ^ skew = 0.5. With limits of -60 and 12 and a centre of -12, the proportion
        // is 48 / 72 and the skew about 1.71. A centre on or outside a limit has no usable
        // logarithm here, so the fader then stays linear.
        if (gainInfo.min < gainInfo.centre && gainInfo.centre < gainInfo.max)
            range.skew = std::log(0.5) / std::log((double) (gainInfo.centre - gainInfo.min) /
                                                  (double) (gainInfo.max - gainInfo.min));
        gain.setNormalisableRange(range);
        gain.defaultValue = gainInfo.defaultValue;
        gain.setDoubleClickReturnValue(true, gainInfo.defaultValue);
        gain.setTextValueSuffix(" dB");
        gain.getProperties().set("faderHandleW", 24);
        gain.getProperties().set("faderHandleH", 28);
        gain.setTitle(outputText(k, " gain"));
        gain.setValue(effect.getParam(gainParam), juce::dontSendNotification);
        gain.onValueChange = [this, k, gainParam]
        {
            const auto& info = EffectEdit::write(effect, gainParam, (float) outputs[k]->gain.getValue());
            // Reads the parameter back after the write, so the label shows the value the effect
            // holds rather than the fader's position.
            outputs[k]->valueLabel.setText(formatParamValue(info, effect.getParam(gainParam)),
                                           juce::dontSendNotification);
        };
        addAndMakeVisible(gain);

        o->valueLabel.setBounds(sx + 60 * k + 4, sy + 20, 60, 13);
        o->valueLabel.setFont(juce::Font(10.0f).withTypefaceStyle("Semibold"));
        o->valueLabel.setColour(juce::Label::textColourId, Theme::textNormal);
        o->valueLabel.setJustificationType(juce::Justification::centred);
        o->valueLabel.setText(formatParamValue(gainInfo, effect.getParam(gainParam)),
                              juce::dontSendNotification);
        addAndMakeVisible(o->valueLabel);

        o->nameLabel.setBounds(sx + 60 * k + 4, sy + 237, 60, 12);
        o->nameLabel.setFont(juce::Font(9.0f).withTypefaceStyle("Bold"));
        o->nameLabel.setColour(juce::Label::textColourId, Theme::textDim);
        o->nameLabel.setJustificationType(juce::Justification::centred);
        o->nameLabel.setText(Lang::tr("OUT ") + juce::String(k + 1), juce::dontSendNotification);
        addAndMakeVisible(o->nameLabel);
    }

    modeButton.setBounds(dx + 8, dy + dh - 38, 190, 30);
    modeButton.setTooltip(
        Lang::tr("Pass through: the channel stays in the mixer and is also sent to the "
                 "devices. Send only: the channel is also sent to the devices but is silent "
                 "in the mixer."));
    modeButton.onClick = [this]
    {
        EffectEdit::write(effect, CableOutEffect::mode,
                          effect.getParam(CableOutEffect::mode) > 0.5f ? 0.0f : 1.0f);
        updateModeText();
    };
    addAndMakeVisible(modeButton);

    refreshButton.setBounds(modeButton.getRight() + 8, modeButton.getY(), 90, 30);
    refreshButton.setButtonText(Lang::tr("Refresh"));
    refreshButton.setTooltip(Lang::tr("Look for the devices again (a virtual cable installed or plugged in "
                                      "after this window opened) and reconnect."));
    refreshButton.onClick = [this] { refreshDevices(true); };
    addAndMakeVisible(refreshButton);

    // Fills the menus without reconnecting, so opening the window does not set any device name
    // again. It needs the rows created above.
    refreshDevices(false);
    updateModeText();
    watch = std::make_unique<EffectWatch>(effect, [this] { refreshFromParams(); });
    // A device can come or go without a parameter write, which the watch would not report, so the
    // status is polled twice a second.
    startTimer(500);
}

CableOutEditor::~CableOutEditor()
{
    // Stopped here because the callback writes to the status labels, which are destroyed right
    // after this body.
    stopTimer();
}

void CableOutEditor::refreshDevices(bool reconnect)
{
    // The scan of route 0 serves all outputs. Without a device list the menus offer only "None"
    // and, where a name is stored, that name marked as not available.
    auto* among = sink.route(0).getDevices();
    const auto found = among != nullptr ? among->listOutputDevices() : juce::StringArray();
    for (int k = 0; k < numOutputs; ++k)
    {
        auto& o = *outputs[k];
        const auto name = sink.deviceName(k);
        juce::StringArray devices;
        o.menu.clear(juce::dontSendNotification);
        o.menu.addItem(Lang::tr("- Output ") + juce::String(k + 1) + Lang::tr(": None (off) -"), 1);
        for (const auto& device : found)
            if (device.isNotEmpty())
            {
                devices.add(device);
                // Taken after the add: the first device makes the size 1 and gets id 2. Id 1 is
                // "None", and a ComboBox reserves 0 for no selection.
                o.menu.addItem(device, devices.size() + 1);
            }

        int selected = 1;
        if (name.isNotEmpty())
        {
            // indexOf() gives -1 for a missing name, which makes 1, so anything below 2 means the
            // stored device was not found.
            selected = devices.indexOf(name) + 2;
            if (selected < 2)
            {
                // A stored device that is not there now stays chosen, marked, until the user picks another.
                devices.add(name);
                // With three devices found, the missing one becomes entry 3 with id 5, so
                // deviceChosen() can look it up like the others.
                selected = devices.size() + 1;
                o.menu.addItem(name + Lang::tr("  (not available)"), selected);
            }
        }
        // Without notification, as this only shows the stored choice; a notification would run
        // deviceChosen() and set the device again.
        o.menu.setSelectedId(selected, juce::dontSendNotification);
        o.devices = devices;

        // Setting the stored name again is the retry. Connected outputs are left out, so Refresh
        // does not disturb one that is already sending.
        if (reconnect && name.isNotEmpty() && !sink.isConnected(k))
            sink.setDeviceName(k, name);
    }
    updateStatus();
}

void CableOutEditor::deviceChosen(int k)
{
    auto& o = *outputs[k];
    const int id = o.menu.getSelectedId();
    // Id 3 picks devices[1]. "None" (1) and no selection (0) both hand over an empty name, which
    // updateStatus() shows as no device chosen.
    sink.setDeviceName(k, id > 1 ? o.devices[id - 2] : juce::String());
    updateStatus();
}

void CableOutEditor::updateStatus()
{
    for (int k = 0; k < numOutputs; ++k)
    {
        const auto name = sink.deviceName(k);
        juce::String text;
        juce::Colour colour;
        if (name.isEmpty())
        {
            text = Lang::tr("No device chosen");
            colour = Theme::textDim;
        }
        else if (sink.isConnected(k))
        {
            text = Lang::tr("Sending to: ") + name;
            colour = Theme::meterGreen;
        }
        else
        {
            text = Lang::tr("Not available: ") + name + Lang::tr(" (unplugged or in use?). Press Refresh.");
            colour = Theme::muteRed;
        }

        auto& label = outputs[k]->status;
        // Each text goes with one colour, so comparing the text is enough. Leaving early spares
        // the label and its accessible description a rewrite on every timer tick.
        if (label.getText() == text)
            continue;
        label.setText(text, juce::dontSendNotification);
        label.setColour(juce::Label::textColourId, colour);
        label.setTitle(outputText(k, " status"));
        label.setDescription(text);
    }
}

void CableOutEditor::updateModeText()
{
    modeButton.setButtonText(effect.getParam(CableOutEffect::mode) > 0.5f ? Lang::tr("MODE: SEND ONLY")
                                                                          : Lang::tr("MODE: PASS THROUGH"));
}

void CableOutEditor::timerCallback()
{
    updateStatus();
}

void CableOutEditor::refreshFromParams()
{
    updateModeText();
    for (int k = 0; k < numOutputs; ++k)
    {
        auto& o = *outputs[k];
        const int gainParam = CableOutEffect::gainIndex(k), delayParam = CableOutEffect::delayIndex(k);
        const float gain = effect.getParam(gainParam);
        // Skips a fader that already shows the value, such as one whose own movement caused this
        // call. The tolerance absorbs small differences between the slider's double and the
        // parameter's float.
        if (std::abs(o.gain.getValue() - gain) > 1.0e-6)
        {
            // Without notification, or onValueChange would write the value back to the effect from
            // inside the watch's callback. That callback also fills the value label, so the label
            // has to be set here.
            o.gain.setValue(gain, juce::dontSendNotification);
            o.valueLabel.setText(formatParamValue(effect.paramInfo(gainParam), gain),
                                 juce::dontSendNotification);
        }
        const float delay = effect.getParam(delayParam);
        if (std::abs(o.delay.getValue() - delay) > 1.0e-6)
            o.delay.setValue(delay, juce::dontSendNotification);
    }
}

void CableOutEditor::paint(juce::Graphics& g)
{
    g.fillAll(Theme::stripAreaBg);
    drawEffectSection(g, devicesSection, Lang::tr("Output Devices (up to ") + juce::String(numOutputs) + ")",
                      false);
    drawEffectSection(g, sendSection, Lang::tr("SEND"), false);
}
