/*
 * Carries stored settings into the engine in one pass, reading each through a small helper that
 * supplies a fallback, and limiting the numbers before they are stored.
 */
#include "engine/EngineStartSettings.h"

#include "engine/AudioEngine.h"
#include "engine/IoNames.h"

#include <vector>

namespace EngineStartSettings
{
void load(AudioEngine& engine, const juce::PropertySet* settings)
{
    // The three helpers hold the only null checks, so the code below can ask for any key without
    // testing the settings itself.
    auto text = [settings](const char* key)
    { return settings != nullptr ? settings->getValue(key) : juce::String(); };
    auto number = [settings](const char* key, double fallback)
    { return settings != nullptr ? settings->getDoubleValue(key, fallback) : fallback; };
    auto flag = [settings](const char* key, bool fallback)
    { return settings != nullptr ? settings->getBoolValue(key, fallback) : fallback; };

    auto& switches = engine.effectSwitches();
    switches.liveMode.store(flag("liveMode", true));
    switches.processing64.store(flag("processing64", true));
    switches.panLawDb.store((float) juce::jlimit((double) EffectSwitches::panLawMinDb,
                                                 (double) EffectSwitches::panLawMaxDb,
                                                 number("panLawDb", EffectSwitches::panLawStartDb)));
    // Stored choices of these two are not taken back at start.
    switches.pdcEnabled.store(false);
    engine.setMultiCore(0);

    auto& names = engine.ioNames();
    names.fromJson(text("ioNames"));
    names.namesFollowHardware = flag("namesFollowHardware", true);
    names.appInputsFromJson(text("appInputs"));

    std::vector<int> playerOuts;
    // Text that is no number reads as 0 and is dropped with the negative ids: "3,x,-2,5" leaves 3
    // and 5.
    for (const auto& item : juce::StringArray::fromTokens(text("playerOutIds"), ",", ""))
        if (item.getIntValue() > 0)
            playerOuts.push_back(item.getIntValue());
    engine.setPlayerOutIds(playerOuts);

    const double playerDb = juce::jlimit(-60.0, 6.0, number("playerVolumeDb", 0.0));
    // The lowest level is mapped to 0 by hand, since -60 dB converts to a gain of 0.001, which is
    // still audible sound. At the top, +6 dB gives about 2.0.
    engine.playerGain().store(playerDb <= -60.0 ? 0.0f : juce::Decibels::decibelsToGain((float) playerDb));
}
} // namespace EngineStartSettings
