/*
 * Passes a theme's new colours to the look first, then to each owned strip.
 */
#include "mainwindow/ThemeRecolourer.h"

#include "app/TessaroLookAndFeel.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"

void ThemeRecolourer::themeRecoloured()
{
    look.applyThemeColours();
    for (auto& strip : strips.ownedStrips())
        strip->applyThemeColours();
}
