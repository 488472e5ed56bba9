/*
 * Shows the open audio device's settings in combo boxes and carries choices back to the device
 * manager. refresh reads the device and fills the boxes; a user's choice calls applyChoices, which
 * applies the whole setup and calls refresh again, so the boxes show what is in force afterwards.
 * The updating flag keeps changes made during a refresh from counting as choices. The master box
 * stands apart: its item ids are output ids, and a choice goes to a callback instead of the
 * device. refresh also stores the texts that paint draws.
 */
#include "setup/AudioSettingsPanel.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "app/VellHelp.h"
#include "engine/AudioDeviceControl.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"

namespace
{
// Must stay ascending: the counts offered are then always the first entries, which lets
// countOfItem turn an item id back into a count without knowing the total.
constexpr int inUseCounts[] = {2, 4, 8, 16, 24, 32, 64};

// One box's caption, the help key of its tooltip and the English tooltip used when the help has no
// text for that key.
struct BoxText
{
    const char* label;
    const char* key;
    const char* english;
};
// In the order of the box arrays in the constructor and in paint, which pick their entry by
// position.
const BoxText boxTexts[] = {
    {"Sample rate", "h.hw.rate", "Sample rate of the audio device."},
    {"Buffer size", "h.hw.buffer",
     "Buffer size: smaller = less delay but more CPU load and a higher risk of clicks."},
    {"Inputs in use", "h.hw.in", "Which input channels Tessaro uses."},
    {"Outputs in use", "h.hw.out", "Which output channels Tessaro uses."},
    {"Default Master output", "h.hw.master",
     "Default Master output: the output pair a new Master channel plays to."},
};

int countOfItem(const juce::ComboBox& box)
{
    // Item k >= 2 is the (k - 1)-th offered count; the offered ones are the first entries below the total.
    const int id = box.getSelectedId();
    // Id 4 gives inUseCounts[2], which is 8 channels. Id 1 (All) and id 0 (nothing selected) give
    // 0, which readInUseBox takes as the default channels.
    return id >= 2 && id - 2 < (int) std::size(inUseCounts) ? inUseCounts[id - 2] : 0;
}
} // namespace

SettingsPanel::SettingsPanel(juce::AudioDeviceManager& m, const IoNames& book,
                             std::function<juce::String()> titleSource, std::function<int()> master,
                             std::function<void(int)> masterChanged,
                             std::function<void(const juce::String&)> refused)
    : manager(m), names(book), deviceTitleSource(std::move(titleSource)), masterSource(std::move(master)),
      onMasterChanged(std::move(masterChanged)), onRefused(std::move(refused))
{
    juce::ComboBox* boxes[] = {&rateBox, &bufferBox, &inputsBox, &outputsBox, &masterBox};
    for (size_t i = 0; i < std::size(boxes); ++i)
    {
        auto& box = *boxes[i];
        box.getProperties().set("centredBig", true);
        box.setTitle(Lang::tr(boxTexts[i].label));
        const auto tip = VellHelp::text(boxTexts[i].key);
        // Getting the key itself back is taken as a missing help text.
        box.setTooltip(tip == boxTexts[i].key ? Lang::tr(boxTexts[i].english) : tip);
        addAndMakeVisible(box);
    }
    // These four share one handler because the device takes its setup as a whole: any change sends
    // all four choices.
    for (auto* box : {&rateBox, &bufferBox, &inputsBox, &outputsBox})
        box->onChange = [this]
        {
            if (!updating)
                applyChoices();
        };
    masterBox.onChange = [this]
    {
        // Id 0 means that nothing is selected and is no output id.
        if (updating || masterBox.getSelectedId() <= 0)
            return;
        if (onMasterChanged)
            onMasterChanged(masterBox.getSelectedId());
    };
    refresh();
}

int SettingsPanel::defaultMasterOut() const
{
    // Asked anew each time, since the panel keeps no copy of the host's value.
    return masterSource ? masterSource() : IoRouting::startingMasterOutId();
}

void SettingsPanel::fillInUseBox(juce::ComboBox& box, int total, int inUse)
{
    box.addItem(Lang::tr("All  (") + juce::String(total) + ")", 1);
    int next = 2, chosen = 1;
    // With a total of 10 the items are 2, 4 and 8 channels as ids 2, 3 and 4; counts from 16 up
    // are left out. An inUse of 4 selects id 3, while 0, which refresh passes for the default
    // channels, matches none and leaves All selected.
    for (const int n : inUseCounts)
        if (n < total)
        {
            box.addItem(Lang::tr("First ") + juce::String(n), next);
            if (n == inUse)
                chosen = next;
            ++next;
        }
    box.setSelectedId(chosen, juce::dontSendNotification);
}

void SettingsPanel::readInUseBox(const juce::ComboBox& box, bool& useDefault, juce::BigInteger& bits)
{
    const int n = countOfItem(box);
    useDefault = n == 0;
    // The bits arrive holding the current setup, so old ones must go before the new range is set.
    // "First 8" then sets bits 0 to 7.
    bits.clear();
    if (n > 0)
        bits.setRange(0, n, true);
}

void SettingsPanel::refresh()
{
    // Every way out of this method must set this back to false, or later choices in the boxes
    // would be ignored.
    updating = true;
    auto* device = manager.getCurrentAudioDevice();
    const auto setup = manager.getAudioDeviceSetup();
    for (auto* box : {&rateBox, &bufferBox, &inputsBox, &outputsBox})
        box->clear(juce::dontSendNotification);
    // Without a device the four device boxes stay empty, while the master box keeps the items it
    // had.
    if (device == nullptr)
    {
        deviceTitle = Lang::tr("No audio device");
        roundTripText = {};
        updating = false;
        repaint();
        return;
    }
    deviceTitle = deviceTitleSource ? deviceTitleSource() : juce::String();
    if (deviceTitle.isEmpty())
        deviceTitle = device->getName();

    // Item ids are list positions plus one, because a combo box uses id 0 for no selection.
    // applyChoices subtracts the one again.
    const auto rates = device->getAvailableSampleRates();
    for (int k = 0; k < rates.size(); ++k)
    {
        rateBox.addItem(juce::String((juce::int64) rates[k]) + " Hz", k + 1);
        // Rates are floating point, so half a hertz of difference still counts as the same rate.
        if (std::abs(rates[k] - device->getCurrentSampleRate()) < 0.5)
            rateBox.setSelectedId(k + 1, juce::dontSendNotification);
    }
    const auto sizes = device->getAvailableBufferSizes();
    for (int k = 0; k < sizes.size(); ++k)
    {
        bufferBox.addItem(juce::String(sizes[k]) + Lang::tr(" samples"), k + 1);
        if (sizes[k] == device->getCurrentBufferSizeSamples())
            bufferBox.setSelectedId(k + 1, juce::dontSendNotification);
    }
    const int inNames = device->getInputChannelNames().size();
    const int outNames = device->getOutputChannelNames().size();
    // The setup may have more channels switched on than the device names: 8 names and 10 set bits
    // give 10. A device without names on this side gives 0 whatever the bits say.
    const int totalIn = inNames == 0 ? 0 : juce::jmax(inNames, setup.inputChannels.countNumberOfSetBits());
    const int totalOut =
        outNames == 0 ? 0 : juce::jmax(outNames, setup.outputChannels.countNumberOfSetBits());
    // 0 stands for the default channels, which fillInUseBox shows as All.
    const int inUse = setup.useDefaultInputChannels ? 0 : setup.inputChannels.countNumberOfSetBits();
    const int outUse = setup.useDefaultOutputChannels ? 0 : setup.outputChannels.countNumberOfSetBits();
    fillInUseBox(inputsBox, totalIn, inUse);
    fillInUseBox(outputsBox, totalOut, outUse);

    masterBox.clear(juce::dontSendNotification);
    // Offers only pairs within the outputs in use: 8 channels give pairs 1 to 4, 5 give pairs 1
    // and 2, and 0 or 1 still gives pair 1.
    const int m = setup.useDefaultOutputChannels ? totalOut : outUse;
    std::vector<int> ids;
    for (int p = 1; p <= juce::jmax(1, m / 2); ++p)
        ids.push_back(IoRouting::outputPairId(p));
    const int master = defaultMasterOut();
    // The present default may lie beyond the outputs in use; it is added so that the box can still
    // show it.
    if (std::find(ids.begin(), ids.end(), master) == ids.end())
        ids.push_back(master);
    // An id for which the names book has no name gets no item.
    for (const int id : ids)
        if (const auto name = names.destinationName(id); name.isNotEmpty())
            masterBox.addItem(name, id);
    masterBox.setSelectedId(master, juce::dontSendNotification);

    // Only the device's own latency, for the text in brackets; the milliseconds also take in the
    // buffer size.
    const int latency = device->getInputLatencyInSamples() + device->getOutputLatencyInSamples();
    const double ms = AudioDeviceControl::roundTripMs(
        device->getInputLatencyInSamples(), device->getOutputLatencyInSamples(),
        device->getCurrentBufferSizeSamples(), device->getCurrentSampleRate());
    roundTripText = Lang::tr("Round trip about ") + juce::String(ms, 1) +
                    Lang::tr(" ms  (2 x buffer + device latency of ") + juce::String(latency) +
                    Lang::tr(" samples)");
    updating = false;
    repaint();
}

void SettingsPanel::applyChoices()
{
    auto* device = manager.getCurrentAudioDevice();
    if (device == nullptr)
        return;
    // Starts from the running setup, so what has no box here, such as the device names, is passed
    // on unchanged.
    auto wanted = manager.getAudioDeviceSetup();
    const auto rates = device->getAvailableSampleRates();
    const auto sizes = device->getAvailableBufferSizes();
    // The id is checked against the list as the device gives it now, which need not be the one
    // refresh read.
    if (const int k = rateBox.getSelectedId(); k > 0 && k <= rates.size())
        wanted.sampleRate = rates[k - 1];
    if (const int k = bufferBox.getSelectedId(); k > 0 && k <= sizes.size())
        wanted.bufferSize = sizes[k - 1];
    readInUseBox(inputsBox, wanted.useDefaultInputChannels, wanted.inputChannels);
    readInUseBox(outputsBox, wanted.useDefaultOutputChannels, wanted.outputChannels);
    const auto error = AudioDeviceControl::applyOrRestore(manager, wanted, Lang::engineText());
    // Comes before the report, so the panel already shows the running settings when onRefused is
    // called.
    refresh();
    if (error.isNotEmpty() && onRefused)
        onRefused(Lang::tr("The device refused the new settings: ") + error +
                  Lang::tr("\nThe previous settings keep running."));
}

void SettingsPanel::resized()
{
    // 68 is two margins of 24 and a gap of 20 between the columns. A width of 500 gives columns of
    // 216, the second from 260 to 476.
    const int a = (getWidth() - 68) / 2;
    rateBox.setBounds(24, 110, a, 30);
    bufferBox.setBounds(a + 44, 110, a, 30);
    inputsBox.setBounds(24, 180, a, 30);
    outputsBox.setBounds(a + 44, 180, a, 30);
    // Set lower than an even row step would put it, since paint draws the round trip text under
    // the output box.
    masterBox.setBounds(24, 290, a, 30);
}

void SettingsPanel::paint(juce::Graphics& g)
{
    const int w = getWidth();
    ThemeUtil::paintHeader(g, getLocalBounds(), 6);
    g.setColour(Theme::textBright);
    g.setFont(juce::Font(20.0f, juce::Font::bold));
    auto title = Lang::tr("Audio Settings");
    if (deviceTitle.isNotEmpty())
        title << "  -  " << deviceTitle;
    g.drawText(title, 24, 14, w - 48, 26, juce::Justification::centredLeft, true);
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(12.0f));
    g.drawFittedText(
        Lang::tr("Sample rate and buffer size apply to every device of the setup. They are stored in "
                 "the scene (Store the scene to keep them)."),
        24, 44, w - 48, 34, juce::Justification::topLeft, 2);
    g.setColour(Theme::textNormal);
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    const juce::ComboBox* boxes[] = {&rateBox, &bufferBox, &inputsBox, &outputsBox, &masterBox};
    // Captions follow the boxes' bounds, so a change in resized moves them too; each needs 22
    // pixels free above its box.
    for (size_t i = 0; i < std::size(boxes); ++i)
        g.drawText(Lang::tr(boxTexts[i].label), boxes[i]->getX(), boxes[i]->getY() - 22, boxes[i]->getWidth(),
                   18, juce::Justification::centredLeft, true);
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(12.0f));
    g.drawFittedText(roundTripText, 24, outputsBox.getBottom() + 26, w - 48, 36, juce::Justification::topLeft,
                     2);
    g.drawFittedText(
        Lang::tr("The Master channel of a new scene (and a new Master) sends to this output. Existing "
                 "Masters keep their own output."),
        24, masterBox.getBottom() + 6, w - 48, 30, juce::Justification::topLeft, 2);
}
