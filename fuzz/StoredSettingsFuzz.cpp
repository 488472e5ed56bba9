// libFuzzer entry for the mixer's stored JSON settings (hardware set-up, port names, application inputs,
// learned MIDI and key maps): a damaged settings file is read or ignored, never a crash.
#include "engine/HardwareSetup.h"
#include "engine/IoNames.h"
#include "engine/OutsideJson.h"
#include "setup/CommandRegistry.h"
#include "setup/FaderMidi.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // As a file or a download is read: UTF-8 when it is, else one character per byte.
    const auto text = juce::String::createStringFromData(data, (int) size);
    const auto parsed = OutsideJson::parse(text);
    const auto setup = HardwareSetup::fromVar(parsed);
    (void) setup.deviceNames();
    IoNames names;
    names.fromJson(text);
    (void) names.toJson();
    names.appInputsFromJson(text);
    (void) names.appInputsToJson();
    CommandRegistry registry;
    FaderMidi::midiMapFromVar(registry, parsed);
    FaderMidi::keyMapFromVar(registry, parsed);
    return 0;
}
