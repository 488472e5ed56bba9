/*
 * Looks up a picture mode's translated name in a table ordered by mode number.
 */
#include "visualiser/ui/VisualiserModes.h"

#include "app/Lang.h"

namespace VisualiserUi
{
juce::String modeName(int mode)
{
    static const char* const names[] = {
        "Aurora",        "Nebula",           "Liquid Glass",   "Tunnel",
        "Plasma Wave",   "Kaleidoscope",     "Fractal Zoom",   "Particle Fountain",
        "Spectrum Ring", "Waveform Ribbons", "Starfield Warp", "Lava Lamp",
        "Cyber Grid",    "Fireworks",        "Ocean Waves",    "Mandala"};
    // The range test keeps the index inside the table: -1 and 16 both give names[15].
    return Lang::tr(mode >= 0 && mode < numModes ? names[mode] : names[numModes - 1]);
}
} // namespace VisualiserUi
