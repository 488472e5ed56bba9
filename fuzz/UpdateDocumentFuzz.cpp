// libFuzzer entry for update documents: any text from the update server is refused or read, and the
// signature check never trusts what it cannot verify.
#include "app/Ota.h"
#include "app/UpdateCheck.h"
#include "engine/OutsideJson.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // As a file or a download is read: UTF-8 when it is, else one character per byte.
    const auto text = juce::String::createStringFromData(data, (int) size);
    (void) UpdateCheck::readManifest(text);
    // A fresh key whose private half was thrown away: whatever the text, nothing may verify.
    const juce::StringArray keys{"2473872102c161453445dd7842103e9fa44be60d3e6760a0c3ba490b50a6a0ec"};
    const auto release =
        Ota::checkRelease(text, "2.5.4", keys, Ota::app, Ota::platform(), "https://updates.invalid");
    if (release.ok || Ota::verifyEnvelope(OutsideJson::parse(text), keys).isObject())
        __builtin_trap();
    return 0;
}
