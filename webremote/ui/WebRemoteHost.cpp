// The web remote's host: the server's life, the phones' commands carried out by the mixer model and the
// pads, and the state and targets documents made from them, with or without a window attached.
#include "webremote/ui/WebRemoteHost.h"

#include "engine/BeatClock.h"
#include "pads/PadState.h"
#include "pads/SamplePads.h"
#include "setup/CommandRegistry.h"
#include "setup/KeyCommands.h"
#include "webremote/RemoteCommand.h"
#include "webremote/ui/RemoteStateDocument.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace
{
juce::var objectOf(std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    auto* o = new juce::DynamicObject();
    for (auto& [name, value] : properties)
        o->setProperty(name, value);
    return juce::var(o);
}

/** A whole number from a phone: cut toward zero, nothing when it is not a finite number within int. */
std::optional<int> remoteInteger(const juce::var& value)
{
    const double d = (double) value;
    if (!std::isfinite(d) || d < (double) std::numeric_limits<int>::min() ||
        d > (double) std::numeric_limits<int>::max())
        return std::nullopt;
    // A 64-bit integer keeps digits a double would round away.
    if (value.isInt64())
        return (int) (juce::int64) value;
    return (int) d;
}

/** A decimal from a phone; a magnitude no control could mean (1e300) reads as not a number, so the
    controls' finiteness checks ignore it instead of limiting it to their ends. */
double remoteDecimal(const juce::var& value)
{
    const double d = (double) value;
    return std::abs(d) <= 1.0e6 ? d : std::numeric_limits<double>::quiet_NaN();
}

/** Whether a key that is not a pad's is the same as this one: a command's (the user's or its default),
    a learned control's, or any entry of the user's key table. */
bool remotePadKeyClashes(const CommandRegistry& registry, const juce::String& keyText)
{
    const auto key = juce::KeyPress::createFromDescription(keyText);
    const auto isPad = [](const juce::String& id) { return id.startsWith("pad.") && id != "pad.stop"; };
    for (const auto& row : KeyCommands::allCommands())
        if (!isPad(row.id) && KeyCommands::sameKey(key, KeyCommands::keyTextFor(registry, row.id)))
            return true;
    for (const auto& [id, text] : registry.userKeys())
        if (!isPad(id) && KeyCommands::sameKey(key, text))
            return true;
    for (const auto& learned : registry.learnedKeys())
        if (KeyCommands::sameKey(key, learned.key))
            return true;
    return false;
}

/** Wrong PINs that pile up by this many since the user was last told make the window tell again. */
constexpr int wrongPinsToTell = 10;

/** Whether every integer field the command reads fits an int. */
bool remoteIntegersFit(const juce::String& name, const juce::var& command)
{
    namespace C = RemoteCommand;
    static const std::map<juce::String, std::vector<const char*>> fields{
        {C::scene, {"i"}},
        {C::padKey, {"i"}},
        {C::pan, {"t", "i"}},
        {C::inputGain, {"t", "i"}},
        {C::insertParam, {"t", "i", "s", "p"}},
        {C::watchInsert, {"t", "i", "s"}},
        {C::sendLevel, {"t", "i", "s"}},
        {C::fader, {"t", "i"}},
        {C::toggle, {"t", "i", "v"}}};
    const auto found = fields.find(name);
    if (found == fields.end())
        return true;
    for (auto* field : found->second)
        if (command.hasProperty(field) && !remoteInteger(command[field]).has_value())
            return false;
    return true;
}

/** The insert slot a "set" switch names ("bypass2" is slot 2), or -1 for another switch or slot. */
int remoteBypassSlot(const juce::String& name)
{
    if (!name.startsWith(RemoteCommand::bypassPrefix))
        return -1;
    const int slot =
        name.substring(juce::String(RemoteCommand::bypassPrefix).length()).trimStart().getIntValue();
    return slot >= 0 && slot < ChannelSettings::numInsertSlots ? slot : -1;
}
} // namespace

WebRemoteHost::WebRemoteHost(MixerModel& mixerModel, SamplePads& samplePads)
    : mixer(mixerModel), pads(samplePads)
{
    pads.addListener(this);
}

WebRemoteHost::~WebRemoteHost()
{
    pads.removeListener(this);
    close();
}

void WebRemoteHost::detach(Frame& frame) noexcept
{
    if (attached == &frame)
        attached = nullptr;
}

void WebRemoteHost::close()
{
    stopTimer();
    webRemote.reset();
}

std::optional<MixerModel::ChannelState> WebRemoteHost::channelState(ChannelType type, int number)
{
    return mixer.channelState((int) type, number);
}

bool WebRemoteHost::setChannelFader(ChannelType type, int number, double db)
{
    return editMixer([&] { return mixer.setChannelFader((int) type, number, db); });
}

bool WebRemoteHost::editMixer(const std::function<bool()>& edit)
{
    // Told in the same turn of the message thread as the change, so no check of the undo history sees
    // the change first and folds it, as the project's own settling, into its first entry.
    if (!edit())
        return false;
    if (attached != nullptr)
        attached->remoteEditedMixer();
    return true;
}

void WebRemoteHost::setup(const juce::String& settingsPath, bool systemPicksPort)
{
    close();
    webRemote = std::make_unique<WebRemote>(settingsPath);
    webRemote->systemPicksPort = systemPicksPort;
    webRemote->onCommand = [this](const juce::var& command) { handleCommand(command); };
    if (webRemote->enabled)
        webRemote->start();
    followServer();
}

void WebRemoteHost::setEnabled(bool on)
{
    if (webRemote == nullptr)
        return;
    webRemote->enabled = on;
    webRemote->saveSettings();
    if (on)
        webRemote->start();
    else
        webRemote->stop();
    followServer();
}

void WebRemoteHost::followServer()
{
    if (webRemote != nullptr && webRemote->isRunning())
    {
        if (!isTimerRunning())
        {
            ticks = 0;
            startTimer(tickIntervalMs);
        }
    }
    else
        stopTimer();
}

void WebRemoteHost::timerCallback()
{
    if (webRemote == nullptr || !webRemote->isRunning())
    {
        stopTimer();
        return;
    }
    tick(ticks);
    // Only the targets' turn is counted, so the count never runs out.
    ticks = (ticks + 1) % ticksPerTargets;
}

void WebRemoteHost::tick(int n)
{
    if (webRemote == nullptr || !webRemote->isRunning())
        return;
    const auto lastPoll = webRemote->lastStatePoll();
    const bool polled = lastPoll != 0 && juce::Time::getMillisecondCounter() - lastPoll < 5000;
    if (webRemote->webSocketCount() > 0 || polled)
        webRemote->setStateJson(stateJson());
    if (n % ticksPerTargets == 0)
        webRemote->setTargetsJson(targetsJson());
    // Told only to a window: with none attached the tries wait for the next one.
    // The shared limit, once reached, is told at once: PIN sign-in then waits on the addresses that
    // guessed.
    const bool limitNew = webRemote->sharedLimitReached() && !webRemote->sharedLimitShown;
    if (const int wrong = webRemote->wrongPinTries();
        attached != nullptr && wrong > 0 &&
        (wrong >= webRemote->wrongPinsShown + wrongPinsToTell || limitNew))
    {
        webRemote->wrongPinsShown = wrong;
        webRemote->sharedLimitShown = webRemote->sharedLimitShown || limitNew;
        attached->remoteWrongPinsPiledUp(wrong);
    }
}

void WebRemoteHost::pushState()
{
    if (webRemote != nullptr && webRemote->isRunning())
        webRemote->setStateJson(stateJson());
}

void WebRemoteHost::handleCommand(const juce::var& command)
{
    namespace C = RemoteCommand;
    const auto name = command.getProperty("c", {}).toString();
    auto integer = [&command](const char* field, int fallback)
    { return command.hasProperty(field) ? remoteInteger(command[field]).value_or(fallback) : fallback; };
    auto decimal = [&command](const char* field, double fallback)
    { return command.hasProperty(field) ? remoteDecimal(command[field]) : fallback; };
    // A channel command names its channel by type and number; the model carries it out and its strip,
    // listening, shows it.
    const int type = integer("t", -1), number = integer("i", -1);

    // Whatever changes the mixer goes through editMixer; choosing the watched insert changes only what
    // the pages are shown.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {C::scene,
         [&]
         {
             // A recall takes its own steps in the undo history.
             if (attached != nullptr)
                 attached->remoteRecallScene(integer("i", -1));
         }},
        {C::padKey,
         [&]
         {
             const int pad = integer("i", -1);
             const auto key = command.getProperty("key", {}).toString().trim();
             // A key that a command, a learned control or the user's key table holds is refused before
             // anything changes; one that another pad holds moves to this pad. The keys it must not clash
             // with are the window's, so with no window nothing changes.
             if (attached == nullptr)
                 return;
             auto& keys = attached->remoteCommands();
             if (pad >= 0 && pad < SamplePads::numPads && key.length() <= 1 &&
                 (key.isEmpty() || !remotePadKeyClashes(keys, key.toUpperCase())))
             {
                 KeyCommands::setKey(keys, C::padPrefix + juce::String(pad + 1), key.toUpperCase());
                 attached->remotePadKeysChanged();
             }
         }},
        {C::keyCommand,
         [&]
         {
             const auto id = command.getProperty("id", {}).toString();
             // A sounding pad may bring its channel into the mixer; a key command is the window's, which
             // tells its undo history as it does for a pressed key.
             if (id == C::stopPads)
                 pads.stopAll();
             else if (id.startsWith(C::padPrefix))
             {
                 const int pad = KeyCommands::padIndexOf(id);
                 if (pad >= 0 && pad < SamplePads::numPads)
                     editMixer(
                         [&]
                         {
                             pads.trigger(pad, 1.0f);
                             return true;
                         });
             }
             else if (attached != nullptr)
                 attached->remoteRunKeyCommand(id);
         }},
        {C::watchInsert,
         [&] {
             watch = {type, number, integer("s", -1)};
         }},
        {C::pan, [&] { editMixer([&] { return mixer.setChannelPan(type, number, decimal("v", 0.0)); }); }},
        {C::inputGain,
         [&] { editMixer([&] { return mixer.setChannelInputGain(type, number, decimal("db", 0.0)); }); }},
        {C::insertParam,
         [&]
         {
             editMixer(
                 [&] {
                     return mixer.setChannelInsertParam(type, number, integer("s", -1), integer("p", -1),
                                                        decimal("v", 0.0));
                 });
         }},
        {C::sendLevel,
         [&]
         {
             editMixer(
                 [&]
                 { return mixer.setChannelSendLevel(type, number, integer("s", -1), decimal("db", -96.0)); });
         }},
        // Limited only once it is known to be a level: an infinite one is ignored, not +6 dB.
        {C::fader,
         [&] { editMixer([&] { return mixer.setChannelFader(type, number, decimal("db", 0.0)); }); }},
        {C::toggle,
         [&]
         {
             const auto p = command.getProperty("p", {}).toString();
             const bool on = integer("v", 0) != 0;
             editMixer(
                 [&]
                 {
                     if (p == C::mute)
                         return mixer.setChannelMute(type, number, on);
                     if (p == C::solo)
                         return mixer.setChannelSolo(type, number, on);
                     if (p == C::safe)
                         return mixer.setChannelSafe(type, number, on);
                     if (p == C::phase)
                         return mixer.setChannelPhase(type, number, on);
                     if (const int slot = remoteBypassSlot(p); slot >= 0)
                         return mixer.setChannelInsertBypass(type, number, slot, on);
                     return false;
                 });
         }},
    };

    try
    {
        // A number that would wrap names some other channel, scene or pad: the command is refused whole.
        if (remoteIntegersFit(name, command))
            for (const auto& [commandName, run] : commands)
                if (name == commandName)
                {
                    run();
                    break;
                }
    }
    catch (const std::exception&)
    {
    }
    pushState();
}

juce::String WebRemoteHost::stateJson()
{
    auto* root = new juce::DynamicObject();
    juce::var result(root);
    juce::Array<juce::var> channels, sceneNames, padObjects;
    for (const auto& [type, number] : mixer.channelKeys())
        if (const auto state = mixer.channelState(type, number))
            channels.add(RemoteStateDocument::channelObject(*state));
    if (attached != nullptr)
        for (const auto& scene : attached->remoteSceneNames())
            sceneNames.add(scene);
    for (int p = 0; p < SamplePads::numPads; ++p)
        padObjects.add(RemoteStateDocument::padObject(PadState::of(pads, p), p));
    if (const auto [type, number, slot] = watch; type >= 0)
        if (const auto watched = mixer.channelState(type, number))
        {
            auto fxw = RemoteStateDocument::insertObject(mixer.channelInsertEffect(type, number, slot),
                                                         RemoteStateDocument::insertBypassed(*watched, slot));
            if (auto* o = fxw.getDynamicObject())
            {
                o->setProperty("t", type);
                o->setProperty("i", number);
                o->setProperty("s", slot);
            }
            root->setProperty("fxw", fxw);
        }
    root->setProperty("ch", channels);
    root->setProperty("scenes", sceneNames);
    root->setProperty("scene", attached != nullptr ? attached->remoteActiveScene() : -1);
    root->setProperty("sp", padObjects);
    root->setProperty("bpm", juce::roundToInt(BeatClock::bpm().load()));
    int beat = -1;
    if (BeatClock::running().load())
    {
        auto b = (int) std::fmod(std::floor(BeatClock::position().load()), 4.0);
        beat = b < 0 ? b + 4 : b;
    }
    root->setProperty("bt", beat);
    root->setProperty("ud", attached != nullptr && attached->remoteCanUndo() ? 1 : 0);
    root->setProperty("rd", attached != nullptr && attached->remoteCanRedo() ? 1 : 0);
    return juce::JSON::toString(result, true);
}

juce::String WebRemoteHost::targetsJson()
{
    juce::Array<juce::var> groups;
    auto group = [&groups](const juce::String& title, const juce::Array<juce::var>& items) {
        groups.add(objectOf({{"g", title}, {"items", items}}));
    };
    auto item = [](const juce::String& label, const juce::var& ref) {
        return objectOf({{"l", label}, {"r", ref}});
    };
    namespace C = RemoteCommand;
    for (const auto& [t, i] : mixer.channelKeys())
    {
        const auto state = mixer.channelState(t, i);
        if (!state)
            continue;
        auto control = [t = t, i = i](const juce::String& p) {
            return objectOf({{"k", "ch"}, {"t", t}, {"i", i}, {"p", p}});
        };
        juce::Array<juce::var> items{item("Mute", control(C::mute)), item("Solo", control(C::solo)),
                                     item("Fader (set a level)", control(C::fader))};
        for (const auto& send : state->sends)
            items.add(item("Send level to " + send.name,
                           objectOf({{"k", C::sendLevel}, {"t", t}, {"i", i}, {"s", send.slot}})));
        for (const auto& insert : state->inserts)
            items.add(item(insert.name + " (bypass)", control(C::bypassPrefix + juce::String(insert.slot))));
        group(state->name, items);
    }
    juce::Array<juce::var> sceneItems;
    const auto sceneNames = attached != nullptr ? attached->remoteSceneNames() : juce::StringArray();
    for (int k = 0; k < sceneNames.size(); ++k)
        sceneItems.add(item(sceneNames[k], objectOf({{"k", C::scene}, {"i", k}})));
    group("Scenes", sceneItems);
    juce::Array<juce::var> commandItems;
    for (auto& row : KeyCommands::allCommands())
        commandItems.add(
            item(row.category + ": " + row.description, objectOf({{"k", C::keyCommand}, {"id", row.id}})));
    group("Key Commands", commandItems);
    return juce::JSON::toString(objectOf({{"groups", groups}}), true);
}
