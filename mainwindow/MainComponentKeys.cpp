#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "engine/MixSwitches.h"
#include "setup/FaderMidi.h"
#include "strip/ChannelStrip.h"

bool MainComponent::runKeyCommand(const juce::String& id)
{
    if (id.startsWith("file.") || id.startsWith("scene."))
        return runProjectCommand(id);
    if (id == "edit.paste")
    {
        ChannelStrip::pasteToSelection();
        return true;
    }
    if (id == "edit.copy" || id == "edit.cut")
    {
        auto& selected = ChannelStrip::selectedStrips();
        if (!selected.empty())
        {
            selected.front()->copyToClipboard(63);
            if (id == "edit.cut")
                deleteSelectedChannel();
        }
        return true;
    }
    if (id == "edit.delete" || id == "edit.deselect")
    {
        if (ChannelStrip::selectedStrips().empty())
            return false;
        if (id == "edit.delete")
            deleteSelectedChannel();
        else
            ChannelStrip::deselectAll();
        return true;
    }
    return runViewCommand(id);
}

void MainComponent::takeMidiSnapshot()
{
    auto& activity = FaderMidi::midiActivity();
    for (size_t code = 0; code < midiCountSeen.size(); ++code)
    {
        midiCountSeen[code] = activity.count[code].load();
        midiValueSeen[code] = activity.value[code].load();
    }
}

void MainComponent::loadLearnedMaps()
{
    auto* s = settingsFile();
    FaderMidi::midiMapFromVar(s != nullptr ? juce::JSON::parse(s->getValue("faderCcMap")) : juce::var());
    takeMidiSnapshot();
}

void MainComponent::pollLearnedMidi()
{
    auto& activity = FaderMidi::midiActivity();
    auto& learning = FaderMidi::learningTarget();
    midiLearnLabel.setText(learning.isNotEmpty() ? Lang::tr("LRN") : "CC", juce::dontSendNotification);

    if (learning.isEmpty())
    {
        // A copy: a learned action may change the map (a scene recall, for one).
        const auto map = FaderMidi::midiMap();
        for (const auto& [target, code] : map)
        {
            const auto c = (size_t) code;
            if (activity.count[c].load() == midiCountSeen[c])
                continue;
            const int value = activity.value[c].load();
            const bool pressed =
                code < 128 ? value >= 64 && midiValueSeen[c] < 64 : value > 0 && midiValueSeen[c] == 0;
            applyLearnedMidi(target, value, pressed);
        }
        for (size_t c = 0; c < midiCountSeen.size(); ++c)
            if (activity.count[c].load() != midiCountSeen[c])
            {
                midiCountSeen[c] = activity.count[c].load();
                midiValueSeen[c] = activity.value[c].load();
            }
    }
    else if (activity.total.load() != FaderMidi::learnStartTotal().load())
    {
        const int code = activity.lastCode.load();
        const auto target = learning;
        if (code >= 0)
        {
            FaderMidi::setMidiCode(target, code);
            A11y::announce(learnTargetName(target) + ": " + FaderMidi::describeCode(code), true);
        }
        learning.clear();
        // The learning event itself fires nothing.
        takeMidiSnapshot();
    }

    if (FaderMidi::learnedMapsChanged().exchange(false))
    {
        if (auto* s = settingsFile())
        {
            s->setValue("faderCcMap", juce::JSON::toString(FaderMidi::midiMapToVar(), true));
            s->saveIfNeeded();
        }
    }
}

void MainComponent::applyLearnedMidi(const juce::String& target, int value, bool pressed)
{
    if (!target.containsChar('/'))
        return;
    const auto channel = target.upToFirstOccurrenceOf("/", false, false);
    const auto control = target.fromFirstOccurrenceOf("/", false, false);
    if (channel == "app")
    {
        if (!pressed)
            return;
        const auto digits = control.fromFirstOccurrenceOf("scene", false, false);
        if (control == "scenePrev")
            recallScene(activeScene - 1);
        else if (control == "sceneNext")
            recallScene(activeScene + 1);
        else if (control.startsWith("scene") && digits.isNotEmpty() && digits.containsOnly("0123456789"))
        {
            const int n = digits.getIntValue();
            if (n >= 1 && n <= (int) scenes.size())
                recallScene(n - 1);
        }
        else if (control == "padStop")
            engine.samplePads().stopAllPending.exchange(true);
        else if (control == "ducking")
        {
            auto& ducking = MixSwitches::duckingEnabled();
            ducking.store(!ducking.load());
            updateDuckingButton();
        }
        return;
    }
    if (channel == "pads")
    {
        const auto number = control.replace("gain", "");
        if (number.isEmpty() || !number.containsOnly("0123456789"))
            return;
        const int pad = number.getIntValue();
        if (pad >= 0 && pad < 64)
            engine.samplePads().setPadGainDb(pad,
                                             (float) juce::jlimit(0, 127, value) / 127.0f * 102.0f - 96.0f);
    }
}
