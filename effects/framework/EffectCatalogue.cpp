#include "effects/framework/EffectCatalogue.h"

#include "effects/dynamics-eq/EffectRegistry.h"
#include "effects/framework/ReservedEffect.h"
#include "effects/framework/Retired.h"

namespace
{
enum class Kind
{
    real,
    placeholder,
    retired
};

struct Entry
{
    Kind kind;
    int typeId;
    /** The placeholder's name, or a real kind's catalogue name where it differs from its type name. */
    const char* name = nullptr;
    int numParams = 0;
    int keyIndex = -1;
    int toolbarIndex = -1;
};

constexpr Entry real(int typeId, const char* catalogueName = nullptr)
{
    return {Kind::real, typeId, catalogueName};
}

/** A real kind whose effect is not in this build yet, with the layout its effect will have, so the FX
    Chain's stored positions are right before it arrives. */
constexpr Entry pending(int typeId, int numParams, int keyIndex = -1, int toolbarIndex = -1)
{
    return {Kind::real, typeId, nullptr, numParams, keyIndex, toolbarIndex};
}

constexpr Entry reserved(int typeId, const char* name, int numParams, int keyIndex)
{
    return {Kind::placeholder, typeId, name, numParams, keyIndex};
}

constexpr Entry entries[EffectCatalogue::numKinds] = {
    real(30),                                     // 0 Voice Denoise
    real(2),                                      // 1 Gate
    real(16),                                     // 2 Expander
    real(11),                                     // 3 De-esser
    real(4),                                      // 4 Compressor
    real(3),                                      // 5 EQ
    real(24),                                     // 6 Saturator
    real(25),                                     // 7 Analog Warmer
    real(9),                                      // 8 Limiter
    real(10),                                     // 9 Compander
    real(28, "Multiband Comp"),                   // 10
    real(29),                                     // 11 Ducking
    pending(20, 75, 9),                           // 12 Envelope Shaper
    real(33),                                     // 13 EQ 32
    pending(7, 10),                               // 14 Chorus
    pending(21, 9),                               // 15 Phaser
    pending(22, 9),                               // 16 Flanger
    real(23),                                     // 17 Distortion
    pending(17, 36, 27),                          // 18 Harmonizer
    pending(32, 5, -1, 4),                        // 19 Transposer
    real(6),                                      // 20 Delay
    pending(18, 8),                               // 21 Auto Pan
    pending(26, 8),                               // 22 Tremolo
    real(5),                                      // 23 Reverb
    reserved(38, "Gate Reverb", 13, 12),          // 24
    reserved(39, "Non-Lin Reverb", 8, -1),        // 25
    pending(40, 12),                              // 26 Vocal Reverb
    reserved(41, "Studio Vocal Reverb", 19, -1),  // 27
    real(12),                                     // 28 Tempo Detector
    real(13),                                     // 29 Meter
    real(14),                                     // 30 Spectrum
    pending(27, 6),                               // 31 Test Tone
    reserved(36, "Stereo Image", 30, -1),         // 32
    real(44),                                     // 33 Dezedu Rer-o
    real(43),                                     // 34 VU Meter
    real(45),                                     // 35 Vinyl Noise
    pending(46, 14),                              // 36 Tape Stop
    reserved(47, "Opto Comp", 7, -1),             // 37
    reserved(48, "FET Comp", 10, -1),             // 38
    real(49),                                     // 39 Utility
    {Kind::retired, 50},                          // 40 (unused)
    real(51),                                     // 41 Hum Remover
    real(52),                                     // 42 Loudness Target
    reserved(53, "De-plosive + De-click", 8, -1), // 43
    real(54),                                     // 44 Feedback Killer
    pending(55, 9),                               // 45 Voice Changer
    pending(56, 13, 12),                          // 46 Pitch Corrector
    real(57),                                     // 47 Passive EQ
    reserved(58, "Tape Machine", 8, -1),          // 48
    reserved(59, "Tube Comp", 8, -1),             // 49
    real(60),                                     // 50 Sample Delay
    reserved(61, "Bass Mono", 3, -1),             // 51
    reserved(62, "M/S EQ", 27, -1),               // 52
    reserved(63, "Exciter", 5, -1),               // 53
    reserved(64, "Vocal Rider", 9, -1),           // 54
    reserved(65, "Spectral Ducking", 7, 6),       // 55
    pending(66, 8),                               // 56 Auto Wah
    real(67),                                     // 57 Bitcrusher
    real(68),                                     // 58 Sub Booster
    real(69),                                     // 59 Megaphone
    reserved(70, "Convolution", 7, -1),           // 60
    reserved(71, "VCA Comp", 4, -1),              // 61
    real(72),                                     // 62 Console EQ
    real(73),                                     // 63 Plate Reverb
    real(74),                                     // 64 Bass Contour
    reserved(75, "Spectral Exciter", 12, -1),     // 65
    reserved(76, "Thrust Comp", 10, -1),          // 66
    reserved(77, "Character Comp", 8, -1),        // 67
    reserved(78, "Space Echo", 8, -1),            // 68
    real(79),                                     // 69 Sibilance Control
    pending(80, 3),                               // 70 Dimension Chorus
    pending(81, 8),                               // 71 Digital Hall
};

bool validIndex(int index) noexcept
{
    return index >= 0 && index < EffectCatalogue::numKinds;
}
} // namespace

namespace EffectCatalogue
{
int typeIdAt(int index) noexcept
{
    return validIndex(index) ? entries[index].typeId : 0;
}

bool isPlaceholder(int index) noexcept
{
    return validIndex(index) && entries[index].kind == Kind::placeholder;
}

juce::String nameAt(int index)
{
    if (!validIndex(index))
        return {};
    const auto& e = entries[index];
    switch (e.kind)
    {
        case Kind::placeholder:
            return e.name;
        case Kind::retired:
            return "(unused)";
        case Kind::real:
            break;
    }
    return e.name != nullptr ? juce::String(e.name) : effectTypeName(e.typeId);
}
} // namespace EffectCatalogue

std::unique_ptr<InsertEffect> createCatalogueEffect(int index)
{
    if (!validIndex(index))
        return {};
    const auto& e = entries[index];
    switch (e.kind)
    {
        case Kind::placeholder:
            return std::make_unique<ReservedEffect>(e.typeId, e.name, e.numParams, e.keyIndex);
        case Kind::retired:
            return std::make_unique<Retired>();
        case Kind::real:
            break;
    }
    return createEffect(e.typeId);
}

std::unique_ptr<InsertEffect> createCatalogueLayout(int index)
{
    if (auto fx = createCatalogueEffect(index))
        return fx;
    if (!validIndex(index))
        return {};
    const auto& e = entries[index];
    return std::make_unique<ReservedEffect>(e.typeId, EffectCatalogue::nameAt(index), e.numParams, e.keyIndex,
                                            e.toolbarIndex);
}

std::unique_ptr<InsertEffect> duplicateEffect(const InsertEffect& source, double sampleRate, int maxBlock)
{
    auto copy = createEffect(source.typeId());
    if (copy == nullptr)
        return copy;

    for (int i = 0; i < copy->numParams(); ++i)
        copy->setParam(i, source.getParam(i));

    for (int i = 0; i < InsertEffect::numExtraKeySources; ++i)
    {
        const int id = source.extraKeySources[i].load(std::memory_order_relaxed);
        copy->extraKeySources[i].store(id < 0 ? -1 : juce::jmin(id, 6000), std::memory_order_relaxed);
    }

    for (int i = 0; i < source.extraStateSize(); ++i)
        copy->setExtraState(i, source.getExtraState(i));

    copy->prepare(sampleRate, maxBlock);
    return copy;
}
