#pragma once

#include <cstddef>
#include <iterator>

/** The type ids of the effects. Scenes, presets, the FX Chain and the insert menus store them, so a
    retired or reserved id keeps its number and a new effect always takes a new one. */
namespace EffectTypeId
{
inline constexpr int none = 0;
inline constexpr int gate = 2;
inline constexpr int eq = 3;
inline constexpr int compressor = 4;
inline constexpr int reverb = 5;
inline constexpr int delay = 6;
inline constexpr int chorus = 7;
inline constexpr int retiredDistortion = 8;
inline constexpr int limiter = 9;
inline constexpr int compander = 10;
inline constexpr int deEsser = 11;
inline constexpr int tempoDetector = 12;
inline constexpr int meter = 13;
inline constexpr int spectrum = 14;
inline constexpr int expander = 16;
inline constexpr int harmonizer = 17;
inline constexpr int autoPan = 18;
inline constexpr int envelopeShaper = 20;
inline constexpr int phaser = 21;
inline constexpr int flanger = 22;
inline constexpr int distortion = 23;
inline constexpr int saturator = 24;
inline constexpr int analogWarmer = 25;
inline constexpr int tremolo = 26;
inline constexpr int testTone = 27;
inline constexpr int multibandCompressor = 28;
inline constexpr int ducking = 29;
inline constexpr int voiceDenoise = 30;
inline constexpr int outputRouter = 31;
inline constexpr int transposer = 32;
inline constexpr int eq32 = 33;
inline constexpr int dynamicEq = 35;
inline constexpr int stereoImage = 36;
inline constexpr int fxChain = 37;
inline constexpr int gateReverb = 38;
inline constexpr int nonLinReverb = 39;
inline constexpr int vocalReverb = 40;
inline constexpr int studioVocalReverb = 41;
inline constexpr int channelStrip = 42;
inline constexpr int vuMeter = 43;
inline constexpr int busComp = 44;
inline constexpr int vinylNoise = 45;
inline constexpr int tapeStop = 46;
inline constexpr int optoComp = 47;
inline constexpr int fetComp = 48;
inline constexpr int utility = 49;
inline constexpr int retired = 50;
inline constexpr int humRemover = 51;
inline constexpr int loudnessTarget = 52;
inline constexpr int deplosiveDeclick = 53;
inline constexpr int feedbackKiller = 54;
inline constexpr int voiceChanger = 55;
inline constexpr int pitchCorrector = 56;
inline constexpr int passiveEq = 57;
inline constexpr int tapeMachine = 58;
inline constexpr int tubeComp = 59;
inline constexpr int sampleDelay = 60;
inline constexpr int bassMono = 61;
inline constexpr int msEq = 62;
inline constexpr int exciter = 63;
inline constexpr int vocalRider = 64;
inline constexpr int spectralDucking = 65;
inline constexpr int autoWah = 66;
inline constexpr int bitcrusher = 67;
inline constexpr int subBooster = 68;
inline constexpr int megaphone = 69;
inline constexpr int convolution = 70;
inline constexpr int vcaComp = 71;
inline constexpr int consoleEq = 72;
inline constexpr int plateReverb = 73;
inline constexpr int bassContour = 74;
inline constexpr int spectralExciter = 75;
inline constexpr int thrustComp = 76;
inline constexpr int characterComp = 77;
inline constexpr int spaceEcho = 78;
inline constexpr int sibilanceControl = 79;
inline constexpr int dimensionChorus = 80;
inline constexpr int digitalHall = 81;
inline constexpr int halo = 106;
inline constexpr int multiDrive = 114;
inline constexpr int meterSuite = 115;
inline constexpr int djFx = 116;
inline constexpr int studioPreamp = 121;
/** Ids from here up are hosted plug-ins. */
inline constexpr int firstHosted = 0x40000000;
} // namespace EffectTypeId

/** Type id and own display name of an effect. */
struct EffectIdentity
{
    int typeId = 0;
    const char* name = "";
};

/** An effect kind's place in the catalogue that the FX Chain and the Channel Strip effect hold. */
struct EffectCatalogueRow
{
    enum class Kind
    {
        real,        ///< the effect itself
        placeholder, ///< a kind that is not offered keeps its place and parameter layout
        retired      ///< the retired kind
    };
    /** 0..71; -1 for a type outside the catalogue. */
    int index = -1;
    Kind kind = Kind::real;
    /** The catalogue's name where it differs from the type's name ("Multiband Comp"). */
    const char* name = nullptr;
    /** A placeholder's parameter count and key-parameter index. */
    int numParams = 0;
    int keyIndex = -1;
};

/** Everything the system says of one effect type, written once: its type id, its names, its category and
    menu section, its rows in the insert chooser and the catalogue, and how the generic editor presents
    it. The registry, the catalogue, the insert chooser and every effect's own `typeId` and `name` read
    it. */
struct EffectTypeInfo
{
    int typeId = 0;
    /** The name menus and slot labels show (`effectTypeName`); null for an id they show as empty. */
    const char* menuName = nullptr;
    /** The name the effect calls itself where it differs from the menu name. */
    const char* ownName = nullptr;
    /** A further name the type is known by where menus list none. */
    const char* otherName = nullptr;
    /** "Dynamics", "Equaliser", "Time and space", "Modulation", "Pitch" or "Colour"; null: utility. */
    const char* category = nullptr;
    /** The effect menu's section where it is not the category's ("Cleanup", "Metering" ...). */
    const char* menuGroup = nullptr;
    /** Position 1.. in the insert chooser's list of built-in effects; 0: not in the list. */
    int chooser = 0;
    /** The chooser's name where it differs from the menu name. */
    const char* chooserName = nullptr;
    EffectCatalogueRow catalogue{};
    /** Choice parameters the generic editor shows as text pills, names separated by "|". */
    const char* textPills = nullptr;
    /** The choice parameter shown as picture pills (pictures of decay shapes). */
    const char* picturePills = nullptr;
    /** The section title the generic editor draws highlighted. */
    const char* highlightedSection = nullptr;

    /** The name the effect itself gives (`InsertEffect::name`). */
    constexpr const char* effectName() const noexcept
    {
        return ownName != nullptr ? ownName : menuName != nullptr ? menuName : otherName;
    }
};

namespace EffectTypes
{
namespace Names
{
inline constexpr const char* dynamics = "Dynamics";
inline constexpr const char* equaliser = "Equaliser";
inline constexpr const char* timeAndSpace = "Time and space";
inline constexpr const char* modulation = "Modulation";
inline constexpr const char* pitch = "Pitch";
inline constexpr const char* colour = "Colour";
inline constexpr const char* cleanup = "Cleanup";
inline constexpr const char* imaging = "Imaging";
inline constexpr const char* metering = "Metering";
} // namespace Names

using Kind = EffectCatalogueRow::Kind;
using namespace EffectTypeId;
using namespace Names;

constexpr EffectCatalogueRow kind(int index, const char* name = nullptr)
{
    return {.index = index, .name = name};
}

constexpr EffectCatalogueRow placeholder(int index, int numParams, int keyIndex = -1)
{
    return {.index = index, .kind = Kind::placeholder, .numParams = numParams, .keyIndex = keyIndex};
}

// One row per type id, in id order. A type that menus show as empty has no menu name: 35 is made only by
// the FX Chain's core, 50 and the other rows without one are catalogue placeholders.
// clang-format off
inline constexpr EffectTypeInfo table[] = {
    {.typeId = gate, .menuName = "Gate", .category = dynamics, .chooser = 3, .catalogue = kind(1)},
    {.typeId = eq, .menuName = "EQ", .category = equaliser, .chooser = 1, .catalogue = kind(5)},
    {.typeId = compressor, .menuName = "Compressor", .category = dynamics, .chooser = 6, .catalogue = kind(4)},
    {.typeId = reverb, .menuName = "Reverb", .category = timeAndSpace, .chooser = 45, .catalogue = kind(23), .textPills = "Mode"},
    {.typeId = delay, .menuName = "Delay", .category = timeAndSpace, .chooser = 41, .catalogue = kind(20)},
    {.typeId = chorus, .menuName = "Chorus", .category = modulation, .chooser = 33, .catalogue = kind(14)},
    {.typeId = retiredDistortion, .menuName = "Distortion", .category = colour},
    {.typeId = limiter, .menuName = "Limiter", .category = dynamics, .chooser = 12, .catalogue = kind(8)},
    {.typeId = compander, .menuName = "Compander", .category = dynamics, .chooser = 5, .catalogue = kind(9)},
    {.typeId = deEsser, .menuName = "De-esser", .category = dynamics, .menuGroup = cleanup, .chooser = 11, .catalogue = kind(3)},
    {.typeId = tempoDetector, .menuName = "Tempo Detector", .menuGroup = metering, .chooser = 49, .catalogue = kind(28)},
    {.typeId = meter, .menuName = "Meter", .menuGroup = metering, .chooser = 50, .catalogue = kind(29)},
    {.typeId = spectrum, .menuName = "Spectrum", .menuGroup = metering, .chooser = 54, .catalogue = kind(30)},
    {.typeId = expander, .menuName = "Expander", .category = dynamics, .chooser = 4, .catalogue = kind(2)},
    {.typeId = harmonizer, .menuName = "Harmonizer", .category = pitch, .chooser = 39, .catalogue = kind(18)},
    {.typeId = autoPan, .menuName = "Auto Pan", .category = modulation, .chooser = 42, .catalogue = kind(21)},
    {.typeId = envelopeShaper, .menuName = "Envelope Shaper", .category = modulation, .chooser = 44, .chooserName = "Env Shaper", .catalogue = kind(12)},
    {.typeId = phaser, .menuName = "Phaser", .category = modulation, .chooser = 34, .catalogue = kind(15)},
    {.typeId = flanger, .menuName = "Flanger", .category = modulation, .chooser = 35, .catalogue = kind(16)},
    {.typeId = distortion, .menuName = "Distortion", .category = colour, .chooser = 36, .catalogue = kind(17)},
    {.typeId = saturator, .menuName = "Saturator", .category = colour, .chooser = 37, .catalogue = kind(6)},
    {.typeId = analogWarmer, .menuName = "Analog Warmer", .category = colour, .chooser = 38, .catalogue = kind(7)},
    {.typeId = tremolo, .menuName = "Tremolo", .category = modulation, .chooser = 43, .catalogue = kind(22)},
    {.typeId = testTone, .menuName = "Test Tone", .chooser = 56, .catalogue = kind(31)},
    {.typeId = multibandCompressor, .menuName = "Multiband Compressor", .menuGroup = dynamics, .chooser = 8, .catalogue = kind(10, "Multiband Comp")},
    {.typeId = ducking, .menuName = "Ducking", .menuGroup = dynamics, .chooser = 9, .catalogue = kind(11)},
    {.typeId = voiceDenoise, .menuName = "Voice Denoise", .menuGroup = cleanup, .chooser = 10, .catalogue = kind(0)},
    {.typeId = outputRouter, .menuName = "Output Router", .chooser = 55},
    {.typeId = transposer, .menuName = "Transposer", .category = pitch, .chooser = 40, .catalogue = kind(19)},
    {.typeId = eq32, .menuName = "EQ 32", .category = equaliser, .chooser = 2, .catalogue = kind(13)},
    {.typeId = dynamicEq, .otherName = "Dynamic EQ", .category = equaliser},
    {.typeId = stereoImage, .otherName = "Stereo Image", .menuGroup = imaging, .catalogue = placeholder(32, 30)},
    {.typeId = fxChain, .menuName = "FX Chain"},
    {.typeId = gateReverb, .menuName = "Gate Reverb", .category = timeAndSpace, .chooser = 46, .catalogue = placeholder(24, 13, 12), .textPills = "Mode", .highlightedSection = "GATE"},
    {.typeId = nonLinReverb, .menuName = "Non-Lin Reverb", .category = timeAndSpace, .chooser = 47, .catalogue = placeholder(25, 8), .picturePills = "Shape", .highlightedSection = "SHAPE"},
    {.typeId = vocalReverb, .menuName = "Vocal Reverb", .category = timeAndSpace, .chooser = 48, .catalogue = kind(26), .textPills = "Mode", .highlightedSection = "VOCAL"},
    {.typeId = studioVocalReverb, .otherName = "Studio Vocal Reverb", .category = timeAndSpace, .catalogue = placeholder(27, 19), .textPills = "Program", .highlightedSection = "DECAY SHAPE"},
    {.typeId = channelStrip, .menuName = "Channel Strip"},
    {.typeId = vuMeter, .menuName = "VU Meter", .menuGroup = metering, .chooser = 51, .catalogue = kind(34)},
    {.typeId = busComp, .menuName = "Dezedu Rer-o", .category = dynamics, .chooser = 7, .catalogue = kind(33)},
    {.typeId = vinylNoise, .menuName = "Vinyl Noise", .category = modulation, .menuGroup = colour, .chooser = 52, .catalogue = kind(35)},
    {.typeId = tapeStop, .menuName = "Tape Stop", .category = colour, .chooser = 53, .catalogue = kind(36)},
    {.typeId = optoComp, .otherName = "Opto Comp", .category = dynamics, .catalogue = placeholder(37, 7)},
    {.typeId = fetComp, .otherName = "FET Comp", .category = dynamics, .catalogue = placeholder(38, 10)},
    {.typeId = utility, .menuName = "Utility", .chooser = 13, .catalogue = kind(39), .textPills = "Mode"},
    {.typeId = retired, .ownName = "(unused)", .catalogue = {.index = 40, .kind = Kind::retired}},
    {.typeId = humRemover, .menuName = "Hum Remover", .menuGroup = cleanup, .chooser = 27, .catalogue = kind(41)},
    {.typeId = loudnessTarget, .menuName = "Loudness Target", .menuGroup = dynamics, .chooser = 28, .catalogue = kind(42)},
    {.typeId = deplosiveDeclick, .menuName = "De-plosive + De-click", .category = dynamics, .menuGroup = cleanup, .catalogue = placeholder(43, 8)},
    {.typeId = feedbackKiller, .menuName = "Feedback Killer", .menuGroup = cleanup, .chooser = 29, .catalogue = kind(44)},
    {.typeId = voiceChanger, .menuName = "Voice Changer", .category = pitch, .chooser = 30, .catalogue = kind(45)},
    {.typeId = pitchCorrector, .menuName = "Pitch Corrector", .category = pitch, .chooser = 31, .catalogue = kind(46), .textPills = "Style|Scale|Snap to|Latency|Key Mode"},
    {.typeId = passiveEq, .menuName = "Passive EQ", .category = equaliser, .chooser = 32, .catalogue = kind(47)},
    {.typeId = tapeMachine, .menuName = "Tape Machine", .category = colour, .catalogue = placeholder(48, 8)},
    {.typeId = tubeComp, .menuName = "Tube Comp", .category = dynamics, .catalogue = placeholder(49, 8)},
    {.typeId = sampleDelay, .menuName = "Sample Delay", .category = timeAndSpace, .chooser = 14, .catalogue = kind(50), .textPills = "Mode"},
    {.typeId = bassMono, .ownName = "Bass Mono", .catalogue = placeholder(51, 3)},
    {.typeId = msEq, .ownName = "M/S EQ", .catalogue = placeholder(52, 27)},
    {.typeId = exciter, .ownName = "Exciter", .catalogue = placeholder(53, 5)},
    {.typeId = vocalRider, .ownName = "Vocal Rider", .catalogue = placeholder(54, 9)},
    {.typeId = spectralDucking, .ownName = "Spectral Ducking", .catalogue = placeholder(55, 7, 6)},
    {.typeId = autoWah, .menuName = "Auto Wah", .category = modulation, .chooser = 21, .catalogue = kind(56), .textPills = "Mode"},
    {.typeId = bitcrusher, .menuName = "Bitcrusher", .category = colour, .chooser = 22, .catalogue = kind(57), .textPills = "Dither"},
    {.typeId = subBooster, .menuName = "Sub Booster", .category = colour, .chooser = 25, .catalogue = kind(58), .textPills = "Mode"},
    {.typeId = megaphone, .menuName = "Megaphone", .category = colour, .chooser = 26, .catalogue = kind(59)},
    {.typeId = convolution, .ownName = "Convolution", .catalogue = placeholder(60, 7)},
    {.typeId = vcaComp, .ownName = "VCA Comp", .catalogue = placeholder(61, 4)},
    {.typeId = consoleEq, .menuName = "Console EQ", .category = equaliser, .chooser = 15, .catalogue = kind(62)},
    {.typeId = plateReverb, .menuName = "Plate Reverb", .category = timeAndSpace, .chooser = 16, .catalogue = kind(63)},
    {.typeId = bassContour, .menuName = "Bass Contour", .category = colour, .chooser = 18, .catalogue = kind(64)},
    {.typeId = spectralExciter, .ownName = "Spectral Exciter", .catalogue = placeholder(65, 12)},
    {.typeId = thrustComp, .ownName = "Thrust Comp", .catalogue = placeholder(66, 10)},
    {.typeId = characterComp, .ownName = "Character Comp", .catalogue = placeholder(67, 8)},
    {.typeId = spaceEcho, .ownName = "Space Echo", .catalogue = placeholder(68, 8)},
    {.typeId = sibilanceControl, .menuName = "Sibilance Control", .category = dynamics, .chooser = 20, .catalogue = kind(69)},
    {.typeId = dimensionChorus, .menuName = "Dimension Chorus", .ownName = "Wide Chorus", .category = modulation, .chooser = 24, .catalogue = kind(70)},
    {.typeId = digitalHall, .menuName = "Digital Hall", .category = timeAndSpace, .chooser = 19, .catalogue = kind(71)},
    {.typeId = halo, .menuName = "Halo", .category = timeAndSpace, .chooser = 23},
    {.typeId = multiDrive, .menuName = "Multi Drive", .category = colour, .chooser = 57},
    {.typeId = meterSuite, .menuName = "Meter Suite", .menuGroup = metering, .chooser = 58},
    {.typeId = djFx, .menuName = "DJ FX", .category = modulation, .chooser = 59},
    {.typeId = studioPreamp, .menuName = "Studio Preamp", .category = colour, .chooser = 17},
    // Known by name only: no type id of this system makes it.
    {.typeId = none, .otherName = "Vocal Remover", .menuGroup = imaging},
};
// clang-format on

inline constexpr std::size_t size = std::size(table);

/** The row index of a type id; -1 for an id without one. Index-based so that it stays a constant
    expression in builds that check every member access for null. */
constexpr int indexOf(int typeId) noexcept
{
    for (std::size_t i = 0; i < size; ++i)
        if (table[i].typeId == typeId)
            return (int) i;
    return -1;
}

/** The row of a type id; null for an id without one. */
constexpr const EffectTypeInfo* find(int typeId) noexcept
{
    const int i = indexOf(typeId);
    return i < 0 ? nullptr : &table[i];
}

/** The identity of a type that has a row; a type without one stops the build where it is asked for. */
constexpr EffectIdentity identityOf(int typeId)
{
    const int i = indexOf(typeId);
    if (i < 0 || table[i].effectName() == nullptr)
        throw "an effect's type id needs a row with a name in the effect type table";
    return {.typeId = typeId, .name = table[i].effectName()};
}
} // namespace EffectTypes
