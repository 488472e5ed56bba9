#include "effects/dynamics-eq/EffectRegistry.h"

#include "effects/dynamics-eq/Compressor.h"
#include "effects/dynamics-eq/EqEffect.h"
#include "effects/dynamics-eq/Gate.h"

namespace
{
struct TypeName
{
    int typeId;
    const char* name;
};

// Ids 35 and 50 are deliberately absent: they name effects that only the FX Chain's core and the
// catalogue create, so menus show them as empty.
constexpr TypeName typeNames[] = {
    {2, "Gate"},
    {3, "EQ"},
    {4, "Compressor"},
    {5, "Reverb"},
    {6, "Delay"},
    {7, "Chorus"},
    {8, "Distortion"},
    {9, "Limiter"},
    {10, "Compander"},
    {11, "De-esser"},
    {12, "Tempo Detector"},
    {13, "Meter"},
    {14, "Spectrum"},
    {16, "Expander"},
    {17, "Harmonizer"},
    {18, "Auto Pan"},
    {20, "Envelope Shaper"},
    {21, "Phaser"},
    {22, "Flanger"},
    {23, "Distortion"},
    {24, "Saturator"},
    {25, "Analog Warmer"},
    {26, "Tremolo"},
    {27, "Test Tone"},
    {28, "Multiband Compressor"},
    {29, "Ducking"},
    {30, "Voice Denoise"},
    {31, "Output Router"},
    {32, "Transposer"},
    {33, "EQ 32"},
    {37, "FX Chain"},
    {38, "Gate Reverb"},
    {39, "Non-Lin Reverb"},
    {40, "Vocal Reverb"},
    {42, "Channel Strip"},
    {43, "VU Meter"},
    {44, "Dezedu Rer-o"},
    {45, "Vinyl Noise"},
    {46, "Tape Stop"},
    {49, "Utility"},
    {51, "Hum Remover"},
    {52, "Loudness Target"},
    {53, "De-plosive + De-click"},
    {54, "Feedback Killer"},
    {55, "Voice Changer"},
    {56, "Pitch Corrector"},
    {57, "Passive EQ"},
    {58, "Tape Machine"},
    {59, "Tube Comp"},
    {60, "Sample Delay"},
    {66, "Auto Wah"},
    {67, "Bitcrusher"},
    {68, "Sub Booster"},
    {69, "Megaphone"},
    {72, "Console EQ"},
    {73, "Plate Reverb"},
    {74, "Bass Contour"},
    {79, "Sibilance Control"},
    {80, "Dimension Chorus"},
    {81, "Digital Hall"},
    {106, "Halo"},
    {114, "Multi Drive"},
    {115, "Meter Suite"},
    {116, "DJ FX"},
    {121, "Studio Preamp"},
};
} // namespace

std::unique_ptr<InsertEffect> createEffect(int typeId)
{
    // Each effect joins this switch when its kernel is built; until then its id gives an empty insert,
    // never a silent stand-in posing as the real effect.
    switch (typeId)
    {
        case 2:
            return makeGate();
        case 3:
            return makeEqEffect();
        case 4:
            return makeCompressor();
        default:
            break;
    }
    // Hosted plug-in ids need the plug-in host's known list; without an entry there is nothing to open.
    return {};
}

juce::String effectTypeName(int typeId)
{
    if (typeId >= EffectRegistry::firstHostedTypeId)
        return "Plug-In";
    for (const auto& t : typeNames)
        if (t.typeId == typeId)
            return t.name;
    return "- Empty -";
}
