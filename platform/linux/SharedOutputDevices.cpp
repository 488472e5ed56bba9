#include "platform/SharedOutputDevices.h"

namespace
{
/** The sound server's outputs: every JACK client that takes sound (PipeWire's JACK lists each sink),
    then the ALSA outputs that go through a server or mixing plug-in ("default", PulseAudio,
    PipeWire). ALSA's direct hardware devices are left out: they are not shared, and opening one would
    take the card from the program that plays on it. */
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
        for (auto* type : {jack.get(), alsa.get()})
        {
            if (type == nullptr)
                continue;
            type->scanForDevices();
            for (const auto& name : type->getDeviceNames(false))
            {
                if (type == alsa.get() && name.contains("Direct hardware device"))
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
        return index < 0 ? nullptr : owners[(size_t)index]->createDevice(outputDeviceName, {});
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
