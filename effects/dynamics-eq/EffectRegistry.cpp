#include "effects/dynamics-eq/EffectRegistry.h"
#include "effects/dynamics-eq/FxChainEffect.h"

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
constexpr const char* dynamics = "Dynamics";
constexpr const char* equaliser = "Equaliser";
constexpr const char* timeAndSpace = "Time and space";
constexpr const char* modulation = "Modulation";
constexpr const char* pitch = "Pitch";
constexpr const char* colour = "Colour";
constexpr const char* cleanup = "Cleanup";
constexpr const char* imaging = "Imaging";
constexpr const char* metering = "Metering";

// An effect joins by giving its row a maker; until then its id gives an empty insert, never a silent
// stand-in posing as the real effect. Menus show rows without a menu name as empty: 35 is made only by
// the FX Chain's core, the others are catalogue placeholders (as is 50, which has no row).
// clang-format off
constexpr EffectType types[] = {
    {.typeId = 2, .menuName = "Gate", .make = makeGate, .category = dynamics},
    {.typeId = 3, .menuName = "EQ", .make = makeEqEffect, .category = equaliser},
    {.typeId = 4, .menuName = "Compressor", .make = makeCompressor, .category = dynamics},
    {.typeId = 5, .menuName = "Reverb", .make = makeEffect<ReverbEffect>, .category = timeAndSpace, .textPills = "Mode"},
    {.typeId = 6, .menuName = "Delay", .make = makeEffect<Delay>, .category = timeAndSpace},
    {.typeId = 7, .menuName = "Chorus", .make = makeEffect<Chorus>, .category = modulation},
    {.typeId = 8, .menuName = "Distortion", .category = colour}, // retired; the current one is 23
    {.typeId = 9, .menuName = "Limiter", .make = makeLimiter, .category = dynamics},
    {.typeId = 10, .menuName = "Compander", .make = makeCompander, .category = dynamics},
    {.typeId = 11, .menuName = "De-esser", .make = makeDeEsser, .category = dynamics, .menuGroup = cleanup},
    {.typeId = 12, .menuName = "Tempo Detector", .make = makeTempoDetect, .menuGroup = metering},
    {.typeId = 13, .menuName = "Meter", .make = makeMeter, .menuGroup = metering},
    {.typeId = 14, .menuName = "Spectrum", .make = makeSpectrum, .menuGroup = metering},
    {.typeId = 16, .menuName = "Expander", .make = makeExpander, .category = dynamics},
    {.typeId = 17, .menuName = "Harmonizer", .make = makeHarmonizer, .category = pitch},
    {.typeId = 18, .menuName = "Auto Pan", .make = makeEffect<AutoPan>, .category = modulation},
    {.typeId = 20, .menuName = "Envelope Shaper", .otherName = "Env Shaper", .make = makeEffect<EnvShaper>, .category = modulation},
    {.typeId = 21, .menuName = "Phaser", .make = makeEffect<Phaser>, .category = modulation},
    {.typeId = 22, .menuName = "Flanger", .make = makeEffect<Flanger>, .category = modulation},
    {.typeId = 23, .menuName = "Distortion", .make = makeDistortion, .category = colour},
    {.typeId = 24, .menuName = "Saturator", .make = makeSaturator, .category = colour},
    {.typeId = 25, .menuName = "Analog Warmer", .make = makeAnalogWarmer, .category = colour},
    {.typeId = 26, .menuName = "Tremolo", .make = makeEffect<Tremolo>, .category = modulation},
    {.typeId = 27, .menuName = "Test Tone", .make = makeEffect<TestTone>},
    {.typeId = 28, .menuName = "Multiband Compressor", .make = makeMultibandComp, .menuGroup = dynamics},
    {.typeId = 29, .menuName = "Ducking", .make = makeDucking, .menuGroup = dynamics},
    {.typeId = 30, .menuName = "Voice Denoise", .make = makeVoiceDenoise, .menuGroup = cleanup},
    {.typeId = 31, .menuName = "Output Router", .make = makeEffect<CableOutEffect>},
    {.typeId = 32, .menuName = "Transposer", .make = makeTransposerEffect, .category = pitch},
    {.typeId = 33, .menuName = "EQ 32", .make = makeEq32Effect, .category = equaliser},
    {.typeId = 35, .otherName = "Dynamic EQ", .category = equaliser},
    {.typeId = 36, .otherName = "Stereo Image", .menuGroup = imaging},
    {.typeId = 37, .menuName = "FX Chain", .make = makeFxChain},
    {.typeId = 38, .menuName = "Gate Reverb", .make = makeEffect<GateReverb>, .category = timeAndSpace, .textPills = "Mode", .highlightedSection = "GATE"},
    {.typeId = 39, .menuName = "Non-Lin Reverb", .make = makeEffect<NonLinReverb>, .category = timeAndSpace, .picturePills = "Shape", .highlightedSection = "SHAPE"},
    {.typeId = 40, .menuName = "Vocal Reverb", .make = makeEffect<VocalReverb>, .category = timeAndSpace, .textPills = "Mode", .highlightedSection = "VOCAL"},
    {.typeId = 41, .otherName = "Studio Vocal Reverb", .category = timeAndSpace, .textPills = "Program", .highlightedSection = "DECAY SHAPE"},
    {.typeId = 42, .menuName = "Channel Strip", .make = makeEffect<ChannelStripEffect>},
    {.typeId = 43, .menuName = "VU Meter", .make = makeVuMeter, .menuGroup = metering},
    {.typeId = 44, .menuName = "Dezedu Rer-o", .make = makeBusComp, .category = dynamics},
    {.typeId = 45, .menuName = "Vinyl Noise", .make = makeVinylNoise, .category = modulation, .menuGroup = colour},
    {.typeId = 46, .menuName = "Tape Stop", .make = makeEffect<TapeStop>, .category = colour},
    {.typeId = 47, .otherName = "Opto Comp", .category = dynamics},
    {.typeId = 48, .otherName = "FET Comp", .category = dynamics},
    {.typeId = 49, .menuName = "Utility", .make = makeUtility, .textPills = "Mode"},
    {.typeId = 51, .menuName = "Hum Remover", .make = makeHumRemover, .menuGroup = cleanup},
    {.typeId = 52, .menuName = "Loudness Target", .make = makeLoudnessTarget, .menuGroup = dynamics},
    {.typeId = 53, .menuName = "De-plosive + De-click", .category = dynamics, .menuGroup = cleanup},
    {.typeId = 54, .menuName = "Feedback Killer", .make = makeFeedbackKiller, .menuGroup = cleanup},
    {.typeId = 55, .menuName = "Voice Changer", .make = makeVoiceChanger, .category = pitch},
    {.typeId = 56, .menuName = "Pitch Corrector", .make = makePitchCorrector, .category = pitch, .textPills = "Style|Scale|Snap to|Latency|Key Mode"},
    {.typeId = 57, .menuName = "Passive EQ", .make = makePassiveEq, .category = equaliser},
    {.typeId = 58, .menuName = "Tape Machine", .category = colour},
    {.typeId = 59, .menuName = "Tube Comp", .category = dynamics},
    {.typeId = 60, .menuName = "Sample Delay", .make = makeSampleDelay, .category = timeAndSpace, .textPills = "Mode"},
    {.typeId = 66, .menuName = "Auto Wah", .make = makeEffect<AutoWah>, .category = modulation, .textPills = "Mode"},
    {.typeId = 67, .menuName = "Bitcrusher", .make = makeBitcrusher, .category = colour, .textPills = "Dither"},
    {.typeId = 68, .menuName = "Sub Booster", .make = makeSubBooster, .category = colour, .textPills = "Mode"},
    {.typeId = 69, .menuName = "Megaphone", .make = makeMegaphone, .category = colour},
    {.typeId = 72, .menuName = "Console EQ", .make = makeConsoleEq, .category = equaliser},
    {.typeId = 73, .menuName = "Plate Reverb", .make = makeEffect<PlateReverb>, .category = timeAndSpace},
    {.typeId = 74, .menuName = "Bass Contour", .make = makeBassContour, .category = colour},
    {.typeId = 79, .menuName = "Sibilance Control", .make = makeSibilanceControl, .category = dynamics},
    {.typeId = 80, .menuName = "Dimension Chorus", .make = makeEffect<DimensionChorus>, .category = modulation},
    {.typeId = 81, .menuName = "Digital Hall", .make = makeEffect<DigitalHall>, .category = timeAndSpace},
    {.typeId = 106, .menuName = "Halo", .make = makeEffect<Halo>, .category = timeAndSpace},
    {.typeId = 114, .menuName = "Multi Drive", .make = makeMultiDrive, .category = colour},
    {.typeId = 115, .menuName = "Meter Suite", .make = makeMeterSuite, .menuGroup = metering},
    {.typeId = 116, .menuName = "DJ FX", .make = makeEffect<DjFx>, .category = modulation},
    {.typeId = 121, .menuName = "Studio Preamp", .make = makeStudioPreamp, .category = colour},
    // Known by name only: no type id of this system makes it.
    {.typeId = 0, .otherName = "Vocal Remover", .menuGroup = imaging},
};
// clang-format on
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
        if ((t.menuName != nullptr && name == t.menuName) || (t.otherName != nullptr && name == t.otherName))
            return &t;
    return nullptr;
}
} // namespace EffectRegistry

std::unique_ptr<InsertEffect> createEffect(int typeId)
{
    // Hosted plug-in ids need the plug-in host's known list; without an entry there is nothing to open.
    const auto* type = EffectRegistry::find(typeId);
    if (type == nullptr || type->make == nullptr)
        return {};
    return type->make();
}

juce::String effectTypeName(int typeId)
{
    if (typeId >= EffectRegistry::firstHostedTypeId)
        return "Plug-In";
    const auto* type = EffectRegistry::find(typeId);
    return type != nullptr && type->menuName != nullptr ? type->menuName : "- Empty -";
}
