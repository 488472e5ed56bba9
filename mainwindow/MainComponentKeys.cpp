#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/A11yContextMenuKey.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/MixerUndo.h"
#include "engine/MixSwitches.h"
#include "engine/OutsideJson.h"
#include "player/ui/RecorderContent.h"
#include "setup/FaderMidi.h"
#include "setup/KeyCommands.h"
#include "strip/ChannelStrip.h"

#include <algorithm>

namespace
{
/** The pad of a pad learn target's control part ("gain5"), -1 when it names none. */
int padOfGainControl(const juce::String& control)
{
    const auto number = control.replace("gain", "");
    if (number.isEmpty() || !number.containsOnly("0123456789"))
        return -1;
    const int pad = number.getIntValue();
    return pad < SamplePads::numPads ? pad : -1;
}

/** The first of the mixer's strips whose channel key is the learn target's channel part, or null. */
ChannelStrip* stripWithKey(const MixerStrips& mixer, const juce::String& key)
{
    for (auto* strip : mixer.allStrips())
        if (strip->idKey() == key)
            return strip;
    return nullptr;
}

/** Watches every mouse press in the program while it is installed. Thread: message */
class PresetModeWatcher : public juce::MouseListener
{
public:
    explicit PresetModeWatcher(MixerStrips& model) : mixer(model) {}
    void mouseDown(const juce::MouseEvent& e) override
    {
        auto* strip = mixer.presetModeStrip();
        if (strip == nullptr)
            return;
        const auto row = strip->sectionRect(1) + strip->getScreenPosition();
        if (!row.contains(e.getScreenPosition()))
            mixer.setPresetModeStrip(nullptr);
    }

private:
    MixerStrips& mixer;
};
} // namespace

bool MainComponent::runKeyCommand(const juce::String& id)
{
    // Keys and the web remote come without a mouse press: the undo history must see their edits as the
    // user's, also in the first seconds after a project opened.
    MixerUndo::noteUserEdit();

    // While a strip's preset row is in keyboard preset mode, Left and Right step its presets.
    if (auto* presetStrip = mixer.presetModeStrip();
        presetStrip != nullptr && (id == "mixer.prev" || id == "mixer.next"))
    {
        presetStrip->stepPreset(id == "mixer.prev" ? -1 : 1);
        return true;
    }
    if (id.startsWith("file.") || id.startsWith("scene.") || id == "edit.undo" || id == "edit.redo" ||
        id == "edit.redo2")
        return runProjectCommand(id);
    if (id == "edit.paste")
    {
        ChannelStrip::pasteToSelection(mixer);
        return true;
    }
    if (id == "edit.copy" || id == "edit.cut")
    {
        const auto selected = mixer.selectedStrips();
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
        if (mixer.selectedStrips().empty())
            return false;
        if (id == "edit.delete")
            deleteSelectedChannel();
        else
            mixer.deselectAll();
        return true;
    }
    if (id == "channel.moveInserts" || id == "channel.copyInserts" || id == "channel.moveSends" ||
        id == "channel.copySends")
        return ChannelStrip::runSlotTransferCommand(id, shownStrips());
    if (id.startsWith("channel.") || id.startsWith("master."))
        return runStripCommand(id);
    if (id == "window.meters")
    {
        showMeterStrip();
        return true;
    }
    if (id == "view.channels")
    {
        toggleSidebar();
        return true;
    }
    if (id == "window.visualiser")
    {
        showVisualiser();
        return true;
    }
    if (id == "window.meterPin")
    {
        setMeterDocked(!meterDocked);
        return true;
    }
    if (id == "media.retroToggle")
    {
        setRetroRecord(!retroRecordChosen);
        return true;
    }
    if (id == "media.retroSave")
    {
        retroSaveLast();
        return true;
    }
    if (id == "media.play" || id == "media.loop" || id == "media.shuffle")
    {
        runMediaControl(id == "media.play" ? 1 : id == "media.loop" ? 5 : 6);
        return true;
    }
    if (id.startsWith("pad."))
    {
        engine.samplePads().trigger(KeyCommands::padIndexOf(id), 1.0f);
        return true;
    }
    if (id == "window.recorder")
    {
        ensureMediaChannel(true);
        showRecorder(true);
        return true;
    }
    if (id == "tempo.tap")
    {
        tapTempo();
        return true;
    }
    if (id == "window.hardware")
    {
        showHardwareSetup();
        return true;
    }
    if (id == "window.keys")
    {
        showKeyCommands();
        return true;
    }
    if (id == "window.pads")
    {
        ensurePadChannel();
        showSamplePads();
        return true;
    }
    if (id == "edit.group" || id == "edit.ungroup")
    {
        const auto selected = mixer.selectedStrips();
        if (!selected.empty())
        {
            if (id == "edit.group")
                ChannelStrip::promptNewTrackGroup(selected);
            else
                ChannelStrip::setTrackGroup(selected, 0);
        }
        return true;
    }
    if (id == "edit.disableGroup")
    {
        ChannelStrip::toggleTrackGroupsEnabled(mixer.selectedStrips());
        return true;
    }
    if (id == "mixer.presetPrev" || id == "mixer.presetNext")
    {
        // A copy: loading a preset may change the selection.
        const auto selected = mixer.selectedStrips();
        for (auto* strip : selected)
            strip->stepPreset(id == "mixer.presetPrev" ? -1 : 1);
        return true;
    }
    if (runWindowSetCommand(id))
        return true;
    return runViewCommand(id);
}

void MainComponent::runMediaControl(int control)
{
    // The songs, the selection and the transport live in the Media window's content; it plays on while
    // hidden, so the keys need no window on the screen.
    if (recorderContent() == nullptr)
    {
        ensureMediaChannel(false);
        showRecorder(false);
    }
    if (auto* content = recorderContent())
        content->triggerControl(control);
}

std::vector<juce::Component*> MainComponent::toolbarFocusRing()
{
    return {&fileButton,    &editButton,  &viewButton,  &setupButton, &helpMenuButton, &aboutButton,
            &undoButton,    &redoButton,  &delButton,   &addButton,   &previousScene,  &sceneSelector,
            &nextScene,     &storeButton, &newButton,   &padsButton,  &mediaButton,    &duckingButton,
            &keyDownButton, &keyButton,   &keyUpButton, &helpButton};
}

bool MainComponent::moveToolbarFocus(bool forward)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr)
        return false;
    const auto ring = toolbarFocusRing();
    const int n = (int) ring.size();
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (ring[(size_t) i] == focused || ring[(size_t) i]->isParentOf(focused))
            at = i;
    if (at < 0)
        return false;
    for (int step = 1; step < n; ++step)
    {
        auto* next = ring[(size_t) ((at + (forward ? step : n - step)) % n)];
        if (next->isShowing() && next->getWantsKeyboardFocus() && next->isEnabled())
        {
            next->grabKeyboardFocus();
            return true;
        }
    }
    return false;
}

bool MainComponent::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    const int code = key.getKeyCode();

    if (code == juce::KeyPress::tabKey && !mods.isCtrlDown() && !mods.isAltDown() && hasKeyboardFocus(false))
    {
        const auto order = createKeyboardFocusTraverser()->getAllComponents(this);
        if (!order.empty())
        {
            (mods.isShiftDown() ? order.back() : order.front())->grabKeyboardFocus();
            return true;
        }
    }

    if (FaderMidi::learningTarget().isNotEmpty())
    {
        if (code == juce::KeyPress::escapeKey)
            FaderMidi::cancelLearn(true);
        else
            FaderMidi::learnKey(key);
        return true;
    }

    if (!FaderMidi::keyMap().empty())
    {
        const auto targets = FaderMidi::targetsForKey(key);
        for (const auto& target : targets)
        {
            if (FaderMidi::isToggleTarget(target))
                applyLearnedMidi(target, 127, true);
            else
                stepLearnedTarget(target, mods.isAltDown() ? 0 : mods.isShiftDown() ? -1 : 1);
        }
        if (!targets.isEmpty())
            return true;
    }

    if (code == juce::KeyPress::F10Key && plain)
    {
        fileButton.grabKeyboardFocus();
        A11y::announce(Lang::tr("Menu bar, File"), false);
        return true;
    }
    if (mods.isAltDown() && !mods.isCtrlDown() && !mods.isShiftDown())
    {
        const auto letter = juce::CharacterFunctions::toUpperCase((juce::juce_wchar) code);
        juce::Button* buttons[] = {&fileButton, &editButton, &viewButton, &setupButton, &helpMenuButton};
        const juce::juce_wchar letters[] = {'F', 'E', 'V', 'S', 'H'};
        for (size_t i = 0; i < std::size(letters); ++i)
            if (letter == letters[i])
            {
                buttons[i]->triggerClick();
                return true;
            }
    }
    if (code == juce::KeyPress::spaceKey && plain && A11y::screenReaderActive())
        if (auto* button = dynamic_cast<juce::Button*>(juce::Component::getCurrentlyFocusedComponent()))
            if (button->isShowing() && button->isEnabled())
            {
                button->triggerClick();
                return true;
            }
    if ((code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey) && plain &&
        moveToolbarFocus(code == juce::KeyPress::rightKey))
        return true;

    loadKeyCommands();
    const auto id = KeyCommands::commandForKey(key);
    if (id.isEmpty())
        return false;
    if (!id.startsWith("pad."))
        return runKeyCommand(id);

    if (dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent()) != nullptr)
        return false;
    if (std::find(heldPadKeys.begin(), heldPadKeys.end(), code) != heldPadKeys.end())
        return true;
    engine.samplePads().trigger(KeyCommands::padIndexOf(id), 1.0f);
    heldPadKeys.push_back(code);
    return true;
}

bool MainComponent::keyStateChanged(bool)
{
    heldPadKeys.erase(std::remove_if(heldPadKeys.begin(), heldPadKeys.end(),
                                     [](int held) { return !juce::KeyPress::isKeyCurrentlyDown(held); }),
                      heldPadKeys.end());
    return false;
}

void MainComponent::stepLearnedTarget(const juce::String& target, int steps)
{
    if (!target.containsChar('/'))
        return;
    MixerUndo::noteUserEdit();
    const auto channel = target.upToFirstOccurrenceOf("/", false, false);
    const auto control = target.fromFirstOccurrenceOf("/", false, false);
    if (channel == "pads")
    {
        if (const int pad = padOfGainControl(control); pad >= 0)
        {
            auto& pads = engine.samplePads();
            const float now = pads.pads[(size_t) pad].gainDb;
            pads.setPadGainDb(pad, steps == 0 ? 0.0f : juce::jlimit(-96.0f, 6.0f, now + (float) steps));
        }
        return;
    }
    if (auto* strip = stripWithKey(mixer, channel))
        strip->stepLearnedControl(control, steps);
}

std::vector<KeyCommands::Learned> MainComponent::learnedKeyList()
{
    std::vector<KeyCommands::Learned> rows;
    for (const auto& [target, key] : FaderMidi::keyMap())
    {
        auto name = FaderMidi::targetNameHook() ? FaderMidi::targetNameHook()(target) : target;
        if (name == target && target.startsWith("app/"))
        {
            const auto control = target.substring(4);
            static const std::pair<const char*, const char*> texts[] = {
                {"ducking", "Ducking on or off"},
                {"scenePrev", "Previous scene"},
                {"sceneNext", "Next scene"},
                {"transposeUp", "Key up one note"},
                {"transposeDown", "Key down one note"},
            };
            bool named = false;
            for (const auto& [part, text] : texts)
                if (control == part)
                {
                    name = Lang::tr(text);
                    named = true;
                }
            if (!named && control.startsWith("scene"))
                name = Lang::tr("Recall scene ") + control.substring(5);
        }
        if (!FaderMidi::isToggleTarget(target))
            name << Lang::tr(" (key: up, Shift: down, Alt: reset)");
        rows.push_back({target, name, key});
    }
    std::sort(rows.begin(), rows.end(),
              [](const KeyCommands::Learned& a, const KeyCommands::Learned& b)
              { return a.name.compareNatural(b.name, false) < 0; });
    return rows;
}

void MainComponent::installKeyHooks()
{
    presetModeWatcher = std::make_unique<PresetModeWatcher>(mixer);
    juce::Desktop::getInstance().addGlobalMouseListener(presetModeWatcher.get());
    using Weak = juce::Component::SafePointer<MainComponent>;
    KeyCommands::commandForKeyHook() = [weak = Weak(this)](const juce::KeyPress& key)
    {
        if (auto* main = weak.getComponent())
            main->loadKeyCommands();
        return KeyCommands::commandForKey(key);
    };
    KeyCommands::learnedKeysHook() = [weak = Weak(this)]
    {
        auto* main = weak.getComponent();
        return main != nullptr ? main->learnedKeyList() : std::vector<KeyCommands::Learned>();
    };
    KeyCommands::padKeyHook() = [weak = Weak(this)](int pad)
    {
        auto* main = weak.getComponent();
        if (main == nullptr || pad < 0 || pad >= SamplePads::numPads)
            return juce::String();
        const int code = main->engine.samplePads().pads[(size_t) pad].key;
        return code != 0 ? juce::KeyPress(code).getTextDescription() : juce::String();
    };
    KeyCommands::setPadKeyHook() = [weak = Weak(this)](int pad, const juce::String& keyText)
    {
        auto* main = weak.getComponent();
        if (main == nullptr || pad < 0 || pad >= SamplePads::numPads)
            return;
        int code = keyText.isEmpty() ? 0 : juce::KeyPress::createFromDescription(keyText).getKeyCode();
        if (code >= 'a' && code <= 'z')
            code -= 'a' - 'A';
        auto& pads = main->engine.samplePads().pads;
        if (code != 0)
            for (auto& other : pads)
                if (other.key == code)
                    other.key = 0;
        pads[(size_t) pad].key = code;
    };
    KeyCommands::setLearnedKeyHook() = [](const juce::String& target, const juce::String& keyText)
    {
        if (keyText.isEmpty())
        {
            FaderMidi::keyMap().erase(target);
            FaderMidi::learnedMapsChanged().store(true);
            return;
        }
        auto key = juce::KeyPress::createFromDescription(keyText);
        if (!FaderMidi::isToggleTarget(target))
            key = FaderMidi::stepKeyOf(key);
        FaderMidi::setKey(target, key.getTextDescription());
    };

    const auto commandFor = [weak = Weak(this)](const juce::KeyPress& key)
    {
        if (auto* main = weak.getComponent())
            main->loadKeyCommands();
        const auto id = KeyCommands::commandForKey(key);
        // Pad keys belong to the pads, which cannot give theirs up from here.
        return id.startsWith("pad.") ? juce::String() : id;
    };
    FaderMidi::keyCommandOwnerHook() = commandFor;
    FaderMidi::keyOwnerHook() = [weak = Weak(this), commandFor](const juce::KeyPress& key)
    {
        if (const auto id = commandFor(key); id.isNotEmpty())
            return Lang::tr("Key Command: ") + id;
        const auto mods = key.getModifiers();
        auto* main = weak.getComponent();
        if (main == nullptr || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
            return juce::String();
        const auto upper = [](int c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; };
        for (const auto& pad : main->engine.samplePads().pads)
            if (pad.key != 0 && upper(pad.key) == upper(key.getKeyCode()))
                return Lang::tr("Sample Pad key");
        return juce::String();
    };
    FaderMidi::releaseKeyHook() = [weak = Weak(this), commandFor](const juce::KeyPress& key)
    {
        const auto id = commandFor(key);
        if (id.isEmpty())
            return false;
        KeyCommands::setKey(id, {});
        if (auto* main = weak.getComponent())
            main->saveKeyCommands();
        return true;
    };
    FaderMidi::confirmReplaceHook() =
        [](const juce::String& key, const juce::String& owner, std::function<void()> then)
    {
        DialogUtil::showAsync(
            FaderMidi::keyTakenBox(key, owner, Lang::tr("\n\nReplace it with this control?"))
                .withButton(Lang::tr("Replace"))
                .withButton(Lang::tr("Cancel")),
            [then = std::move(then)](int result)
            {
                if (result == 1 && then)
                    then();
            });
    };
    A11y::ContextMenuKey::overrideHook() = [commandFor](const juce::KeyPress& key)
    {
        return FaderMidi::learningTarget().isNotEmpty() || !FaderMidi::targetsForKey(key).isEmpty() ||
               commandFor(key).isNotEmpty();
    };
}

void MainComponent::emptyKeyHooks()
{
    juce::Desktop::getInstance().removeGlobalMouseListener(presetModeWatcher.get());
    mixer.setPresetModeStrip(nullptr);
    FaderMidi::cancelLearn(true);
    KeyCommands::commandForKeyHook() = nullptr;
    KeyCommands::learnedKeysHook() = nullptr;
    KeyCommands::padKeyHook() = nullptr;
    KeyCommands::setPadKeyHook() = nullptr;
    KeyCommands::setLearnedKeyHook() = nullptr;
    FaderMidi::keyCommandOwnerHook() = nullptr;
    FaderMidi::keyOwnerHook() = nullptr;
    FaderMidi::releaseKeyHook() = nullptr;
    FaderMidi::confirmReplaceHook() = nullptr;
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
    FaderMidi::midiMapFromVar(s != nullptr ? OutsideJson::parse(s->getValue("faderCcMap")) : juce::var());
    FaderMidi::keyMapFromVar(s != nullptr ? OutsideJson::parse(s->getValue("faderKeyMap")) : juce::var());
    takeMidiSnapshot();
}

void MainComponent::pollLearnedMidi()
{
    auto& activity = FaderMidi::midiActivity();
    const auto learning = FaderMidi::learningTarget();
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
    else if (activity.total.load() != FaderMidi::pendingLearn()->activityAtStart)
    {
        const int code = activity.lastCode.load();
        const auto target = learning;
        if (code >= 0)
        {
            FaderMidi::setMidiCode(target, code);
            A11y::announce(learnTargetName(target) + ": " + FaderMidi::describeCode(code), true);
        }
        FaderMidi::endLearn();
        // The learning event itself fires nothing.
        takeMidiSnapshot();
    }

    if (FaderMidi::learnedMapsChanged().exchange(false))
    {
        if (auto* s = settingsFile())
        {
            s->setValue("faderCcMap", juce::JSON::toString(FaderMidi::midiMapToVar(), true));
            s->setValue("faderKeyMap", juce::JSON::toString(FaderMidi::keyMapToVar(), true));
            s->saveIfNeeded();
        }
    }
}

void MainComponent::applyLearnedMidi(const juce::String& target, int value, bool pressed)
{
    if (!target.containsChar('/'))
        return;
    // Learned controls come without a mouse press: their edits are the user's for the undo history.
    MixerUndo::noteUserEdit();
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
        else if (control == "tapTempo")
            tapTempo();
        else if (control == "transposeUp" || control == "transposeDown")
            bumpTranspose(control == "transposeUp" ? 1 : -1);
        else
        {
            static const std::pair<const char*, int> mediaTargets[] = {
                {"mediaPrev", 0}, {"mediaPlay", 1}, {"mediaStop", 2},    {"mediaRec", 3},
                {"mediaNext", 4}, {"mediaLoop", 5}, {"mediaShuffle", 6},
            };
            for (const auto& [name, index] : mediaTargets)
                if (control == name)
                    runMediaControl(index);
        }
        return;
    }
    if (channel == "pads")
    {
        if (const int pad = padOfGainControl(control); pad >= 0)
            engine.samplePads().setPadGainDb(pad,
                                             (float) juce::jlimit(0, 127, value) / 127.0f * 102.0f - 96.0f);
        return;
    }
    if (auto* strip = stripWithKey(mixer, channel))
        strip->applyLearnedValue(control, value, pressed);
}
