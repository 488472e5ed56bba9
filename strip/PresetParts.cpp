/*
 * Holds a table of the record keys that make up each part and uses it to strip a record down to
 * the parts in a bit mask. Chooser builds its toggles from the same table, in the same order, so
 * toggle i, bit i and table entry i must stay in step. Its selectedParts result has the form that
 * keepParts takes as its mask.
 */
#include "strip/PresetParts.h"

#include "app/A11y.h"
#include "app/Lang.h"

const std::array<PresetParts::Part, PresetParts::numParts>& PresetParts::parts()
{
    // Built once, on the first call, so the titles keep the language in force at that moment. The
    // position of an entry is its bit number, so reordering the table changes the meaning of a
    // mask and of the label arrays in Chooser.
    static const std::array<Part, numParts> table = []
    {
        auto part = [](const char* title, const char* description, juce::StringArray keys, bool copyOnly) {
            return Part{Lang::tr(title), Lang::tr(description), std::move(keys), copyOnly};
        };
        return std::array<Part, numParts>{
            part("Name, colour, icon", "The channel name, colour and icon", {"name", "colour", "icon"}, true),
            part("Fader, pan, mute, solo", "Fader level, pan, mute, solo and safe",
                 {"fader", "faderMin", "panValue", "panWidth", "panMode", "mute", "solo", "safe"}, false),
            part("INPUT and OUTPUT", "Input, input gain, phase, filters and the output choices",
                 {"inputId", "extraAppHashes", "extraInputIds", "appMono", "inputGain", "midiPort",
                  "midiChannel", "phase", "hpf", "lpf", "hpfSc", "lpfSc", "outputId", "outputExtra"},
                 false),
            part("INSERT (plug-ins, settings, bypass)",
                 "The insert slots with their plug-ins, settings and bypass",
                 {"insertId", "insertBypassed", "insertParams", "insertNp", "insertPluginName",
                  "insertPluginState", "insertPresetName", "insertKeys", "fxWin"},
                 false),
            part("SEND (destination, level, pre / post)",
                 "The send slots with destination, level, pre / post and mute",
                 {"sendId", "sendLevel", "sendPre", "sendMuted"}, false),
            part("Meter source", "Input, pre fader or post fader", {"meterSrc"}, false)};
    }();
    return table;
}

void PresetParts::removeParts(juce::DynamicObject& object, int mask)
{
    // With mask 5 (bits 0 and 2) the keys of parts 1, 3, 4 and 5 go. A key that belongs to no part
    // is left in place whatever the mask.
    for (int i = 0; i < numParts; ++i)
        if ((mask & (1 << i)) == 0)
            for (const auto& key : parts()[(size_t) i].keys)
                object.removeProperty(key);
}

juce::var PresetParts::keepParts(const juce::var& record, int mask)
{
    // The returned var refers to the same object as the argument here, so a caller that changes
    // the result changes the original too.
    if (mask == allParts || record.getDynamicObject() == nullptr)
        return record;
    auto copy = record.clone();
    auto* top = copy.getDynamicObject();
    removeParts(*top, mask);
    top->setProperty("partial", true);
    if (top->hasProperty("settings"))
    {
        // The nested settings carry part keys of their own and are reduced by the same mask. The
        // clone is a separate object, so it has to be written back below to take effect.
        auto settings = top->getProperty("settings").clone();
        if (auto* inner = settings.getDynamicObject())
        {
            removeParts(*inner, mask);
            inner->setProperty("partial", true);
        }
        top->setProperty("settings", settings);
    }
    top->removeProperty("preset");
    return copy;
}

// ---------------------------------------------------------------------------------------------------------

PresetParts::Chooser::Chooser(bool forCopying, int ticked) : columns(forCopying ? 3 : 2)
{
    master.setButtonText(Lang::tr("All"));
    master.setTitle(Lang::tr("All"));
    master.setDescription(Lang::tr("Tick or untick every part"));
    // The part toggles are set without notification, so their own onClick does not run and a
    // screen reader hears one announcement for the whole change.
    master.onClick = [this]
    {
        for (int i = 0; i < numParts; ++i)
            if (shown[(size_t) i])
                toggles[(size_t) i]->setToggleState(master.getToggleState(), juce::dontSendNotification);
        announceSelection();
    };
    addAndMakeVisible(master);

    // Short labels, not translated.
    static constexpr const char* copyLabels[numParts] = {"Name", "Mix", "I / O", "INSERT", "SEND", "Meter"};
    static constexpr const char* presetLabels[numParts] = {
        "Name", "Fader / pan / mute", "Input / Output", "INSERT", "SEND", "Meter"};
    int visible = 0;
    for (int i = 0; i < numParts; ++i)
    {
        const auto& part = parts()[(size_t) i];
        auto& toggle = toggles[(size_t) i];
        toggle = std::make_unique<juce::ToggleButton>(forCopying ? copyLabels[i] : presetLabels[i]);
        toggle->setTitle(part.title);
        toggle->setDescription(part.description);
        toggle->setToggleState((ticked & (1 << i)) != 0, juce::dontSendNotification);
        toggle->onClick = [this]
        {
            syncMaster();
            announceSelection();
        };
        // The copy-only part still gets a toggle when it is not shown, so the array has no null
        // entry and partToggle works for each bit from 0 to 5.
        shown[(size_t) i] = forCopying || !part.copyOnly;
        visible += shown[(size_t) i] ? 1 : 0;
        addChildComponent(*toggle);
        toggle->setVisible(shown[(size_t) i]);
    }
    syncMaster();
    // Rounds up to whole rows. Copying shows 6 toggles in 3 columns, giving 2 rows and a height of
    // 78; presets show 5 in 2 columns, giving 3 rows and a height of 102.
    rows = (visible + columns - 1) / columns;
    setSize(forCopying ? 300 : 330, rows * rowHeight + 30);
}

PresetParts::Chooser::~Chooser() = default;

void PresetParts::Chooser::syncMaster()
{
    bool all = true;
    // A part that is not shown counts as ticked, or the "All" box could depend on a toggle that
    // the user cannot reach.
    for (int i = 0; i < numParts; ++i)
        all = all && (!shown[(size_t) i] || toggles[(size_t) i]->getToggleState());
    master.setToggleState(all, juce::dontSendNotification);
}

void PresetParts::Chooser::announceSelection() const
{
    int ticked = 0, visible = 0;
    for (int i = 0; i < numParts; ++i)
        if (shown[(size_t) i])
        {
            ++visible;
            ticked += toggles[(size_t) i]->getToggleState() ? 1 : 0;
        }
    if (A11y::screenReaderActive())
        A11y::announce(*this, juce::String(ticked) + " of " + juce::String(visible) + Lang::tr(" selected"),
                       false);
}

int PresetParts::Chooser::selectedParts() const
{
    int mask = 0;
    // For a preset with all five visible toggles unticked the result is 1, the bit of the unshown
    // name part.
    for (int i = 0; i < numParts; ++i)
        if (!shown[(size_t) i] || toggles[(size_t) i]->getToggleState())
            mask |= 1 << i;
    return mask;
}

void PresetParts::Chooser::resized()
{
    const int w = getWidth(), h = getHeight();
    const int top = juce::jmin(h, rowHeight);
    master.setBounds(0, 0, w, top);
    const int columnWidth = w / columns;
    const int y0 = top + juce::jmin(h - top, 2);
    int k = 0;
    for (int i = 0; i < numParts; ++i)
    {
        if (!shown[(size_t) i])
            continue;
        // k counts the shown toggles only, so an unshown part leaves no gap. In the preset list
        // part 3 has k = 2 and lands in column 0 of the second row, at y = 26 + 24 = 50.
        toggles[(size_t) i]->setBounds(columnWidth * (k % columns), y0 + (k / columns) * rowHeight,
                                       columnWidth, rowHeight);
        ++k;
    }
}
