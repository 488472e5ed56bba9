#pragma once

#include "app/ThemeFollower.h"

class MixerStrips;
class TessaroLookAndFeel;

/** The main window's look-and-feel and the mixer's strips, which take their colours from the theme as
    the theme controller tells its followers: the look-and-feel first, as the strips' controls draw with
    it. Each outlives the recolourer. Thread: message */
class ThemeRecolourer : public ThemeFollower
{
public:
    ThemeRecolourer(TessaroLookAndFeel& look, MixerStrips& strips) : look(look), strips(strips) {}

    void themeRecoloured() override;

private:
    TessaroLookAndFeel& look;
    MixerStrips& strips;
};
