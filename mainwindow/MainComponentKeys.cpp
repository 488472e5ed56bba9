#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/A11yContextMenuKey.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "engine/OutsideJson.h"
#include "player/ui/RecorderContent.h"
#include "setup/CommandRegistry.h"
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
    history->noteEditWithoutMouse();

    // While a strip's preset row is in keyboard preset mode, Left and Right step its presets.
    if (auto* presetStrip = mixer.presetModeStrip();
        presetStrip != nullptr && (id == "mixer.prev" || id == "mixer.next"))
    {
        presetStrip->stepPreset(id == "mixer.prev" ? -1 : 1);
        return true;
    }
    return keyRegistry != nullptr && keyRegistry->runCommand(id);
}

void MainComponent::registerKeyCommands()
{
    auto& registry = *keyRegistry;
    const auto add =
        [&registry](std::initializer_list<const char*> ids, const CommandRegistry::CommandAction& action)
    {
        for (const auto* id : ids)
            registry.addCommand(id, action);
    };
    // Each action runs while the window lives: the registry goes with it.
    const auto done = [this](void (MainComponent::*act)())
    {
        return [this, act](const juce::String&)
        {
            (this->*act)();
            return true;
        };
    };

    add({"file.*", "scene.*", "edit.undo", "edit.redo", "edit.redo2"},
        [this](const juce::String& id) { return runProjectCommand(id); });
    add({"edit.paste"},
        [this](const juce::String&)
        {
            ChannelStrip::pasteToSelection(mixer);
            return true;
        });
    add({"edit.copy", "edit.cut"},
        [this](const juce::String& id)
        {
            const auto selected = mixer.selectedStrips();
            if (!selected.empty())
            {
                selected.front()->copyToClipboard(63);
                if (id == "edit.cut")
                    deleteSelectedChannel();
            }
            return true;
        });
    add({"edit.delete", "edit.deselect"},
        [this](const juce::String& id)
        {
            if (mixer.selectedStrips().empty())
                return false;
            if (id == "edit.delete")
                deleteSelectedChannel();
            else
                mixer.deselectAll();
            return true;
        });
    add({"channel.*", "master.*"}, [this](const juce::String& id) { return runStripCommand(id); });
    add({"channel.moveInserts", "channel.copyInserts", "channel.moveSends", "channel.copySends"},
        [this](const juce::String& id) { return ChannelStrip::runSlotTransferCommand(id, shownStrips()); });
    add({"edit.group", "edit.ungroup"},
        [this](const juce::String& id)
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
        });
    add({"edit.disableGroup"},
        [this](const juce::String&)
        {
            ChannelStrip::toggleTrackGroupsEnabled(mixer.selectedStrips());
            return true;
        });
    add({"mixer.presetPrev", "mixer.presetNext"},
        [this](const juce::String& id)
        {
            // A copy: loading a preset may change the selection.
            const auto selected = mixer.selectedStrips();
            for (auto* strip : selected)
                strip->stepPreset(id == "mixer.presetPrev" ? -1 : 1);
            return true;
        });
    add({"view.uiZoomIn", "view.uiZoomOut", "view.uiZoomReset", "edit.selectAll", "edit.find", "mixer.prev",
         "mixer.next", "mixer.extPrev", "mixer.extNext", "mixer.zoomIn", "mixer.zoomOut", "mixer.zoomReset",
         "mixer.zoomMin", "mixer.zoomMax", "mixer.focusZoom", "mixer.focusWider", "mixer.focusNarrower"},
        [this](const juce::String& id) { return runViewCommand(id); });
    add({"windowset.*"}, [this](const juce::String& id) { return runWindowSetCommand(id); });

    add({"window.meters"}, done(&MainComponent::showMeterStrip));
    add({"view.channels"}, done(&MainComponent::toggleSidebar));
    add({"window.visualiser"}, done(&MainComponent::showVisualiser));
    add({"window.meterPin"},
        [this](const juce::String&)
        {
            setMeterDocked(!isMeterDocked());
            return true;
        });
    add({"window.hardware"},
        [this](const juce::String&)
        {
            showHardwareSetup();
            return true;
        });
    add({"window.keys"}, done(&MainComponent::showKeyCommands));
    add({"window.pads"},
        [this](const juce::String&)
        {
            ensurePadChannel();
            showSamplePads();
            return true;
        });
    add({"window.recorder"},
        [this](const juce::String&)
        {
            ensureMediaChannel(true);
            showRecorder(true);
            return true;
        });
    add({"tempo.tap"}, done(&MainComponent::tapTempo));
    add({"media.retroToggle"},
        [this](const juce::String&)
        {
            setRetroRecord(!isRetroRecordChosen());
            return true;
        });
    add({"media.retroSave"}, done(&MainComponent::retroSaveLast));
    add({"pad.*"},
        [this](const juce::String& id)
        {
            engine.samplePads().trigger(KeyCommands::padIndexOf(id), 1.0f);
            return true;
        });
    mediaController.registerMedia(registry);
}

void MainComponent::registerLearnTargets()
{
    auto& registry = *keyRegistry;
    const auto add =
        [&registry](std::initializer_list<const char*> ids, const CommandRegistry::TargetAction& action)
    {
        for (const auto* id : ids)
            registry.addTarget(id, action);
    };
    // Application actions act on a press only.
    const auto onPress = [this](std::function<void(MainComponent&, const juce::String&)> act)
    {
        return [this, act = std::move(act)](const juce::String& target, int, bool pressed)
        {
            if (pressed)
                act(*this, target.fromFirstOccurrenceOf("/", false, false));
        };
    };
    add({"app/scenePrev"},
        onPress([](MainComponent& m, const juce::String&) { m.recallScene(m.getActiveScene() - 1); }));
    add({"app/sceneNext"},
        onPress([](MainComponent& m, const juce::String&) { m.recallScene(m.getActiveScene() + 1); }));
    add({"app/scene*"}, onPress(
                            [](MainComponent& m, const juce::String& control)
                            {
                                const auto digits = control.fromFirstOccurrenceOf("scene", false, false);
                                if (digits.isEmpty() || !digits.containsOnly("0123456789"))
                                    return;
                                const int n = digits.getIntValue();
                                if (n >= 1 && n <= (int) m.getScenes().size())
                                    m.recallScene(n - 1);
                            }));
    add({"app/padStop"},
        onPress([](MainComponent& m, const juce::String&) { m.engine.samplePads().stopAll(); }));
    add({"app/ducking"}, onPress(
                             [](MainComponent& m, const juce::String&)
                             {
                                 auto& ducking = m.engine.effectSwitches().duckingEnabled;
                                 ducking.store(!ducking.load());
                                 m.updateDuckingButton();
                             }));
    add({"app/tapTempo"}, onPress([](MainComponent& m, const juce::String&) { m.tapTempo(); }));
    add({"app/transposeUp", "app/transposeDown"},
        onPress([](MainComponent& m, const juce::String& control)
                { m.bumpTranspose(control == "transposeUp" ? 1 : -1); }));
    add({"pads/*"},
        [this](const juce::String& target, int value, bool)
        {
            if (const int pad = padOfGainControl(target.fromFirstOccurrenceOf("/", false, false)); pad >= 0)
                engine.samplePads().setPadGainDb(pad, (float) juce::jlimit(0, 127, value) / 127.0f * 102.0f -
                                                          96.0f);
        });
    // A strip control's target starts with its strip's key (type ":" number); the strip owns it.
    const CommandRegistry::TargetAction strip = [this](const juce::String& target, int value, bool pressed)
    {
        if (auto* owner = stripWithKey(mixer, target.upToFirstOccurrenceOf("/", false, false)))
            owner->applyLearnedValue(target.fromFirstOccurrenceOf("/", false, false), value, pressed);
    };
    for (const auto type : {ChannelType::audio, ChannelType::instrument, ChannelType::aux, ChannelType::group,
                            ChannelType::master})
        registry.addTarget(juce::String((int) type) + ":*", strip);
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

    if (FaderMidi::learningTarget(*keyRegistry).isNotEmpty())
    {
        if (code == juce::KeyPress::escapeKey)
            FaderMidi::cancelLearn(*keyRegistry, true);
        else
            FaderMidi::learnKey(*keyRegistry, key);
        return true;
    }

    if (!FaderMidi::keyMap(*keyRegistry).empty())
    {
        const auto targets = FaderMidi::targetsForKey(*keyRegistry, key);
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
    const auto id = KeyCommands::commandForKey(*keyRegistry, key);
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

void MainComponent::focusOfChildComponentChanged(FocusChangeType)
{
    if (!hasKeyboardFocus(true))
        heldPadKeys.clear();
}

void MainComponent::stepLearnedTarget(const juce::String& target, int steps)
{
    if (!target.containsChar('/'))
        return;
    history->noteEditWithoutMouse();
    const auto channel = target.upToFirstOccurrenceOf("/", false, false);
    const auto control = target.fromFirstOccurrenceOf("/", false, false);
    if (channel == "pads")
    {
        if (const int pad = padOfGainControl(control); pad >= 0)
        {
            auto& pads = engine.samplePads();
            const float now = pads.pad(pad).gainDb;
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
    for (const auto& [target, key] : FaderMidi::keyMap(*keyRegistry))
    {
        auto name = keyRegistry != nullptr ? keyRegistry->targetName(target) : target;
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
    std::sort(rows.begin(), rows.end(), KeyCommands::learnedBefore);
    return rows;
}

void MainComponent::installKeyHooks()
{
    presetModeWatcher = std::make_unique<PresetModeWatcher>(mixer);
    juce::Desktop::getInstance().addGlobalMouseListener(presetModeWatcher.get());
    registerKeyCommands();
    registerLearnTargets();

    auto& registry = *keyRegistry;
    using Weak = juce::Component::SafePointer<MainComponent>;
    registry.setKeysLoader(
        [weak = Weak(this)]
        {
            if (auto* main = weak.getComponent())
                main->loadKeyCommands();
        });
    registry.setLearnedKeys(
        [weak = Weak(this)]
        {
            auto* main = weak.getComponent();
            return main != nullptr ? main->learnedKeyList() : std::vector<KeyCommands::Learned>();
        },
        // The registry holds this: it lives as long.
        [&registry](const juce::String& target, const juce::String& keyText)
        {
            if (keyText.isEmpty())
            {
                FaderMidi::setKey(registry, target, {});
                return;
            }
            auto key = juce::KeyPress::createFromDescription(keyText);
            if (!FaderMidi::isToggleTarget(target))
                key = FaderMidi::stepKeyOf(key);
            FaderMidi::setKey(registry, target, key.getTextDescription());
        });
    registry.setPadKeys(
        [weak = Weak(this)](int pad)
        {
            auto* main = weak.getComponent();
            if (main == nullptr || pad < 0 || pad >= SamplePads::numPads)
                return juce::String();
            const int code = main->engine.samplePads().pad(pad).key;
            return code != 0 ? juce::KeyPress(code).getTextDescription() : juce::String();
        },
        [weak = Weak(this)](int pad, const juce::String& keyText)
        {
            auto* main = weak.getComponent();
            if (main == nullptr || pad < 0 || pad >= SamplePads::numPads)
                return;
            int code = keyText.isEmpty() ? 0 : juce::KeyPress::createFromDescription(keyText).getKeyCode();
            if (code >= 'a' && code <= 'z')
                code -= 'a' - 'A';
            // The model moves a key another pad held to this one.
            main->engine.samplePads().setPadKey(pad, code);
        });

    const auto commandFor = [weak = Weak(this)](const juce::KeyPress& key)
    {
        auto* main = weak.getComponent();
        const auto id = main != nullptr ? main->keyRegistry->commandForKey(key) : juce::String();
        // Pad keys belong to the pads, which cannot give theirs up from here.
        return id.startsWith("pad.") ? juce::String() : id;
    };
    CommandRegistry::KeyHolders holders;
    holders.commandOf = commandFor;
    holders.ownerOf = [weak = Weak(this), commandFor](const juce::KeyPress& key)
    {
        if (const auto id = commandFor(key); id.isNotEmpty())
            return Lang::tr("Key Command: ") + id;
        const auto mods = key.getModifiers();
        auto* main = weak.getComponent();
        if (main == nullptr || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
            return juce::String();
        const auto upper = [](int c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; };
        for (const auto& pad : main->engine.samplePads().allPads())
            if (pad.key != 0 && upper(pad.key) == upper(key.getKeyCode()))
                return Lang::tr("Sample Pad key");
        return juce::String();
    };
    holders.release = [weak = Weak(this), commandFor](const juce::KeyPress& key)
    {
        const auto id = commandFor(key);
        if (id.isEmpty())
            return false;
        auto* main = weak.getComponent();
        if (main == nullptr)
            return false;
        KeyCommands::setKey(*main->keyRegistry, id, {});
        main->saveKeyCommands();
        return true;
    };
    holders.confirmReplace =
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
    registry.setKeyHolders(std::move(holders));
}

bool MainComponent::claimsKey(const juce::KeyPress& key)
{
    if (FaderMidi::learningTarget(*keyRegistry).isNotEmpty() ||
        !FaderMidi::targetsForKey(*keyRegistry, key).isEmpty())
        return true;
    // Pad keys belong to the pads, which leave a context-menu key alone.
    const auto id = keyRegistry->commandForKey(key);
    return id.isNotEmpty() && !id.startsWith("pad.");
}

bool MainComponent::keyFromEffectWindow(const juce::KeyPress& key)
{
    return keyPressed(key);
}

void MainComponent::effectWindowsOnTopChosen(bool on)
{
    saveSetting("fxWindowsOnTop", on);
}

EffectClipboard& MainComponent::effectClipboard()
{
    return session.effectClipboard();
}

void MainComponent::emptyKeyHooks()
{
    juce::Desktop::getInstance().removeGlobalMouseListener(presetModeWatcher.get());
    mixer.setPresetModeStrip(nullptr);
    FaderMidi::cancelLearn(*keyRegistry, true);
}

void MainComponent::takeMidiSnapshot()
{
    auto& activity = FaderMidi::midiActivity(*keyRegistry);
    for (size_t code = 0; code < midiCountSeen.size(); ++code)
    {
        midiCountSeen[code] = activity.count[code].load();
        midiValueSeen[code] = activity.value[code].load();
    }
}

void MainComponent::loadLearnedMaps()
{
    auto* s = settingsFile();
    FaderMidi::midiMapFromVar(*keyRegistry,
                              s != nullptr ? OutsideJson::parse(s->getValue("faderCcMap")) : juce::var());
    FaderMidi::keyMapFromVar(*keyRegistry,
                             s != nullptr ? OutsideJson::parse(s->getValue("faderKeyMap")) : juce::var());
    takeMidiSnapshot();
}

void MainComponent::pollLearnedMidi()
{
    auto& activity = FaderMidi::midiActivity(*keyRegistry);
    const auto learning = FaderMidi::learningTarget(*keyRegistry);
    midiLearnLabel.setText(learning.isNotEmpty() ? Lang::tr("LRN") : "CC", juce::dontSendNotification);

    if (learning.isEmpty())
    {
        // A copy: a learned action may change the map (a scene recall, for one).
        const auto map = FaderMidi::midiMap(*keyRegistry);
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
    else if (activity.total.load() != FaderMidi::pendingLearn(*keyRegistry)->activityAtStart)
    {
        const int code = activity.lastCode.load();
        const auto target = learning;
        if (code >= 0)
        {
            FaderMidi::setMidiCode(*keyRegistry, target, code);
            A11y::announce(learnTargetName(target) + ": " + FaderMidi::describeCode(code), true);
        }
        FaderMidi::endLearn(*keyRegistry);
        // The learning event itself fires nothing.
        takeMidiSnapshot();
    }

    if (FaderMidi::mapsChanged(*keyRegistry).exchange(false))
    {
        if (auto* s = settingsFile())
        {
            s->setValue("faderCcMap", juce::JSON::toString(FaderMidi::midiMapToVar(*keyRegistry), true));
            s->setValue("faderKeyMap", juce::JSON::toString(FaderMidi::keyMapToVar(*keyRegistry), true));
            s->saveIfNeeded();
        }
    }
}

void MainComponent::applyLearnedMidi(const juce::String& target, int value, bool pressed)
{
    if (!target.containsChar('/'))
        return;
    // Learned controls come without a mouse press: their edits are the user's for the undo history.
    history->noteEditWithoutMouse();
    if (keyRegistry != nullptr)
        keyRegistry->applyTarget(target, value, pressed);
}
