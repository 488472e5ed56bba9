#include "strip/StripViewStore.h"

#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"

StripViewStore::StripViewStore(MixerStrips& mixerStrips, Frame& owner) : mixer(mixerStrips), frame(owner) {}

StripViewStore::~StripViewStore()
{
    if (listening)
        mixer.removeListener(this);
}

void StripViewStore::load()
{
    if (auto* s = frame.viewSettings())
    {
        mixer.setStripWidth(s->getIntValue("stripWidth", 100));
        mixer.setPeakHoldSeconds(s->getIntValue("peakHoldSec", 0));
        mixer.setPanAsSlider(s->getBoolValue("panSlider2", true));
        mixer.setInsertSendsSplit(s->getIntValue("insertSendsSplit", mixer.currentInsertSendsSplit()));
        for (int section = 0; section < MixerModel::numSectionSizes; ++section)
            mixer.setSectionSize(section, s->getIntValue(ChannelStrip::sectionSizeKey(section), 0));
        mixer.setFadersAsKnobs(s->getBoolValue("stripFaderKnob", false));
        for (int element = 0; element < ChannelStrip::numElements; ++element)
            mixer.setElementShown(element, s->getBoolValue(ChannelStrip::elementShowText(element), true));
        mixer.setSectionOrderText(s->getValue("stripSectionOrder4"));
    }
    else
    {
        mixer.setStripWidth(100);
    }
    // Only what changes after the start is written: the values just read are the file's already.
    if (!listening)
    {
        mixer.addListener(this);
        listening = true;
    }
}

void StripViewStore::setStripWidth(int width)
{
    mixer.setStripWidth(width);
    save("stripWidth", mixer.stripWidth());
}

void StripViewStore::setPeakHoldSeconds(int seconds)
{
    mixer.setPeakHoldSeconds(juce::jmax(0, seconds));
    save("peakHoldSec", mixer.getPeakHoldSeconds());
}

void StripViewStore::save(const juce::String& key, const juce::var& value)
{
    if (auto* s = frame.viewSettings())
    {
        s->setValue(key, value);
        s->saveIfNeeded();
    }
}

void StripViewStore::mixerViewSettingChanged(MixerModel::ViewSetting setting, int index)
{
    using View = MixerModel::ViewSetting;
    switch (setting)
    {
        case View::insertSendsSplit:
            save("insertSendsSplit", mixer.currentInsertSendsSplit());
            break;
        case View::sectionSize:
            save(ChannelStrip::sectionSizeKey(index), mixer.sectionSize(index));
            if (mixer.fadersAsKnobs())
                frame.layOutViewStrips();
            break;
        case View::fadersAsKnobs:
            save("stripFaderKnob", mixer.fadersAsKnobs());
            frame.layOutViewStrips();
            break;
        case View::sectionOrder:
            save("stripSectionOrder4", mixer.sectionOrderText());
            break;
        case View::panDisplay:
            save("panSlider2", mixer.panAsSlider());
            // The pan section changes its height with the display.
            frame.viewHeightsChanged();
            break;
        case View::elementsShown:
            for (int element = 0; element < ChannelStrip::numElements; ++element)
                save(ChannelStrip::elementShowText(element), mixer.sectionVisible(element));
            if (mixer.fadersAsKnobs())
                frame.layOutViewStrips();
            break;
    }
}
