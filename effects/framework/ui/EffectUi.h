#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "effects/framework/ParamInfo.h"

/** The drawing and naming kit shared by every effect editor, so that all effects look and read alike:
    accent colours and categories, titled section boxes, the meter scale, parameter value texts and the
    picture pills of some choice parameters. Colours come from the current theme at each call.
    Thread: message
*/
namespace EffectUi
{
/** Implemented by the containers of an effect editor (the effect window frame, the FX Chain's inner
    panels) so that any control inside finds the accent of its effect. */
class AccentSource
{
public:
    virtual ~AccentSource() = default;
    virtual juce::Colour accentColour() = 0;
};

/** A toggle button with a small picture above its text (one per choice of a picture-pill parameter). */
class PicturePill : public juce::Button
{
public:
    PicturePill(const juce::String& text, juce::Path picture, juce::Colour accent);
    ~PicturePill() override;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    /** In unit coordinates, y downwards; may be empty. */
    juce::Path picture;
    juce::Colour accent;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PicturePill)
};
} // namespace EffectUi

/** The accent of the nearest ancestor (from the parent up) that is an AccentSource; 0xff40c040 when
    there is none. */
juce::Colour accentColourFor(const juce::Component& component);

/** "Dynamics", "Equaliser", "Time and space", "Modulation", "Pitch", "Colour" or the translated
    "Utility". */
juce::String effectCategory(const juce::String& effectName);

/** The effect-menu section an effect is listed under. */
juce::String effectMenuGroup(const juce::String& effectName);

/** The ten menu section names, sorted by their translations ignoring case. */
juce::StringArray effectMenuSections();

/** The theme accent colour of the effect's category. */
juce::Colour effectCategoryColour(const juce::String& effectName);

/** A rounded, shaded section box with its upper-cased title in the top-left corner. */
void drawEffectSection(juce::Graphics& g, juce::Rectangle<int> r, const juce::String& title,
                       bool highlighted);

/** The section title font at its full size and spacing. */
juce::Font sectionTitleFont();

/** The width a section title needs: the upper-cased title in the section font, rounded up, plus 14. */
int sectionTitleWidth(const juce::String& title);

/** The font a title is drawn with in a box of width w (tighter, then smaller, when it does not fit). */
juce::Font fittedSectionTitleFont(const juce::String& title, int w);

/** The meter position 0..1 of a level: -60..0 dB on the meters' piecewise scale. */
float dbToMeterFraction(float db) noexcept;

/** The value text of a parameter: its choice name, the translated "Off" at the bottom of a noise
    level, or the number with its unit. */
juce::String formatParamValue(const ParamInfo& param, double value);

/** How the generic editor shows a choice parameter: 0 ordinary, 1 text pills, 2 picture pills. */
int choiceStyle(int typeId, const juce::String& paramName);

/** The picture of a choice of a picture-pill parameter; empty for every other. */
juce::Path shapePicture(int typeId, const juce::String& paramName, int index);

/** Whether the generic editor draws this section highlighted. */
bool isHighlightedSection(int typeId, const juce::String& sectionTitle);

/** Each colour channel moved the given share of the way to white (255 - (255 - c) / (1 + amount)). */
juce::Colour brightenedBy(juce::Colour c, float amount) noexcept;

/** Each colour channel divided by 1 + amount. */
juce::Colour darkenedBy(juce::Colour c, float amount) noexcept;
