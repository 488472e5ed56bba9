/*
 * Builds the state of a new scene as a separate value, leaving the request and the records in
 * Sources unchanged. A duplicate is a plain copy of a stored scene or of the live state and
 * returns at once. Otherwise the start is either a template laid over the live state or the live
 * state with fresh channels; the device choice, the Master output, the port names and the tempo
 * are then written into it in place. These edits cannot reach the live mixer's record because both
 * starts begin with copyOf.
 */
#include "projects/NewSceneState.h"

#include "engine/HardwareRemap.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "engine/OutsideXml.h"

namespace NewSceneState
{
namespace
{
/** A copy of the state whose top-level keys can be changed without reaching the original. A kit that
    a scene of an earlier version carried is left out: the project keeps its one kit beside the scenes. */
juce::var copyOf(const juce::var& state)
{
    // Copying a juce::var that holds an object only shares that object, so a later setProperty
    // would show in the source as well. clone() also copies the nested objects and arrays, which
    // the in-place edits of the strips rely on.
    auto copy = state.clone();
    // A void or otherwise unusable state becomes an empty object, so callers may use
    // getDynamicObject() on the result without a null check.
    if (copy.getDynamicObject() == nullptr)
        copy = juce::var(new juce::DynamicObject());
    copy.getDynamicObject()->removeProperty("samplePads");
    return copy;
}

// The record comes from ChannelStrip and gets routeFresh's routing on top: Audio 3 ends up on mono
// input 3, while a group keeps the record as it was made.
juce::var routedRecord(ChannelType type, int number, int defaultMasterOut)
{
    auto record = ChannelStrip::freshChannelVar(type, number, defaultMasterOut);
    auto settings = ChannelStrip::settingsFromVar(record["settings"]);
    if (routeFresh(type, number, settings, defaultMasterOut))
        record.getDynamicObject()->setProperty("settings", ChannelStrip::settingsToVar(settings));
    return record;
}

/** Calls fn with the settings object of every channel record of the state. */
template <typename Fn> void forEachSettings(juce::var& state, Fn&& fn)
{
    // The array and the settings objects are reached by pointer, so fn changes the state itself
    // and nothing has to be written back. Records without a settings object are passed over.
    if (auto* records = state["strips"].getArray())
        for (auto& record : *records)
            if (auto* settings = record["settings"].getDynamicObject())
                fn(record, *settings);
}

/** The settings key's id, or each id of its list, through `move`; other values stay. */
template <typename Move>
void remapIds(juce::DynamicObject& settings, const juce::Identifier& key, Move&& move)
{
    // A missing key reads as void and matches neither branch below, so it is not added to the
    // settings.
    const auto value = settings.getProperty(key);
    if (const auto* list = value.getArray())
    {
        juce::Array<juce::var> moved;
        // An entry that is no number keeps its place in the list; a double is cut to its whole
        // part before the move.
        for (const auto& id : *list)
            moved.add(id.isInt() || id.isInt64() || id.isDouble() ? juce::var(move((int) id)) : id);
        settings.setProperty(key, moved);
    }
    else if (value.isInt() || value.isInt64() || value.isDouble())
    {
        settings.setProperty(key, move((int) value));
    }
}

/** The template's channels over the live state; this computer's devices and port names stay, and the
    channels' hardware ports follow the devices by name. */
juce::var fromTemplate(const juce::var& live, const juce::var& stored, const HardwareSetup& hardware)
{
    // Template keys win over live ones, and a key the template lacks keeps its live value.
    auto state = copyOf(live);
    auto* target = state.getDynamicObject();
    if (auto* source = stored.getDynamicObject())
        for (const auto& entry : source->getProperties())
            if (entry.name != juce::Identifier("hardware") && entry.name != juce::Identifier("audioDevice") &&
                entry.name != juce::Identifier("ioNames") && entry.name != juce::Identifier("samplePads"))
                target->setProperty(entry.name, entry.value.clone());
    // Read from the stored template, since its "hardware" key was held back above and `state`
    // carries the live one. Ports are moved only if both sides name devices and the two lists
    // differ.
    const auto layout = HardwareSetup::fromVar(stored["hardware"]);
    if (layout.devices.empty() || hardware.devices.empty() || layout.devices == hardware.devices)
        return state;
    // Every port moves: the input and the extra inputs, the main and the extra outputs, the sends.
    forEachSettings(state,
                    [&](const juce::var&, juce::DynamicObject& settings)
                    {
                        remapIds(settings, "inputId",
                                 [&](int id) { return HardwareRemap::inputId(layout, hardware, id); });
                        remapIds(settings, "extraInputIds",
                                 [&](int id) { return HardwareRemap::extraInputId(layout, hardware, id); });
                        remapIds(settings, "outputId",
                                 [&](int id) { return HardwareRemap::outputId(layout, hardware, id); });
                        remapIds(settings, "outputExtra",
                                 [&](int id) { return HardwareRemap::extraOutputId(layout, hardware, id); });
                        remapIds(settings, "sendId",
                                 [&](int id) { return HardwareRemap::sendId(layout, hardware, id); });
                    });
    return state;
}

/** The device, rate and buffer size the request asks for, written into the state's device records. */
void applyHardware(juce::var& state, const NewSceneRequest& request, const Sources& sources)
{
    // With nothing asked for, the device records stay exactly as they were copied.
    if (request.hardware.isEmpty() && request.sampleRate.isEmpty() && request.bufferSize.isEmpty())
        return;
    auto* object = state.getDynamicObject();
    std::unique_ptr<juce::XmlElement> xml;
    // The present set-up is parsed and amended rather than rebuilt, so attributes the request does
    // not mention survive. Absent or unparsable text starts from an empty element.
    if (const auto text = state["audioDevice"].toString(); text.isNotEmpty())
        xml = OutsideXml::parse(text);
    if (xml == nullptr)
        xml = std::make_unique<juce::XmlElement>("DEVICESETUP");
    if (request.hardware.isNotEmpty())
    {
        xml->setAttribute("audioOutputDeviceName", request.hardware);
        xml->setAttribute("audioInputDeviceName", request.hardware);
        HardwareSetup setup;
        // The channel counts stay 0 when no offered device bears the requested name.
        HardwareSetup::Device device{request.hardware, 0, 0};
        for (const auto& offered : sources.devices)
            if (offered.name == request.hardware)
            {
                device.ins = offered.numInputs;
                device.outs = offered.numOutputs;
            }
        // The new record lists this one device, which is also its master; the devices listed
        // before are replaced.
        setup.devices.push_back(device);
        setup.master = request.hardware;
        object->setProperty("hardware", setup.toVar());
    }
    // getIntValue reads the leading digits and stops at the unit, so "48000 Hz" gives 48000.
    if (request.sampleRate.isNotEmpty())
        xml->setAttribute("audioDeviceRate", request.sampleRate.getIntValue());
    if (request.bufferSize.isNotEmpty())
        xml->setAttribute("audioDeviceBufferSize", request.bufferSize.getIntValue());
    object->setProperty("audioDevice", xml->toString());
}

void applyPortNames(juce::var& state, const NewSceneRequest& request)
{
    const std::pair<int, const juce::StringArray*> lists[] = {
        {IoNames::inputMono, &request.inputNames},
        {IoNames::outputMono, &request.outputNames},
        {IoNames::inputPair, &request.inputPairNames},
        {IoNames::outputPair, &request.outputPairNames}};
    // Four empty lists leave "ioNames" untouched, and the key is not created if it was absent.
    if (std::all_of(std::begin(lists), std::end(lists),
                    [](const auto& list) { return list.second->isEmpty(); }))
        return;
    // Each pass takes the text the previous one returned, so the four kinds of names gather in one
    // value.
    auto text = state["ioNames"].toString();
    for (const auto& [kind, names] : lists)
        text = IoNames::jsonWithNames(text, kind, *names);
    state.getDynamicObject()->setProperty("ioNames", text);
}
} // namespace

const std::vector<std::pair<ChannelType, int>>& defaultChannels()
{
    static const std::vector<std::pair<ChannelType, int>> channels{
        {ChannelType::audio, 1}, {ChannelType::audio, 2},      {ChannelType::audio, 3},
        {ChannelType::audio, 4}, {ChannelType::instrument, 1}, {ChannelType::aux, 1},
        {ChannelType::group, 1}, {ChannelType::master, 1},
    };
    return channels;
}

// Changes one field at most: outputId for a Master numbered 1 or lower, inputId for audio and Aux.
// Master 2, for example, returns false with its settings untouched.
bool routeFresh(ChannelType type, int number, ChannelStrip::Settings& settings, int defaultMasterOut)
{
    if (type == ChannelType::master && number <= 1)
    {
        settings.outputId = defaultMasterOut;
        return true;
    }
    if (type == ChannelType::audio || type == ChannelType::aux)
    {
        settings.inputId = type == ChannelType::audio ? IoRouting::inputMonoId(number) : IoRouting::noInputId;
        return true;
    }
    return false;
}

// `single` gives one record, otherwise there are eight. The track groups are emptied with the
// channels they came with; other live keys, such as the devices, carry over.
juce::var baseState(const juce::var& live, bool single, int defaultMasterOut)
{
    auto state = copyOf(live);
    juce::Array<juce::var> records;
    if (single)
        records.add(routedRecord(ChannelType::master, 1, defaultMasterOut));
    else
        for (const auto& [type, number] : defaultChannels())
            records.add(routedRecord(type, number, defaultMasterOut));
    state.getDynamicObject()->setProperty("strips", records);
    state.getDynamicObject()->setProperty("trackGroups", juce::Array<juce::var>());
    return state;
}

juce::var build(const NewSceneRequest& request, const Sources& sources)
{
    if (request.kind == 1)
    {
        const int index = request.sourceIndex;
        // The scene on display is taken from the live state, not from its stored record. With
        // activeIndex 2, source 1 copies scenes[1], while 2, -1 or an index past the end copies
        // live.
        if (index >= 0 && index < (int) sources.scenes.size() && index != sources.activeIndex)
            return copyOf(sources.scenes[(size_t) index]);
        return copyOf(sources.live);
    }

    // A template that no file has any more leaves the fresh mixer.
    auto state = request.kind == 2 && request.templateName.isNotEmpty() && sources.templateState.isObject()
                     ? fromTemplate(sources.live, sources.templateState, sources.hardware)
                     : baseState(sources.live, request.kind == 0, sources.defaultMasterOut);
    applyHardware(state, request, sources);
    // Runs after a template's ports were remapped, so the chosen id is stored as given. Further
    // Masters, numbered 2 and up, keep their output.
    if (request.masterOut > 0)
        forEachSettings(state,
                        [&](const juce::var& record, juce::DynamicObject& settings)
                        {
                            int type = 0, number = 0;
                            if (ChannelStrip::readChannelKey(record, type, number) &&
                                (ChannelType) type == ChannelType::master && number <= 1)
                                settings.setProperty("outputId", request.masterOut);
                        });
    applyPortNames(state, request);
    // Replaces the tempo of the live state or the template, held within 30 to 300: a request of
    // 500 stores 300, one of 12 stores 30.
    state.getDynamicObject()->setProperty("tempo", juce::jlimit(30.0, 300.0, request.bpm));
    return state;
}
} // namespace NewSceneState
