/*
 * Carries the strip view between the settings file and the mixer's model. Loading pushes the
 * stored values into the model and then registers as its listener, so later changes come back
 * through mixerViewSettingChanged and are written under the keys they were read from. Strip width
 * and peak hold take another path: their setters write them directly, and the menu items and zoom
 * commands end in those setters. The frame is called after changes that alter the strips' widths
 * or heights, once the model holds the new value.
 */
#include "strip/StripViewStore.h"

#include "app/Lang.h"
#include "app/MenuCommand.h"
#include "app/SettingsFile.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"

StripViewStore::StripViewStore(MixerStrips& mixerStrips, SettingsFile& settingsFile, Frame& owner)
    : mixer(mixerStrips), settings(settingsFile), frame(owner)
{
}

StripViewStore::~StripViewStore()
{
    // Registration happens in load(), so a store that was not loaded has nothing to remove. The
    // model is reached through the mixer reference, so the mixer must outlive this object.
    if (listening)
        mixer.model().removeListener(this);
}

void StripViewStore::load()
{
    if (auto* s = settings.get())
    {
        mixer.model().setStripWidth(s->getIntValue("stripWidth", 100));
        mixer.model().setPeakHoldSeconds(s->getIntValue("peakHoldSec", 0));
        mixer.model().setPanAsSlider(s->getBoolValue("panSlider2", true));
        // The fallback is the model's own split, so a file without this key leaves it as it is.
        mixer.model().setInsertSendsSplit(
            s->getIntValue("insertSendsSplit", mixer.model().currentInsertSendsSplit()));
        for (int section = 0; section < MixerModel::numSectionSizes; ++section)
            mixer.model().setSectionSize(section, s->getIntValue(ChannelStrip::sectionSizeKey(section), 0));
        mixer.model().setFadersAsKnobs(s->getBoolValue("stripFaderKnob", false));
        for (int element = 0; element < ChannelStrip::numElements; ++element)
            mixer.model().setElementShown(element,
                                          s->getBoolValue(ChannelStrip::elementShowText(element), true));
        mixer.model().setSectionOrderText(s->getValue("stripSectionOrder4"));
    }
    else
    {
        // Without settings just the width is set; the other view values stay as the model has
        // them.
        mixer.model().setStripWidth(100);
    }
    // Only what changes after the start is written: the values just read are the file's already.
    if (!listening)
    {
        // The flag keeps a repeated load() from registering twice and tells the destructor that
        // there is something to remove.
        mixer.model().addListener(this);
        listening = true;
    }
}

void StripViewStore::setStripWidth(int width)
{
    mixer.model().setStripWidth(width);
    // The width is read back from the model, so the file keeps what the model made of the
    // argument, not the argument itself.
    save("stripWidth", mixer.model().stripWidth());
    frame.layOutViewStrips();
}

void StripViewStore::setPeakHoldSeconds(int seconds)
{
    // A negative time becomes 0, which the menu shows as "Until reset".
    mixer.model().setPeakHoldSeconds(juce::jmax(0, seconds));
    save("peakHoldSec", mixer.model().getPeakHoldSeconds());
}

int StripViewStore::widthStep(int width, int direction) noexcept
{
    int index = 0;
    // Searches from the widest preset down for the first one not above the width. Index 0 is the
    // fallback, so widths below 64 count as 52. For 110 the index is 4 (100): a step of +1 gives
    // 116, a step of -1 gives 88.
    for (int i = (int) widthPresets.size() - 1; i > 0; --i)
        if (width >= widthPresets[(size_t) i])
        {
            index = i;
            break;
        }
    // At either end a step stays put: 180 with +1 is still 180.
    index = juce::jlimit(0, (int) widthPresets.size() - 1, index + direction);
    return widthPresets[(size_t) index];
}

void StripViewStore::stepStripWidth(int direction)
{
    setStripWidth(widthStep(mixer.model().stripWidth(), direction));
}

bool StripViewStore::runViewCommand(const juce::String& id)
{
    if (id == "mixer.zoomIn" || id == "mixer.zoomOut")
        stepStripWidth(id == "mixer.zoomIn" ? 1 : -1);
    else if (id == "mixer.zoomReset" || id == "mixer.zoomMin" || id == "mixer.zoomMax")
        setStripWidth(id == "mixer.zoomReset" ? 100 : id == "mixer.zoomMin" ? 52 : 180);
    else
        return false;
    return true;
}

juce::PopupMenu StripViewStore::peakHoldMenu() const
{
    juce::PopupMenu hold;
    const int held = mixer.model().getPeakHoldSeconds();
    // The id carries the time, so handleViewMenuItem gets it back by subtraction: 630 means 30
    // seconds, and the bare base means 0.
    hold.addItem(menuPeakHoldBase, Lang::tr("Until reset"), true, held == 0);
    // A held time that is not listed, such as 15, leaves every item unticked.
    for (int seconds : {5, 10, 30, 60})
        hold.addItem(menuPeakHoldBase + seconds, juce::String(seconds) + Lang::tr(" seconds"), true,
                     held == seconds);
    return hold;
}

void StripViewStore::addWidthMenuItems(juce::PopupMenu& menu) const
{
    // The preset names are the same in every language.
    const char* const presetNames[] = {"Mini (52)",    "Compact (64)",     "Narrow (76)",
                                       "Compact (88)", "Normal (100)",     "Wide (116)",
                                       "Wider (134)",  "Extra Wide (156)", "Maximum (180)"};
    // Names and widths are paired by index, so both lists must keep the same length and order.
    for (size_t i = 0; i < widthPresets.size(); ++i)
        menu.addItem(menuWidthBase + widthPresets[i], presetNames[i], true,
                     mixer.model().stripWidth() == widthPresets[i]);
    menu.addSeparator();
    MenuCommand::add(menu, menuWidthIn, "Zoom In", "Cmd+=");
    MenuCommand::add(menu, menuWidthOut, "Zoom Out", "Cmd+-");
    MenuCommand::add(menu, menuWidthReset, "Reset", "Cmd+0");
    MenuCommand::add(menu, menuWidthMin, "Smallest", "Option+Cmd+-");
    MenuCommand::add(menu, menuWidthMax, "Largest", "Option+Cmd+=");
}

bool StripViewStore::handleViewMenuItem(int id)
{
    // Any id in 152..280 is taken, not just the presets: 190 sets a width of 90. The step ids
    // 10..14 and the hold ids 600..660 lie outside this range, so the order of the tests does not
    // matter.
    if (id >= menuWidthBase + 52 && id <= menuWidthBase + 180)
        setStripWidth(id - menuWidthBase);
    else if (id == menuWidthIn || id == menuWidthOut)
        stepStripWidth(id == menuWidthIn ? 1 : -1);
    else if (id == menuWidthReset || id == menuWidthMin || id == menuWidthMax)
        setStripWidth(id == menuWidthReset ? MixerModel::defaultStripWidth : id == menuWidthMin ? 52 : 180);
    else if (id >= menuPeakHoldBase && id <= menuPeakHoldBase + 60)
        setPeakHoldSeconds(id - menuPeakHoldBase);
    else
        return false;
    return true;
}

void StripViewStore::relayoutStrips()
{
    mixer.relayoutAll();
}

void StripViewStore::save(const juce::String& key, const juce::var& value)
{
    settings.save(key, value);
}

void StripViewStore::mixerViewSettingChanged(MixerModel::ViewSetting setting, int index)
{
    using View = MixerModel::ViewSetting;
    // The notification says what changed but not the new value, which is read from the model. Of
    // the cases, just sectionSize uses the index.
    switch (setting)
    {
        case View::insertSendsSplit:
            save("insertSendsSplit", mixer.model().currentInsertSendsSplit());
            break;
        case View::sectionSize:
            save(ChannelStrip::sectionSizeKey(index), mixer.model().sectionSize(index));
            if (mixer.model().fadersAsKnobs())
                frame.layOutViewStrips();
            break;
        case View::fadersAsKnobs:
            save("stripFaderKnob", mixer.model().fadersAsKnobs());
            // Laid out in both directions, since turning the knobs off changes the strip widths as
            // well.
            frame.layOutViewStrips();
            break;
        case View::sectionOrder:
            save("stripSectionOrder4", mixer.model().sectionOrderText());
            break;
        case View::panDisplay:
            save("panSlider2", mixer.model().panAsSlider());
            // The pan section changes its height with the display.
            frame.viewHeightsChanged();
            break;
        case View::elementsShown:
            // All elements are written again, whichever of them changed.
            for (int element = 0; element < ChannelStrip::numElements; ++element)
                save(ChannelStrip::elementShowText(element), mixer.model().sectionVisible(element));
            if (mixer.model().fadersAsKnobs())
                frame.layOutViewStrips();
            break;
    }
}
