#include "setup/AudioDevicePanel.h"

#include "app/Lang.h"
#include "app/Theme.h"

namespace
{
constexpr int rowHeight = 30, labelWidth = 130, margin = 16;

void fill(juce::ComboBox& box, const juce::StringArray& items, const juce::String& current)
{
    box.clear(juce::dontSendNotification);
    for (int i = 0; i < items.size(); ++i)
        box.addItem(items[i], i + 1);
    box.setSelectedId(items.indexOf(current) + 1, juce::dontSendNotification);
}
} // namespace

AudioDevicePanel::AudioDevicePanel(juce::AudioDeviceManager& m) : manager(&m)
{
    setTitle(Lang::tr("Audio Device"));
    for (const char* text : {"Driver", "Output", "Input", "Sample rate", "Buffer size"})
    {
        auto* label = labels.add(new juce::Label(juce::String(), Lang::tr(text)));
        label->setColour(juce::Label::textColourId, Theme::textNormal);
        addAndMakeVisible(label);
    }
    for (auto* box : {&driver, &output, &input, &rate, &buffer})
    {
        box->setTextWhenNothingSelected(Lang::tr("None"));
        box->setTextWhenNoChoicesAvailable(Lang::tr("None"));
        addAndMakeVisible(box);
    }
    driver.setTitle(Lang::tr("Audio driver"));
    output.setTitle(Lang::tr("Output device"));
    input.setTitle(Lang::tr("Input device"));
    rate.setTitle(Lang::tr("Sample rate"));
    buffer.setTitle(Lang::tr("Buffer size"));
    problem.setColour(juce::Label::textColourId, Theme::muteRed);
    addAndMakeVisible(problem);

    driver.onChange = [this]
    {
        if (refreshing || manager == nullptr)
            return;
        manager->setCurrentAudioDeviceType(driver.getText(), true);
        refresh();
    };
    auto deviceChoice = [this](bool isOutput)
    {
        if (refreshing || manager == nullptr)
            return;
        auto setup = manager->getAudioDeviceSetup();
        (isOutput ? setup.outputDeviceName : setup.inputDeviceName) = (isOutput ? output : input).getText();
        apply(setup);
    };
    output.onChange = [deviceChoice] { deviceChoice(true); };
    input.onChange = [deviceChoice] { deviceChoice(false); };
    rate.onChange = [this]
    {
        if (refreshing || manager == nullptr)
            return;
        auto setup = manager->getAudioDeviceSetup();
        setup.sampleRate = rate.getText().getDoubleValue();
        apply(setup);
    };
    buffer.onChange = [this]
    {
        if (refreshing || manager == nullptr)
            return;
        auto setup = manager->getAudioDeviceSetup();
        setup.bufferSize = buffer.getText().getIntValue();
        apply(setup);
    };

    manager->addChangeListener(this);
    refresh();
    setSize(500, margin * 2 + rowHeight * 5 + 8 * 4 + 40);
}

AudioDevicePanel::~AudioDevicePanel()
{
    detach();
}

void AudioDevicePanel::detach()
{
    if (manager != nullptr)
        manager->removeChangeListener(this);
    manager = nullptr;
}

void AudioDevicePanel::apply(const juce::AudioDeviceManager::AudioDeviceSetup& setup)
{
    if (manager == nullptr)
        return;
    const auto before = manager->getAudioDeviceSetup();
    const auto error = manager->setAudioDeviceSetup(setup, true);
    if (error.isNotEmpty())
    {
        // The device refused: the set-up that ran before runs again.
        manager->setAudioDeviceSetup(before, true);
        problem.setText(error, juce::dontSendNotification);
    }
    else
        problem.setText({}, juce::dontSendNotification);
    refresh();
}

void AudioDevicePanel::refresh()
{
    if (manager == nullptr)
        return;
    const juce::ScopedValueSetter<bool> guard(refreshing, true);
    juce::StringArray types;
    for (auto* type : manager->getAvailableDeviceTypes())
        types.add(type->getTypeName());
    fill(driver, types, manager->getCurrentAudioDeviceType());
    const auto setup = manager->getAudioDeviceSetup();
    if (auto* type = manager->getCurrentDeviceTypeObject())
    {
        type->scanForDevices();
        fill(output, type->getDeviceNames(false), setup.outputDeviceName);
        fill(input, type->getDeviceNames(true), setup.inputDeviceName);
    }
    juce::StringArray rates, sizes;
    juce::String currentRate, currentSize;
    if (auto* device = manager->getCurrentAudioDevice())
    {
        for (const double r : device->getAvailableSampleRates())
            rates.add(juce::String(juce::roundToInt(r)));
        for (const int size : device->getAvailableBufferSizes())
            sizes.add(juce::String(size));
        currentRate = juce::String(juce::roundToInt(device->getCurrentSampleRate()));
        currentSize = juce::String(device->getCurrentBufferSizeSamples());
    }
    fill(rate, rates, currentRate);
    fill(buffer, sizes, currentSize);
    rate.setEnabled(!rates.isEmpty());
    buffer.setEnabled(!sizes.isEmpty());
}

void AudioDevicePanel::resized()
{
    auto area = getLocalBounds().reduced(margin);
    juce::ComboBox* boxes[] = {&driver, &output, &input, &rate, &buffer};
    for (int i = 0; i < 5; ++i)
    {
        auto row = area.removeFromTop(rowHeight);
        labels[i]->setBounds(row.removeFromLeft(labelWidth));
        boxes[i]->setBounds(row);
        area.removeFromTop(8);
    }
    problem.setBounds(area.removeFromTop(32));
}

void AudioDevicePanel::paint(juce::Graphics& g)
{
    g.fillAll(Theme::bodyBg);
}
