#pragma once

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>

/** Small decisions and painters that follow the current theme.
    Thread: message
*/
namespace ThemeUtil
{
/** sqrt(0.241 r^2 + 0.691 g^2 + 0.068 b^2) with the channels in 0..1. */
float perceivedBrightness(juce::Colour colour) noexcept;

/** The contrast ratio of two opaque colours, from 1 (alike) to 21 (black on white), by their relative
    luminance in sRGB. */
float contrastRatio(juce::Colour a, juce::Colour b) noexcept;

/** The least contrast small text needs against what lies behind it. */
inline constexpr float smallTextContrast = 4.5f;

/** What painters aim for: a little above the least, for the rounding of painted gradients. */
inline constexpr float readableContrast = 4.7f;

/** The text colour itself when it reads on every one of the backgrounds; otherwise the colour moved the
    least way towards white or black that does (its hue kept as far as it can be), and where none does,
    the one of white and black that reads best. The alpha is kept. */
juce::Colour readableOn(juce::Colour text, std::initializer_list<juce::Colour> backgrounds,
                        float ratio = readableContrast) noexcept;

/** The lightest and the darkest colour that Theme::paintPanel paints over `panel` in the rows of
    `rows`: its gradient there, and its texture's grain and light at their extremes. */
struct Shades
{
    juce::Colour lightest, darkest;
};
Shades panelShades(juce::Rectangle<int> panel, juce::Rectangle<int> rows, bool withGrain = true);

/** Text colour that reads everywhere on the section panel over `panel` in the rows of `textArea`; where
    the grain of its texture leaves no such colour, one that reads on the panel's shading itself. */
juce::Colour readableOnPanel(juce::Colour text, juce::Rectangle<int> panel, juce::Rectangle<int> textArea);

/** True when the text colour has the least contrast of small text everywhere on that panel in those rows. */
bool readsOnPanel(juce::Colour text, juce::Rectangle<int> panel, juce::Rectangle<int> textArea);

/** True when the toolbar colour is light. */
bool isLightTheme();

/** Text colour for a lit button face (`buttonBg` brightened by 0.55): near-black when that face's
    perceived brightness is above 0.62, else white. The look-and-feel moves it where it does not read. */
juce::Colour contrastText();

/** The scroll bars' thumb, track and background colours: the theme's, or where those are clear, a thumb
    that stands out against the panels. */
struct ScrollColours
{
    juce::Colour thumb, track, background;
};
ScrollColours scrollColours();

/** Fills the rectangle with the mixer-area colour and paints a section panel inset inside it. */
void paintHeader(juce::Graphics& g, juce::Rectangle<int> area, int inset);
} // namespace ThemeUtil
