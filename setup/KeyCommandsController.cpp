/*
 * Turns key presses and learned MIDI input into actions on the mixer, the pads, the scenes and
 * other controllers. Setup fills a command registry with actions, learn targets and answer
 * callbacks that point back into this controller, and closing withdraws the answers again. A key
 * press first serves a waiting learn or the learned keys, or else is looked up as a command id and
 * run through the registry; a pad key triggers its pad directly. MIDI is polled: activity counters
 * are compared with a snapshot of the last look, and codes that moved act on the targets mapped to
 * them. Learned maps and the user's keys live in the settings file, and the key table is read only
 * when first needed.
 */
#include "setup/KeyCommandsController.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/SettingsFile.h"
#include "docks/RetroTakes.h"
#include "docks/WindowSetCommands.h"
#include "docks/WindowSetMember.h"
#include "effects/framework/EffectSwitches.h"
#include "engine/OutsideJson.h"
#include "mixer/MixerUndoSteps.h"
#include "pads/SamplePads.h"
#include "projects/ProjectCommands.h"
#include "projects/SceneRecall.h"
#include "setup/CommandRegistry.h"
#include "setup/FaderMidi.h"
#include "setup/KeyCommandsUi.h"
#include "setup/StripCommands.h"
#include "setup/TempoKeys.h"
#include "setup/ViewCommands.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"
#include "strip/PresetModeWatcher.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace
{
/** The pad of a pad learn target's control part ("gain5"), -1 when it names none. */
int padOfGainControl(const juce::String& control)
{
    // Taking "gain" out of "gain5" leaves "5". A control such as "mute5" still holds letters
    // afterwards and gives -1.
    const auto number = control.replace("gain", "");
    if (number.isEmpty() || !number.containsOnly("0123456789"))
        return -1;
    const int pad = number.getIntValue();
    // Pads count from 0, so "gain0" is the first pad and numPads itself is already out of range.
    // Callers test for pad >= 0.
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

/** The channel (type, number) a learn target's key names as type ":" number; none for another key. */
std::optional<std::pair<int, int>> channelOfKey(const juce::String& key)
{
    const auto type = key.upToFirstOccurrenceOf(":", false, false);
    const auto number = key.fromFirstOccurrenceOf(":", false, false);
    // The test for empty text is needed because containsOnly() is true for an empty string;
    // without it "1:" would pass as channel number 0.
    const auto digits = [](const juce::String& text)
    { return text.isNotEmpty() && text.containsOnly("0123456789"); };
    // "0:12" gives {0, 12}. "pads" and "app" have no colon and give nothing, and so does "1:2:3",
    // as the part after the first colon is not all digits.
    if (!key.containsChar(':') || !digits(type) || !digits(number))
        return std::nullopt;
    return std::pair{type.getIntValue(), number.getIntValue()};
}
} // namespace

// Stores what it is given and touches neither the registry nor the button; that waits for
// install().
KeyCommandsController::KeyCommandsController(CommandRegistry& commands, MixerStrips& model, SamplePads& kit,
                                             EffectSwitches& effectSwitches, Owners others,
                                             juce::Component& window, SettingsFile& settingsFile,
                                             juce::Button& duckingButtonToUse, Frame& frameToUse)
    : registry(commands), mixer(model), pads(kit), switches(effectSwitches), owners(others), owner(window),
      settings(settingsFile), duckingButton(duckingButtonToUse), frame(frameToUse)
{
}

// Defined here and not in the header, where PresetModeWatcher and KeyCommandsUi::Window are only
// forward declared: the unique_ptr members need the complete types to delete them.
KeyCommandsController::~KeyCommandsController() = default;

void KeyCommandsController::install()
{
    // Ends by taking a MIDI snapshot, so input that arrived before this point does not fire
    // learned actions at the first poll.
    loadLearnedMaps();
    presetWatcher = std::make_unique<PresetModeWatcher>(mixer);
    registerKeyCommands();
    registerLearnTargets();
    installAnswers();
    duckingButton.onClick = [this] { toggleDucking(); };
}

// Undoes install() for whatever would call back into this controller: the answers cleared below
// capture it or work on its registry, and the button's click captures it too.
void KeyCommandsController::close()
{
    mixer.setPresetModeStrip(nullptr);
    presetWatcher.reset();
    FaderMidi::cancelLearn(registry, true);
    // The window was built on the registry, so it goes while the registry's answers are still in
    // place.
    keysWindow.reset();
    registry.setKeysLoader({});
    registry.setTargetNames({}, {});
    registry.setLearnedKeys({}, {});
    registry.setPadKeys({}, {});
    registry.setKeyHolders({});
    duckingButton.onClick = nullptr;
}

// The flip is a load and then a store, not one atomic step, so two threads toggling at once could
// lose a change. The key command, the learned target and the toolbar button all come through here,
// which keeps the button in step with the switch.
void KeyCommandsController::toggleDucking()
{
    auto& ducking = switches.duckingEnabled;
    ducking.store(!ducking.load());
    frame.keysDuckingChanged();
}

// Commands and learned targets ----------------------------------------------------------------------------

bool KeyCommandsController::runKeyCommand(const juce::String& id)
{
    // Keys and the web remote come without a mouse press: the undo history must see their edits as the
    // user's, also in the first seconds after a project opened.
    owners.undo.noteEditWithoutMouse();

    // While a strip's preset row is in keyboard preset mode, Left and Right step its presets.
    if (auto* presetStrip = mixer.presetModeStrip();
        presetStrip != nullptr && (id == "mixer.prev" || id == "mixer.next"))
    {
        // Returns before the registry is asked, so the view commands registered for the same two
        // ids do not run as well. "mixer.prev" steps by -1 and "mixer.next" by +1.
        presetStrip->stepPreset(id == "mixer.prev" ? -1 : 1);
        return true;
    }
    // An action's false goes back to the caller, and takeCommandKey() passes it on as a key not
    // used.
    return registry.runCommand(id);
}

void KeyCommandsController::registerKeyCommands()
{
    // One action serves several ids or patterns. It is handed the id that was run, which is how a
    // shared action tells its commands apart.
    const auto add =
        [this](std::initializer_list<const char*> ids, const CommandRegistry::CommandAction& action)
    {
        for (const auto* id : ids)
            registry.addCommand(id, action);
    };
    // Each action runs while the controller lives: the registry goes before it.
    const auto done = [](std::function<void()> act)
    {
        // Wraps an action without a result so that it reports success; the command then counts as
        // done and its key as used.
        return [act = std::move(act)](const juce::String&)
        {
            act();
            return true;
        };
    };
    // Keeps a pointer to the member of Views, not the function itself, and looks it up when the
    // command runs. So useViews() may be called after the commands are registered.
    const auto show = [this, done](std::function<void()> Views::*view)
    {
        return done(
            [this, view]
            {
                // An empty function is skipped, but the command still reports true through done().
                if (const auto& shown = views.*view)
                    shown();
            });
    };

    add({"file.*", "scene.*", "edit.undo", "edit.redo", "edit.redo2"},
        [this](const juce::String& id) { return owners.project.runProjectCommand(id); });
    add({"edit.copy", "edit.cut", "edit.paste", "edit.delete", "edit.deselect", "edit.group", "edit.ungroup"},
        [this](const juce::String& id) { return owners.strips.runChannelEditCommand(id); });
    add({"channel.*", "master.*"},
        [this](const juce::String& id) { return owners.strips.runStripCommand(id); });
    // These four ids also match "channel.*" above, so the registry's choice between an exact id
    // and a pattern decides which action gets them. Keep that in mind when adding further ids
    // under a prefix.
    add({"channel.moveInserts", "channel.copyInserts", "channel.moveSends", "channel.copySends"},
        [this](const juce::String& id) { return ChannelStrip::runSlotTransferCommand(mixer, id, owner); });
    add({"edit.disableGroup"},
        done([this]
             { ChannelStrip::toggleTrackGroupsEnabled(mixer, mixer.model().selectedChannels(), owner); }));
    add({"mixer.presetPrev", "mixer.presetNext"},
        [this](const juce::String& id)
        {
            // A copy: loading a preset may change the selection. Each strip steps from its own preset,
            // so none takes the others along.
            const auto selected = mixer.selectedStrips();
            for (auto* strip : selected)
                strip->stepPreset(id == "mixer.presetPrev" ? -1 : 1, true);
            // True even when no strip is selected, so the key is used up either way.
            return true;
        });
    add({"view.uiZoomIn", "view.uiZoomOut", "view.uiZoomReset", "edit.selectAll", "edit.find", "mixer.prev",
         "mixer.next", "mixer.extPrev", "mixer.extNext", "mixer.zoomIn", "mixer.zoomOut", "mixer.zoomReset",
         "mixer.zoomMin", "mixer.zoomMax", "mixer.focusZoom", "mixer.focusWider", "mixer.focusNarrower"},
        [this](const juce::String& id)
        {
            // Stops at the first owner that returns true, so the order given to useViewCommands()
            // decides when two could carry out the same id. The list is read at each run; while it
            // is empty the command reports false.
            return std::any_of(viewCommands.begin(), viewCommands.end(),
                               [&id](ViewCommands* owner) { return owner->runViewCommand(id); });
        });
    add({"windowset.*"},
        [this](const juce::String& id) { return owners.windowSets.runWindowSetCommand(id); });

    add({"window.meters"}, show(&Views::meterStrip));
    add({"view.channels"}, show(&Views::channelsList));
    add({"window.visualiser"}, show(&Views::visualiser));
    add({"window.meterPin"}, show(&Views::meterPin));
    add({"window.hardware"}, show(&Views::hardware));
    add({"window.keys"}, done([this] { showKeyCommands(); }));
    add({"window.pads"}, show(&Views::pads));
    add({"window.recorder"}, show(&Views::recorder));
    add({"tempo.tap"}, done([this] { owners.tempo.tapTempoNow(); }));
    add({"media.retroToggle"}, done([this] { owners.retro.toggleRetroRecord(); }));
    add({"media.retroSave"}, done([this] { owners.retro.retroSaveLast(); }));
    // Serves pad ids run through the registry. Pad keys go past it: takeCommandKey() triggers the
    // pad itself, because it must keep track of held keys.
    add({"pad.*"},
        [this](const juce::String& id)
        {
            pads.trigger(KeyCommands::padIndexOf(id), 1.0f);
            return true;
        });
}

void KeyCommandsController::registerLearnTargets()
{
    const auto add =
        [this](std::initializer_list<const char*> ids, const CommandRegistry::TargetAction& action)
    {
        for (const auto* id : ids)
            registry.addTarget(id, action);
    };
    // Application actions act on a press only.
    const auto onPress = [](std::function<void(const juce::String&)> act)
    {
        // Drops the value and ignores releases, so a button that sends 127 and then 0 acts once.
        // The action gets the part after the slash: "app/scenePrev" arrives as "scenePrev".
        return [act = std::move(act)](const juce::String& target, int, bool pressed)
        {
            if (pressed)
                act(target.fromFirstOccurrenceOf("/", false, false));
        };
    };
    add({"app/scenePrev"}, onPress([this](const juce::String&)
                                   { owners.scenes.recallScene(owners.scenes.getActiveScene() - 1); }));
    add({"app/sceneNext"}, onPress([this](const juce::String&)
                                   { owners.scenes.recallScene(owners.scenes.getActiveScene() + 1); }));
    add({"app/scene*"}, onPress(
                            [this](const juce::String& control)
                            {
                                const auto digits = control.fromFirstOccurrenceOf("scene", false, false);
                                // "scenePrev" and "sceneNext" fit the pattern "app/scene*" too;
                                // their rest, "Prev" or "Next", is not a number and stops here.
                                if (digits.isEmpty() || !digits.containsOnly("0123456789"))
                                    return;
                                const int n = digits.getIntValue();
                                // Targets count scenes from 1 and recallScene() from 0: "scene3"
                                // recalls index 2. A number beyond the present scene count does
                                // nothing, as a learned target can outlast its scene.
                                if (n >= 1 && n <= owners.scenes.sceneCount())
                                    owners.scenes.recallScene(n - 1);
                            }));
    add({"app/padStop"}, onPress([this](const juce::String&) { pads.stopAll(); }));
    add({"app/ducking"}, onPress([this](const juce::String&) { toggleDucking(); }));
    add({"app/tapTempo"}, onPress([this](const juce::String&) { owners.tempo.tapTempoNow(); }));
    add({"app/transposeUp", "app/transposeDown"},
        onPress([this](const juce::String& control)
                { owners.tempo.bumpTranspose(control == "transposeUp" ? 1 : -1); }));
    add({"pads/*"},
        [this](const juce::String& target, int value, bool)
        {
            // Spreads 0..127 evenly over -96..+6 dB, about 0.8 dB for each step: 0 gives -96, 64
            // about -44.6 and 127 gives +6. stepLearnedTarget() clamps to the same two ends, so
            // change them together.
            if (const int pad = padOfGainControl(target.fromFirstOccurrenceOf("/", false, false)); pad >= 0)
                pads.setPadGainDb(pad, (float) juce::jlimit(0, 127, value) / 127.0f * 102.0f - 96.0f);
        });
    // A channel control's target starts with its channel's key (type ":" number): the model's
    // operation on that channel, through the strip that shows it, if any, which only says a switch.
    const CommandRegistry::TargetAction strip = [this](const juce::String& target, int value, bool pressed)
    {
        const auto key = target.upToFirstOccurrenceOf("/", false, false);
        const auto control = target.fromFirstOccurrenceOf("/", false, false);
        // A strip that shows the channel takes the value first. Without one the model is called
        // with the type and number read from the key, so a learned control keeps working on a
        // channel that has no strip.
        if (auto* owner = stripWithKey(mixer, key))
            owner->applyLearnedValue(control, value, pressed);
        else if (const auto channel = channelOfKey(key))
            mixer.model().applyLearnedControl(channel->first, channel->second, control, value, pressed);
    };
    // The pattern starts with the enum's number, the same form channelOfKey() reads back. These
    // numbers are part of the stored learn targets, so renumbering ChannelType would point saved
    // maps at other channels.
    for (const auto type : {ChannelType::audio, ChannelType::instrument, ChannelType::aux, ChannelType::group,
                            ChannelType::master})
        registry.addTarget(juce::String((int) type) + ":*", strip);
}

void KeyCommandsController::applyLearnedMidi(const juce::String& target, int value, bool pressed)
{
    // A target needs a slash between its owner and its control. One without it is dropped before
    // the undo history is told of an edit that will not happen.
    if (!target.containsChar('/'))
        return;
    // Learned controls come without a mouse press: their edits are the user's for the undo history.
    owners.undo.noteEditWithoutMouse();
    registry.applyTarget(target, value, pressed);
}

// Goes past the registry, whose target actions take an absolute value and not a step: pad gains
// are worked out here, channel controls are stepped by the model. An "app/" target has no channel
// key and falls through without effect.
void KeyCommandsController::stepLearnedTarget(const juce::String& target, int steps)
{
    if (!target.containsChar('/'))
        return;
    owners.undo.noteEditWithoutMouse();
    const auto channel = target.upToFirstOccurrenceOf("/", false, false);
    const auto control = target.fromFirstOccurrenceOf("/", false, false);
    if (channel == "pads")
    {
        if (const int pad = padOfGainControl(control); pad >= 0)
        {
            const float now = pads.pad(pad).gainDb;
            // One step is 1 dB, held within -96..+6: from 5.5 dB a step up gives 6. Zero steps
            // means reset, which for a pad is 0 dB.
            pads.setPadGainDb(pad, steps == 0 ? 0.0f : juce::jlimit(-96.0f, 6.0f, now + (float) steps));
        }
        return;
    }
    if (const auto key = channelOfKey(channel))
        mixer.model().stepLearnedControl(key->first, key->second, control, steps);
}

std::vector<KeyCommands::Learned> KeyCommandsController::learnedKeyList()
{
    std::vector<KeyCommands::Learned> rows;
    for (const auto& [target, key] : FaderMidi::keyMap(registry))
    {
        auto name = registry.targetName(target);
        // A name equal to the target means that nobody could name it, since learnTargetName()
        // returns the id when no strip matches. Only then do the texts for application targets
        // come in.
        if (name == target && target.startsWith("app/"))
        {
            const auto control = target.substring(4);
            // The table holds the English texts and translates at each lookup, so the names follow
            // a change of language although the table is static.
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
            // "app/scene3" becomes "Recall scene 3". The named flag keeps "scenePrev" and
            // "sceneNext" out, as they begin with "scene" too.
            if (!named && control.startsWith("scene"))
                name = Lang::tr("Recall scene ") + control.substring(5);
        }
        // The hint matches what takeLearnKey() does with the modifiers for targets that are not
        // toggles.
        if (!FaderMidi::isToggleTarget(target))
            name << Lang::tr(" (key: up, Shift: down, Alt: reset)");
        rows.push_back({target, name, key});
    }
    // Sorted last, once the names are final, because the order goes by the name shown and not by
    // the target id.
    std::sort(rows.begin(), rows.end(), KeyCommands::learnedBefore);
    return rows;
}

void KeyCommandsController::takeMidiSnapshot()
{
    auto& activity = FaderMidi::midiActivity(registry);
    // Read before the codes, as in the poll: a message that arrives during the copy leaves this
    // total behind the live one, so the next poll looks again.
    midiTotalSeen = activity.total.load();
    for (size_t code = 0; code < midiCountSeen.size(); ++code)
    {
        midiCountSeen[code] = activity.count[code].load();
        midiValueSeen[code] = activity.value[code].load();
    }
}

void KeyCommandsController::loadLearnedMaps()
{
    // Without a settings file both maps are still set, from an empty var. The two names must match
    // those pollLearnedMidi() writes.
    auto* s = settings.get();
    FaderMidi::midiMapFromVar(registry,
                              s != nullptr ? OutsideJson::parse(s->getValue("faderCcMap")) : juce::var());
    FaderMidi::keyMapFromVar(registry,
                             s != nullptr ? OutsideJson::parse(s->getValue("faderKeyMap")) : juce::var());
    takeMidiSnapshot();
}

void KeyCommandsController::pollLearnedMidi()
{
    auto& activity = FaderMidi::midiActivity(registry);
    const auto learning = FaderMidi::learningTarget(registry);
    // The mark is handed to the frame only when it changed, so a resting tick makes no text.
    const int learnMark = (learning.isNotEmpty() ? 1 : 0) + 2 * (Lang::uiLanguage + 1);
    // The mark packs both things the text depends on: the lowest bit is the learn, the rest the
    // language. With uiLanguage 0 it is 2 at rest and 3 while learning; with uiLanguage 1 it is 4
    // and 5.
    if (learnMark != shownLearnMark)
    {
        shownLearnMark = learnMark;
        frame.keysShowLearnState(learning.isNotEmpty() ? Lang::tr("LRN") : "CC");
    }

    // The total is read before the codes: a message recorded while they are looked at raises it after
    // its own count, so the next poll sees that total moved and looks again.
    const int total = activity.total.load();
    // Learned actions fire only while no learn waits; otherwise the control being learned would
    // also move whatever it was mapped to before. An unchanged total skips the walk through the
    // codes.
    if (learning.isEmpty() && total != midiTotalSeen)
    {
        midiTotalSeen = total;
        // A copy: a learned action may change the map (a scene recall, for one).
        const auto map = FaderMidi::midiMap(registry);
        for (const auto& [target, code] : map)
        {
            const auto c = (size_t) code;
            // The seen counts stay as they were until the loop is over. Several targets may share
            // one code, and updating the count here would let only the first of them act.
            if (activity.count[c].load() == midiCountSeen[c])
                continue;
            const int value = activity.value[c].load();
            // A press is the crossing, not the level. Codes below 128 cross at 64: 60 to 70 is a
            // press, 70 to 100 is not. Codes from 128 up cross when they leave 0. Either way the
            // target is called with the new value, as a continuous control needs each move and not
            // just presses.
            const bool pressed =
                code < 128 ? value >= 64 && midiValueSeen[c] < 64 : value > 0 && midiValueSeen[c] == 0;
            applyLearnedMidi(target, value, pressed);
        }
        // Goes through all the codes, not only the mapped ones, so activity on a code that nothing
        // uses yet cannot fire later, when a target is mapped to it.
        for (size_t c = 0; c < midiCountSeen.size(); ++c)
            if (activity.count[c].load() != midiCountSeen[c])
            {
                midiCountSeen[c] = activity.count[c].load();
                midiValueSeen[c] = activity.value[c].load();
            }
    }
    else if (learning.isNotEmpty() && total != FaderMidi::pendingLearn(registry)->activityAtStart)
    {
        const int code = activity.lastCode.load();
        const auto target = learning;
        // A negative code maps nothing, yet the learn still ends below.
        if (code >= 0)
        {
            FaderMidi::setMidiCode(registry, target, code);
            A11y::announce(owner, learnTargetName(target) + ": " + FaderMidi::describeCode(code), true);
        }
        FaderMidi::endLearn(registry);
        // The learning event itself fires nothing.
        takeMidiSnapshot();
    }

    // Reads and clears the flag in one step, so a change made while the maps are being written
    // raises it again and is saved at the next poll. Both maps are written whichever of them
    // changed.
    if (FaderMidi::mapsChanged(registry).exchange(false))
    {
        if (auto* s = settings.get())
        {
            s->setValue("faderCcMap", juce::JSON::toString(FaderMidi::midiMapToVar(registry), true));
            s->setValue("faderKeyMap", juce::JSON::toString(FaderMidi::keyMapToVar(registry), true));
            s->saveIfNeeded();
        }
    }
}

// Keys ----------------------------------------------------------------------------------------------------

namespace
{
bool textBoxHasTheKeys()
{
    // With no focused component the cast gets null and the answer is false. Subclasses of
    // TextEditor count as text boxes too.
    return dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent()) != nullptr;
}

// No text box takes a function key, so a user expects its command wherever the keys are.
bool isFunctionKey(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    return code >= juce::KeyPress::F1Key && code <= juce::KeyPress::F35Key;
}

// A key a text box left alone (Ctrl+= and the like) belongs to the text being typed, not to the mixer.
bool leftToTheTextBox(const juce::KeyPress& key)
{
    return textBoxHasTheKeys() && !isFunctionKey(key);
}
} // namespace

bool KeyCommandsController::takeLearnKey(const juce::KeyPress& key)
{
    // A waiting learn takes whatever key comes, even while a text box has the focus, so nothing
    // else acts on it. Escape always cancels and therefore cannot be learned here.
    if (FaderMidi::learningTarget(registry).isNotEmpty())
    {
        if (key.getKeyCode() == juce::KeyPress::escapeKey)
            FaderMidi::cancelLearn(registry, true);
        else
            FaderMidi::learnKey(registry, key);
        return true;
    }
    if (FaderMidi::keyMap(registry).empty() || leftToTheTextBox(key))
        return false;
    const auto mods = key.getModifiers();
    // Held in a local list, so an action that changes the key map cannot disturb the loop.
    const auto targets = FaderMidi::targetsForKey(registry, key);
    for (const auto& target : targets)
    {
        // A toggle gets one full press, value 127, and no release. Other targets move by a step
        // that the modifiers choose: Alt resets and wins over Shift, Shift goes down, neither goes
        // up.
        if (FaderMidi::isToggleTarget(target))
            applyLearnedMidi(target, 127, true);
        else
            stepLearnedTarget(target, mods.isAltDown() ? 0 : mods.isShiftDown() ? -1 : 1);
    }
    return !targets.isEmpty();
}

bool KeyCommandsController::takeCommandKey(const juce::KeyPress& key)
{
    // The user's own keys must be in the table before the lookup, or the first press would be
    // matched without them. Later calls return at once.
    loadKeyCommands();
    const auto id = KeyCommands::commandForKey(registry, key);
    if (id.isEmpty() || leftToTheTextBox(key))
        return false;
    if (!id.startsWith("pad."))
        return runKeyCommand(id);

    // A pad plays from no key while a text box has the keys, a function key neither.
    if (textBoxHasTheKeys())
        return false;
    const int code = key.getKeyCode();
    // A held key repeats its press. The repeat is reported as used, so it neither plays the pad
    // again nor travels on to another handler. Only the key code counts, not the modifiers.
    if (std::find(heldPadKeys.begin(), heldPadKeys.end(), code) != heldPadKeys.end())
        return true;
    pads.trigger(KeyCommands::padIndexOf(id), 1.0f);
    heldPadKeys.push_back(code);
    return true;
}

void KeyCommandsController::keyStatesChanged()
{
    // Asks for the present state of each held key, so it does not matter which key's change led to
    // the call, and several released together are dropped at once.
    heldPadKeys.erase(std::remove_if(heldPadKeys.begin(), heldPadKeys.end(),
                                     [](int held) { return !juce::KeyPress::isKeyCurrentlyDown(held); }),
                      heldPadKeys.end());
}

bool KeyCommandsController::claimsKey(const juce::KeyPress& key)
{
    // Only answers and runs nothing. While a learn waits each key is claimed, pad keys included,
    // because takeLearnKey() would take it.
    if (FaderMidi::learningTarget(registry).isNotEmpty() ||
        !FaderMidi::targetsForKey(registry, key).isEmpty())
        return true;
    // Pad keys belong to the pads, which leave a context-menu key alone.
    const auto id = registry.commandForKey(key);
    return id.isNotEmpty() && !id.startsWith("pad.");
}

// The user's keys and the Key Commands window ---------------------------------------------------------------

void KeyCommandsController::loadKeyCommands()
{
    if (keyCommandsLoaded)
        return;
    // Set before the work, so a call that comes back through the registry's keys loader, which is
    // this same method, returns at once. A missing settings file is not tried again either.
    keyCommandsLoaded = true;
    auto* s = settings.get();
    if (s == nullptr)
        return;
    // The stored keys replace the table and are not merged into it. Text that does not parse to an
    // object leaves the table empty.
    KeyCommands::userKeys(registry).clear();
    const auto stored = OutsideJson::parse(s->getValue("keyCommands", "{}"));
    if (auto* object = stored.getDynamicObject())
        for (const auto& entry : object->getProperties())
        {
            const auto id = entry.name.toString();
            // Entries that are not text or name an unknown command are passed over one by one; the
            // others still load.
            if (entry.value.isString() && KeyCommands::findCommand(id) != nullptr)
                KeyCommands::setKey(registry, id, entry.value.toString());
        }
}

void KeyCommandsController::saveKeyCommands()
{
    if (auto* s = settings.get())
    {
        s->setValue("keyCommands", KeyCommands::toJson(registry));
        s->saveIfNeeded();
    }
}

void KeyCommandsController::showKeyCommands()
{
    // The stored keys are read before the window is built on the registry, so its first change
    // cannot save a table that lacks them.
    loadKeyCommands();
    if (keysWindow != nullptr)
    {
        keysWindow->toFront(true);
        return;
    }
    keysWindow = std::make_unique<KeyCommandsUi::Window>(registry);
    A11y::announceThrough(*keysWindow, owner);
    auto& window = *keysWindow;
    window.getContent().onChanged = [this] { saveKeyCommands(); };
    window.onClose = [this, closing = &window]
    {
        // Posted: the close comes from inside the window. The window may be gone by then, and another
        // opened in its place.
        juce::MessageManager::callAsync(
            [this, weak = juce::Component::SafePointer<juce::Component>(closing)]
            {
                if (weak != nullptr && weak.getComponent() == keysWindow.get())
                    keysWindow.reset();
            });
    };
    auto& over = owner;
    window.centreAroundComponent(&over, window.getWidth(), window.getHeight());
    window.setVisible(true);
    window.toFront(true);
}

// The answers the registry's users ask for ------------------------------------------------------------------

juce::String KeyCommandsController::learnTargetName(const juce::String& id) const
{
    const int slash = id.indexOfChar('/');
    if (slash < 0)
        return id;
    // For a strip called "Bass" with key "1:4", the target "1:4/pan" reads "Bass - pan". Targets
    // under "app/" and "pads/" match no strip and keep their id, which learnedKeyList() relies on
    // to spot unnamed ones.
    if (auto* strip = stripWithKey(mixer, id.substring(0, slash)))
        return strip->getName() + " - " + id.substring(slash + 1);
    return id;
}

void KeyCommandsController::installAnswers()
{
    registry.setKeysLoader([this] { loadKeyCommands(); });
    registry.setTargetNames([this](const juce::String& id) { return learnTargetName(id); },
                            [this](InsertEffect* effect, const juce::String& parameter)
                            {
                                // The strip that holds the effect answers with an id and the
                                // others with empty text; the first id found is used. Empty text
                                // as the result means that no strip knows the effect.
                                for (auto* strip : mixer.allStrips())
                                    if (auto id = strip->effectLearnTargetId(effect, parameter);
                                        id.isNotEmpty())
                                        return id;
                                return juce::String();
                            });
    registry.setLearnedKeys([this] { return learnedKeyList(); },
                            // The registry holds this: it lives as long.
                            [&commands = registry](const juce::String& target, const juce::String& keyText)
                            {
                                // Empty text takes the key away from the target.
                                if (keyText.isEmpty())
                                {
                                    FaderMidi::setKey(commands, target, {});
                                    return;
                                }
                                auto key = juce::KeyPress::createFromDescription(keyText);
                                // A step target uses Shift and Alt for direction and reset, so its
                                // key is put through stepKeyOf() before it is stored. A toggle
                                // keeps the key as typed.
                                if (!FaderMidi::isToggleTarget(target))
                                    key = FaderMidi::stepKeyOf(key);
                                FaderMidi::setKey(commands, target, key.getTextDescription());
                            });
    registry.setPadKeys(
        [this](int pad)
        {
            // The pad number comes from the caller, so it is checked before it is used as an
            // index; out of range reads as no key.
            if (pad < 0 || pad >= SamplePads::numPads)
                return juce::String();
            const int code = pads.pad(pad).key;
            return code != 0 ? juce::KeyPress(code).getTextDescription() : juce::String();
        },
        [this](int pad, const juce::String& keyText)
        {
            if (pad < 0 || pad >= SamplePads::numPads)
                return;
            // Only the key code is kept and modifiers in the text are dropped. Code 0 stands for
            // no key, which is what empty text sets.
            int code = keyText.isEmpty() ? 0 : juce::KeyPress::createFromDescription(keyText).getKeyCode();
            // Letters are stored as capitals: 'q', code 113, becomes 'Q', code 81.
            if (code >= 'a' && code <= 'z')
                code -= 'a' - 'A';
            // The model moves a key another pad held to this one.
            pads.setPadKey(pad, code);
        });

    const auto commandFor = [this](const juce::KeyPress& key)
    {
        const auto id = registry.commandForKey(key);
        // Pad keys belong to the pads, which cannot give theirs up from here.
        return id.startsWith("pad.") ? juce::String() : id;
    };
    CommandRegistry::KeyHolders holders;
    holders.commandOf = commandFor;
    holders.ownerOf = [this, commandFor](const juce::KeyPress& key)
    {
        if (const auto id = commandFor(key); id.isNotEmpty())
            return Lang::tr("Key Command: ") + id;
        // Pad keys are stored without modifiers, so a key pressed with Shift, Ctrl or Alt cannot
        // belong to a pad.
        const auto mods = key.getModifiers();
        if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
            return juce::String();
        // Both sides are raised to capitals, so a pad key held as a small letter still matches.
        const auto upper = [](int c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; };
        for (const auto& pad : pads.allPads())
            if (pad.key != 0 && upper(pad.key) == upper(key.getKeyCode()))
                return Lang::tr("Sample Pad key");
        return juce::String();
    };
    holders.release = [this, commandFor](const juce::KeyPress& key)
    {
        // A pad's key gives an empty id here, so it is refused with false and stays with its pad,
        // although ownerOf names the pad as its holder.
        const auto id = commandFor(key);
        if (id.isEmpty())
            return false;
        // An empty key unbinds the command. It is saved right here because the change does not
        // come through the Key Commands window, whose onChanged would otherwise save it.
        KeyCommands::setKey(registry, id, {});
        saveKeyCommands();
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
                // Result 1 is taken as Replace. With any other result the callback is not run and
                // the key stays with its holder.
                if (result == 1 && then)
                    then();
            });
    };
    registry.setKeyHolders(std::move(holders));
}

WindowSetMember KeyCommandsController::windowSetMember()
{
    WindowSetMember member;
    // Looks the window up at each call and gives null while it is closed, so a window set never
    // keeps a pointer to a closed one. The return type is spelled out to turn the window's own
    // type into a plain Component pointer.
    member.window = [this]() -> juce::Component* { return keyCommandsWindow(); };
    member.open = [this] { showKeyCommands(); };
    return member;
}
