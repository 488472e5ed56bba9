#include "platform/SharedOutputDevices.h"

#include <alsa/asoundlib.h>

namespace
{
juce::String hintText(const void* hint, const char* key)
{
    char* text = snd_device_name_get_hint(hint, key);
    const auto result = juce::String::fromUTF8(text);
    ::free(text);
    return result;
}

/** The names under which the framework's ALSA type lists the PCMs that mix several programs: the
    default device, PulseAudio, PipeWire and dmix. Plug-ins, converters and direct hardware are left
    out: they are not outputs of their own, or opening one would take the card from its program. */
juce::StringArray sharedAlsaOutputNames()
{
    juce::StringArray names;
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) == 0 && hints != nullptr)
    {
        for (void** h = hints; *h != nullptr; ++h)
        {
            const auto id = hintText(*h, "NAME");
            if (hintText(*h, "IOID") == "Input")
                continue;
            if (id != "default" && id != "pulse" && id != "pipewire" && !id.startsWith("dmix"))
                continue;
            const auto description = hintText(*h, "DESC").replace("\n", "; ");
            names.add(description.isEmpty() ? id : description);
        }
        snd_device_name_free_hint(hints);
    }
    // The framework adds these two itself when the hints do not list them.
    names.add("Default ALSA Output");
    names.add("Pulseaudio output");
    return names;
}

/** The sound server's outputs: every JACK client that takes sound (PipeWire's JACK lists each sink),
    then the ALSA outputs that mix several programs. */
class SoundServerOutputType : public juce::AudioIODeviceType
{
public:
    SoundServerOutputType()
        : juce::AudioIODeviceType("Shared outputs"),
          jack(juce::AudioIODeviceType::createAudioIODeviceType_JACK()),
          alsa(juce::AudioIODeviceType::createAudioIODeviceType_ALSA())
    {
    }

    void scanForDevices() override
    {
        names.clear();
        owners.clear();
        const auto sharedAlsa = sharedAlsaOutputNames();
        for (auto* type : {jack.get(), alsa.get()})
        {
            if (type == nullptr)
                continue;
            type->scanForDevices();
            for (const auto& name : type->getDeviceNames(false))
            {
                if (type == alsa.get() && !sharedAlsa.contains(name))
                    continue;
                if (names.contains(name))
                    continue;
                names.add(name);
                owners.push_back(type);
            }
        }
    }

    juce::StringArray getDeviceNames(bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray() : names;
    }

    int getDefaultDeviceIndex(bool) const override { return 0; }

    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override
    {
        return asInput || device == nullptr ? -1 : names.indexOf(device->getName());
    }

    bool hasSeparateInputsAndOutputs() const override { return true; }

    juce::AudioIODevice* createDevice(const juce::String& outputDeviceName, const juce::String&) override
    {
        const int index = names.indexOf(outputDeviceName);
        return index < 0 ? nullptr : owners[(size_t) index]->createDevice(outputDeviceName, {});
    }

private:
    std::unique_ptr<juce::AudioIODeviceType> jack, alsa;
    juce::StringArray names;
    std::vector<juce::AudioIODeviceType*> owners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SoundServerOutputType)
};
} // namespace

namespace SharedOutputDevices
{
std::unique_ptr<juce::AudioIODeviceType> createDeviceType()
{
    return std::make_unique<SoundServerOutputType>();
}
} // namespace SharedOutputDevices
