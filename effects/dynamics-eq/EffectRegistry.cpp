#include "effects/framework/EffectRegistry.h"
#include "effects/dynamics-eq/FxChainEffect.h"

#include <array>

#include "effects/dynamics-eq/BassContour.h"
#include "effects/dynamics-eq/BusComp.h"
#include "effects/dynamics-eq/ChannelStripEffect.h"
#include "effects/dynamics-eq/Compander.h"
#include "effects/dynamics-eq/Compressor.h"
#include "effects/dynamics-eq/ConsoleEq.h"
#include "effects/dynamics-eq/DeEsser.h"
#include "effects/dynamics-eq/Ducking.h"
#include "effects/dynamics-eq/EnvShaper.h"
#include "effects/dynamics-eq/Eq32Effect.h"
#include "effects/dynamics-eq/EqEffect.h"
#include "effects/dynamics-eq/Expander.h"
#include "effects/dynamics-eq/FeedbackKiller.h"
#include "effects/dynamics-eq/Gate.h"
#include "effects/dynamics-eq/HumRemover.h"
#include "effects/dynamics-eq/Limiter.h"
#include "effects/dynamics-eq/LoudnessTarget.h"
#include "effects/dynamics-eq/MultibandComp.h"
#include "effects/dynamics-eq/PassiveEq.h"
#include "effects/dynamics-eq/PitchCorrector.h"
#include "effects/dynamics-eq/SampleDelay.h"
#include "effects/dynamics-eq/SibilanceControl.h"
#include "effects/dynamics-eq/SubBooster.h"
#include "effects/dynamics-eq/TapeStop.h"
#include "effects/dynamics-eq/Utility.h"
#include "effects/dynamics-eq/VinylNoise.h"
#include "effects/dynamics-eq/VoiceChanger.h"
#include "effects/dynamics-eq/VoiceDenoise.h"
#include "effects/time-pitch-colour/AnalogWarmer.h"
#include "effects/time-pitch-colour/AutoPan.h"
#include "effects/time-pitch-colour/AutoWah.h"
#include "effects/time-pitch-colour/CableOutEffect.h"
#include "effects/time-pitch-colour/Bitcrusher.h"
#include "effects/time-pitch-colour/Chorus.h"
#include "effects/time-pitch-colour/Delay.h"
#include "effects/time-pitch-colour/DimensionChorus.h"
#include "effects/time-pitch-colour/DjFx.h"
#include "effects/time-pitch-colour/Distortion.h"
#include "effects/time-pitch-colour/Flanger.h"
#include "effects/time-pitch-colour/GateReverb.h"
#include "effects/time-pitch-colour/Harmonizer.h"
#include "effects/time-pitch-colour/Megaphone.h"
#include "effects/time-pitch-colour/Meter.h"
#include "effects/time-pitch-colour/MeterSuite.h"
#include "effects/time-pitch-colour/MultiDrive.h"
#include "effects/time-pitch-colour/Phaser.h"
#include "effects/time-pitch-colour/PlateReverb.h"
#include "effects/time-pitch-colour/DigitalHall.h"
#include "effects/time-pitch-colour/Halo.h"
#include "effects/time-pitch-colour/NonLinReverb.h"
#include "effects/time-pitch-colour/VocalReverb.h"
#include "effects/time-pitch-colour/ReverbEffect.h"
#include "effects/time-pitch-colour/Saturator.h"
#include "effects/time-pitch-colour/Spectrum.h"
#include "effects/time-pitch-colour/StudioPreamp.h"
#include "effects/time-pitch-colour/TempoDetect.h"
#include "effects/time-pitch-colour/TestTone.h"
#include "effects/time-pitch-colour/TransposerEffect.h"
#include "effects/time-pitch-colour/Tremolo.h"
#include "effects/time-pitch-colour/VuMeter.h"

namespace
{
using namespace EffectTypeId;

struct Maker
{
    int typeId;
    std::unique_ptr<InsertEffect> (*make)();
};

// An effect joins by giving its type a maker here; until then its id gives an empty insert, never a
// silent stand-in posing as the real effect. What the type is called and where it is listed is the
// effect type table's.
constexpr Maker makers[] = {
    {gate, makeGate},
    {eq, makeEqEffect},
    {compressor, makeCompressor},
    {reverb, makeEffect<ReverbEffect>},
    {delay, makeEffect<Delay>},
    {chorus, makeEffect<Chorus>},
    {limiter, makeLimiter},
    {compander, makeCompander},
    {deEsser, makeDeEsser},
    {tempoDetector, makeTempoDetect},
    {meter, makeMeter},
    {spectrum, makeSpectrum},
    {expander, makeExpander},
    {harmonizer, makeHarmonizer},
    {autoPan, makeEffect<AutoPan>},
    {envelopeShaper, makeEffect<EnvShaper>},
    {phaser, makeEffect<Phaser>},
    {flanger, makeEffect<Flanger>},
    {distortion, makeDistortion},
    {saturator, makeSaturator},
    {analogWarmer, makeAnalogWarmer},
    {tremolo, makeEffect<Tremolo>},
    {testTone, makeEffect<TestTone>},
    {multibandCompressor, makeMultibandComp},
    {ducking, makeDucking},
    {voiceDenoise, makeVoiceDenoise},
    {outputRouter, makeEffect<CableOutEffect>},
    {transposer, makeTransposerEffect},
    {eq32, makeEq32Effect},
    {fxChain, makeFxChain},
    {gateReverb, makeEffect<GateReverb>},
    {nonLinReverb, makeEffect<NonLinReverb>},
    {vocalReverb, makeEffect<VocalReverb>},
    {channelStrip, makeEffect<ChannelStripEffect>},
    {vuMeter, makeVuMeter},
    {busComp, makeBusComp},
    {vinylNoise, makeVinylNoise},
    {tapeStop, makeEffect<TapeStop>},
    {utility, makeUtility},
    {humRemover, makeHumRemover},
    {loudnessTarget, makeLoudnessTarget},
    {feedbackKiller, makeFeedbackKiller},
    {voiceChanger, makeVoiceChanger},
    {pitchCorrector, makePitchCorrector},
    {passiveEq, makePassiveEq},
    {sampleDelay, makeSampleDelay},
    {autoWah, makeEffect<AutoWah>},
    {bitcrusher, makeBitcrusher},
    {subBooster, makeSubBooster},
    {megaphone, makeMegaphone},
    {consoleEq, makeConsoleEq},
    {plateReverb, makeEffect<PlateReverb>},
    {bassContour, makeBassContour},
    {sibilanceControl, makeSibilanceControl},
    {dimensionChorus, makeEffect<DimensionChorus>},
    {digitalHall, makeEffect<DigitalHall>},
    {halo, makeEffect<Halo>},
    {multiDrive, makeMultiDrive},
    {meterSuite, makeMeterSuite},
    {djFx, makeEffect<DjFx>},
    {studioPreamp, makeStudioPreamp},
};

constexpr auto types = []
{
    std::array<EffectType, EffectTypes::size> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i)
        static_cast<EffectTypeInfo&>(rows[i]) = EffectTypes::table[i];
    for (const auto& m : makers)
    {
        bool placed = false;
        for (auto& row : rows)
            if (row.typeId == m.typeId && row.menuName != nullptr && row.make == nullptr)
            {
                row.make = m.make;
                placed = true;
            }
        if (!placed)
            throw "a maker needs its type's row with a menu name, and only one maker a type";
    }
    return rows;
}();
} // namespace

namespace EffectRegistry
{
const EffectType* find(int typeId) noexcept
{
    for (const auto& t : types)
        if (t.typeId == typeId)
            return &t;
    return nullptr;
}

const EffectType* findNamed(const juce::String& name) noexcept
{
    for (const auto& t : types)
        for (const char* known : {t.menuName, t.chooserName, t.otherName})
            if (known != nullptr && name == known)
                return &t;
    return nullptr;
}
} // namespace EffectRegistry

std::unique_ptr<InsertEffect> createEffect(int typeId, HostedEffects* hosted)
{
    // Hosted plug-in ids need the plug-in host's known list; without an entry there is nothing to open.
    if (typeId >= EffectRegistry::firstHostedTypeId)
        return hosted != nullptr ? hosted->makeHostedEffect(typeId) : nullptr;
    const auto* type = EffectRegistry::find(typeId);
    if (type == nullptr || type->make == nullptr)
        return {};
    return type->make();
}

juce::String effectTypeName(int typeId, const HostedEffects* hosted)
{
    if (typeId >= EffectRegistry::firstHostedTypeId)
    {
        const auto known = hosted != nullptr ? hosted->hostedEffectName(typeId) : juce::String();
        return known.isNotEmpty() ? known : juce::String("Plug-In");
    }
    const auto* type = EffectRegistry::find(typeId);
    return type != nullptr && type->menuName != nullptr ? type->menuName : "- Empty -";
}
