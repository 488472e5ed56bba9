/*
 * Maps command ids and learned targets to actions, and holds the learn state and the callbacks
 * that the rest of the program plugs in. runCommand and applyTarget both look up their action
 * through find, then run a copy of it. The media actions are registered on construction but look
 * for the player only when they run, so setMedia may come later or replace it. The forwarding
 * methods test their callback first and fall back to something harmless, such as an empty text,
 * when none is set.
 */
#include "setup/CommandRegistry.h"

#include "app/WindowServices.h"
#include "setup/FaderMidi.h"
#include "setup/LearnOutline.h"

CommandRegistry::CommandRegistry()
{
    addMediaTargets();
}

CommandRegistry::~CommandRegistry() = default;

CommandRegistry* CommandRegistry::of(juce::Component& component)
{
    // A component for which no Owner is found gives null, so callers have to test the result.
    auto* owner = WindowServices::find<Owner>(component);
    return owner != nullptr ? &owner->commandRegistry() : nullptr;
}

// Hands out the map itself, as midiCodes and learnedKeyMap do: callers edit it in place, and no
// setter sees the change.
std::map<juce::String, juce::String>& CommandRegistry::userKeys() noexcept
{
    return userKeyMap;
}

const std::map<juce::String, juce::String>& CommandRegistry::userKeys() const noexcept
{
    return userKeyMap;
}

std::map<juce::String, int>& CommandRegistry::midiCodes() noexcept
{
    return midiCodeMap;
}

const std::map<juce::String, int>& CommandRegistry::midiCodes() const noexcept
{
    return midiCodeMap;
}

std::map<juce::String, juce::String>& CommandRegistry::learnedKeyMap() noexcept
{
    return learnedKeyTexts;
}

const std::map<juce::String, juce::String>& CommandRegistry::learnedKeyMap() const noexcept
{
    return learnedKeyTexts;
}

// The map accessors do not touch this flag; raising and clearing it is left to those who hold the
// reference.
std::atomic<bool>& CommandRegistry::learnedMapsChanged() noexcept
{
    return mapsChangedFlag;
}

// Gives the owning pointer, so a caller can start a learn by filling it or end one by resetting
// it. The const form only lets a caller look, and is null while no learn runs.
std::unique_ptr<FaderMidi::PendingLearn>& CommandRegistry::runningLearn() noexcept
{
    return pending;
}

const FaderMidi::PendingLearn* CommandRegistry::runningLearn() const noexcept
{
    return pending.get();
}

FaderMidi::MidiActivity& CommandRegistry::midiActivity() noexcept
{
    return activity;
}

template <typename Action>
const Action* CommandRegistry::find(const std::map<juce::String, Action>& owners, const juce::String& id)
{
    if (const auto exact = owners.find(id); exact != owners.end())
        return &exact->second;
    const Action* found = nullptr;
    // Below zero, so that a bare "*", whose start is empty and has length 0, can still match as
    // the last resort.
    int foundLength = -1;
    for (const auto& [key, action] : owners)
    {
        if (!key.endsWithChar('*'))
            continue;
        const auto start = key.dropLastCharacters(1);
        if (id.startsWith(start) && start.length() > foundLength)
        {
            found = &action;
            foundLength = start.length();
        }
    }
    return found;
}

void CommandRegistry::addCommand(const juce::String& id, CommandAction action)
{
    // An id registered again replaces its earlier action.
    commands[id] = std::move(action);
}

bool CommandRegistry::hasCommand(const juce::String& id) const
{
    const auto* action = find(commands, id);
    // An entry that holds an empty function counts as no command, just as runCommand treats it.
    return action != nullptr && *action;
}

bool CommandRegistry::runCommand(const juce::String& id) const
{
    // A copy: the action may register commands anew.
    const auto* found = find(commands, id);
    if (found == nullptr || !*found)
        return false;
    const auto action = *found;
    // The action gets the full id, so one registered under a "*" key can tell which command was
    // meant. Its answer is passed on, and false can therefore also come from an action that did
    // nothing.
    return action(id);
}

void CommandRegistry::addTarget(const juce::String& target, TargetAction action)
{
    targets[target] = std::move(action);
}

bool CommandRegistry::hasTarget(const juce::String& target) const
{
    const auto* action = find(targets, target);
    return action != nullptr && *action;
}

bool CommandRegistry::applyTarget(const juce::String& target, int value, bool pressed) const
{
    const auto* found = find(targets, target);
    if (found == nullptr || !*found)
        return false;
    // Copied for the same reason as in runCommand: the action may replace its own entry while it
    // runs.
    const auto action = *found;
    action(target, value, pressed);
    // Target actions return nothing, so true means only that one was found. A media target answers
    // true even without a player, where a media command answers false.
    return true;
}

void CommandRegistry::addMediaTargets()
{
    // The media commands belong to whatever player is registered, so they act with or without the Media
    // window.
    const auto command = [this](const char* id, void (Media::*control)())
    {
        // The action keeps a pointer to this registry and looks up the player at each call, so it
        // never holds on to a player that setMedia has replaced.
        addCommand(id,
                   [this, control](const juce::String&)
                   {
                       if (mediaControls == nullptr)
                           return false;
                       (mediaControls.get()->*control)();
                       return true;
                   });
    };
    command("media.play", &Media::playPause);
    command("media.loop", &Media::toggleLoop);
    command("media.shuffle", &Media::toggleShuffle);

    static const std::pair<const char*, void (Media::*)()> learned[] = {
        {"app/mediaPrev", &Media::previousSong},
        {"app/mediaPlay", &Media::playPause},
        {"app/mediaStop", &Media::stop},
        {"app/mediaRec", &Media::record},
        {"app/mediaNext", &Media::nextSong},
        {"app/mediaLoop", &Media::toggleLoop},
        {"app/mediaShuffle", &Media::toggleShuffle},
    };
    // The capture names control anew because a structured binding cannot be captured directly
    // before C++20.
    for (const auto& [id, control] : learned)
        addTarget(id,
                  [this, control = control](const juce::String&, int, bool pressed)
                  {
                      // Player controls act on a press, like every application action.
                      if (pressed && mediaControls != nullptr)
                          (mediaControls.get()->*control)();
                  });
}

void CommandRegistry::setMedia(std::unique_ptr<Media> media)
{
    // Destroys the player controls held before; null leaves the media actions registered but
    // without effect.
    mediaControls = std::move(media);
}

void CommandRegistry::setPadKeys(std::function<juce::String(int)> keyOf,
                                 std::function<void(int, const juce::String&)> store)
{
    padKeyOf = std::move(keyOf);
    storePadKey = std::move(store);
}

juce::String CommandRegistry::padKey(int pad) const
{
    return padKeyOf ? padKeyOf(pad) : juce::String();
}

void CommandRegistry::setPadKey(int pad, const juce::String& keyText) const
{
    if (storePadKey)
        storePadKey(pad, keyText);
}

void CommandRegistry::setLearnedKeys(std::function<std::vector<KeyCommands::Learned>()> list,
                                     std::function<void(const juce::String&, const juce::String&)> store)
{
    learnedList = std::move(list);
    storeLearnedKey = std::move(store);
}

std::vector<KeyCommands::Learned> CommandRegistry::learnedKeys() const
{
    return learnedList ? learnedList() : std::vector<KeyCommands::Learned>();
}

void CommandRegistry::setLearnedKey(const juce::String& target, const juce::String& keyText) const
{
    if (storeLearnedKey)
        storeLearnedKey(target, keyText);
}

void CommandRegistry::setKeysLoader(std::function<void()> load)
{
    loadKeys = std::move(load);
}

juce::String CommandRegistry::commandForKey(const juce::KeyPress& key) const
{
    // Called at every lookup and before the maps are searched, so that keys it brings in already
    // count for this press.
    if (loadKeys)
        loadKeys();
    return KeyCommands::commandForKey(*this, key);
}

void CommandRegistry::setTargetNames(
    std::function<juce::String(const juce::String&)> nameOf,
    std::function<juce::String(InsertEffect*, const juce::String&)> effectTargetOf)
{
    nameOfTarget = std::move(nameOf);
    effectTargetOfParameter = std::move(effectTargetOf);
}

juce::String CommandRegistry::targetName(const juce::String& target) const
{
    // Without a naming callback the target id itself serves as the name.
    return nameOfTarget ? nameOfTarget(target) : target;
}

juce::String CommandRegistry::effectTarget(InsertEffect* effect, const juce::String& parameter) const
{
    return effectTargetOfParameter ? effectTargetOfParameter(effect, parameter) : juce::String();
}

void CommandRegistry::openParamLearnMenu(juce::Component& control, InsertEffect* effect,
                                         const juce::String& parameterName)
{
    if (!namesEffectTargets())
        return;
    const auto id = effectTarget(effect, parameterName);
    // An empty id means that the parameter has no target to learn, so no menu opens.
    if (id.isNotEmpty())
        FaderMidi::showMenuAtMouse(*this, id, FaderMidi::learnOutlineFor(control));
}

void CommandRegistry::setKeyHolders(KeyHolders newHolders)
{
    holders = std::move(newHolders);
}

void CommandRegistry::setMidiInputPresent(std::function<bool()> present)
{
    inputPresent = std::move(present);
}

void CommandRegistry::setConflictAlert(std::function<void(const juce::String&, const juce::String&)> alert)
{
    conflictAlert = std::move(alert);
}

void CommandRegistry::alertConflict(const juce::String& key, const juce::String& owner) const
{
    // A callback that is set replaces the built-in message; the two are never both shown.
    if (conflictAlert)
        conflictAlert(key, owner);
    else
        FaderMidi::showKeyTaken(key, owner);
}
