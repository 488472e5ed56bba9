// The contrast of small text against what is painted behind it: the theme's text colours on their
// backgrounds, and the painted strips and the toolbar's Ducking button in every built-in theme.
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/Artefacts.h"
#include "support/RecordingGraphics.h"
#include "support/SessionMain.h"
#include "support/StripLayoutGuard.h"
#include "support/TempHome.h"
#include "support/ThemeGuard.h"
#include "support/X11Support.h"

#include <algorithm>
#include <cmath>

namespace
{
std::vector<Theme::Entry> everyBuiltInTheme()
{
    auto themes = Theme::builtInPresets();
    themes.push_back({"First start", Theme::defaultColours(), {}});
    return themes;
}

/** Where a drawn glyph's ink lies, from its outline at the size it was drawn. */
juce::Rectangle<float> inkBounds(const RecordingRenderer::Glyph& glyph)
{
    juce::Path outline;
    if (auto typeface = glyph.font.getTypefacePtr())
        typeface->getOutlineForGlyph(glyph.number, outline);
    const float height = glyph.font.getHeight();
    outline.applyTransform(
        juce::AffineTransform::scale(height * glyph.font.getHorizontalScale(), height).translated(glyph.at));
    return outline.getBounds();
}

struct Measured
{
    int glyphs = 0, rows = 0;
    float least = 21.0f;
};

/** The least contrast of the glyphs whose origin lies in the band against the background of each row
    their ink covers. The background of a glyph's row is the median of the pixels beside its ink inside
    `backdrop`, every glyph's ink and a pixel around it left out: neither the grain of a textured panel
    nor a line beside the text decides it, and the glyphs' own edges do not count. */
Measured measure(const RecordedImage& shot, juce::Rectangle<int> band, juce::Rectangle<int> backdrop)
{
    Measured m;
    std::vector<std::pair<juce::Rectangle<float>, juce::Colour>> inks;
    for (const auto& glyph : shot.glyphs())
        if (band.toFloat().contains(glyph.at))
            if (const auto bounds = inkBounds(glyph); !bounds.isEmpty()) // spaces have none
                inks.push_back({bounds, glyph.colour});
    m.glyphs = (int) inks.size();
    auto onInk = [&inks](int x, int y)
    {
        const juce::Rectangle<float> pixel((float) x, (float) y, 1.0f, 1.0f);
        return std::any_of(inks.begin(), inks.end(),
                           [&pixel](const auto& ink) { return ink.first.expanded(1.0f).intersects(pixel); });
    };
    auto lighter = [](juce::Colour a, juce::Colour b)
    {
        return ThemeUtil::contrastRatio(a, juce::Colours::black) >
               ThemeUtil::contrastRatio(b, juce::Colours::black);
    };
    for (const auto& [bounds, colour] : inks)
    {
        const auto beside =
            bounds.expanded(4.0f, 0.0f).getSmallestIntegerContainer().getIntersection(backdrop);
        for (int y = beside.getY(); y < beside.getBottom(); ++y)
        {
            std::vector<juce::Colour> samples;
            for (int x = beside.getX(); x < beside.getRight(); ++x)
                if (!onInk(x, y))
                    samples.push_back(shot.at(x, y));
            if (samples.size() < 2)
                continue;
            const auto middle = samples.begin() + (std::ptrdiff_t) samples.size() / 2;
            std::nth_element(samples.begin(), middle, samples.end(), lighter);
            const auto background = middle->withAlpha(1.0f);
            ++m.rows;
            m.least =
                juce::jmin(m.least, ThemeUtil::contrastRatio(background.overlaidWith(colour), background));
        }
    }
    return m;
}

std::unique_ptr<RecordedImage> paintStrip(ChannelStrip& strip)
{
    auto shot = std::make_unique<RecordedImage>(strip.getWidth(), strip.getHeight());
    shot->g.fillAll(Theme::stripAreaBg);
    strip.paint(shot->g);
    return shot;
}

void expectReadable(const Measured& m, const char* what)
{
    ASSERT_GT(m.glyphs, 0) << what << ": no text found";
    ASSERT_GT(m.rows, 0) << what << ": no background found";
    EXPECT_GE(m.least, ThemeUtil::smallTextContrast) << what;
}
} // namespace

TEST(TextContrast, RatiosOfKnownPairs)
{
    const struct
    {
        juce::uint32 a, b;
        float ratio;
    } cases[] = {
        {0xff000000, 0xffffffff, 21.0f}, {0xff777777, 0xffffffff, 4.48f}, {0xff808080, 0xff808080, 1.0f},
        {0xff767676, 0xffffffff, 4.54f}, {0xffff0000, 0xffffffff, 4.0f},  {0xff0000ff, 0xff000000, 2.44f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String::toHexString((int) c.a) + " on " + juce::String::toHexString((int) c.b));
        EXPECT_NEAR(ThemeUtil::contrastRatio(juce::Colour(c.a), juce::Colour(c.b)), c.ratio, 0.02f);
        EXPECT_NEAR(ThemeUtil::contrastRatio(juce::Colour(c.b), juce::Colour(c.a)), c.ratio, 0.02f);
    }
}

TEST(TextContrast, AReadableColourStaysAndAnUnreadableOneMovesTheLeastWayThatReads)
{
    const auto orange = juce::Colour(0xffe09040u);
    EXPECT_EQ(ThemeUtil::readableOn(orange, {juce::Colour(0xff151412u)}), orange) << "reads already";

    const auto light = juce::Colour(0xffb8c3ceu);
    const auto moved = ThemeUtil::readableOn(orange, {light});
    EXPECT_GE(ThemeUtil::contrastRatio(moved, light), ThemeUtil::readableContrast);
    EXPECT_LT(ThemeUtil::contrastRatio(moved, light), ThemeUtil::readableContrast + 0.4f) << "not further";
    EXPECT_NEAR(moved.getHue(), orange.getHue(), 0.02f) << "still orange";
    EXPECT_GT(moved.getSaturation(), 0.3f) << "not black";

    // Two backgrounds, one lighter and one darker than the text: it reads on both.
    const auto top = juce::Colour(0xff5c5855u), bottom = juce::Colour(0xff292624u);
    const auto both = ThemeUtil::readableOn(juce::Colour(0xff909098u), {top, bottom});
    EXPECT_GE(ThemeUtil::contrastRatio(both, top), ThemeUtil::readableContrast);
    EXPECT_GE(ThemeUtil::contrastRatio(both, bottom), ThemeUtil::readableContrast);

    // No colour reads at 5.5 on this grey, white reads best (4.9 against 4.2); the alpha is kept.
    const auto grey = juce::Colour(0xff707070u);
    EXPECT_EQ(ThemeUtil::readableOn(juce::Colour(0x80e09040u), {grey}, 5.5f), juce::Colour(0x80ffffffu));
}

// Guards against theme text colours that the painters draw on these backgrounds at 1.4:1 to 2.3:1.
TEST(TextContrast, EveryThemesTextColoursReadOnTheirBackgrounds)
{
    ThemeGuard themes;
    for (const auto& theme : everyBuiltInTheme())
    {
        SCOPED_TRACE(theme.name.toStdString());
        Theme::apply(theme.values);
        const juce::Rectangle<int> panel(0, 0, 100, 200), title(0, 0, 100, 16);
        const auto top = ThemeUtil::panelShades(panel, title);
        const auto face = Theme::buttonBg;
        const struct
        {
            const char* what;
            juce::Colour text;
            std::vector<juce::Colour> backgrounds;
        } pairs[] = {
            {"section title", ChannelStrip::titleColour(panel), {top.lightest, top.darkest}},
            {"scroll title",
             ThemeUtil::readableOn(Theme::accentBlue, {Theme::sectionBg}),
             {Theme::sectionBg}},
            {"group bus", ThemeUtil::readableOn(Theme::monoOrange, {Theme::topbarBg}), {Theme::topbarBg}},
            {"button",
             ThemeUtil::readableOn(Theme::textNormal, {face.brighter(0.06f), face.darker(0.08f)}),
             {face.brighter(0.06f), face.darker(0.08f)}},
            {"strip area", Theme::textNormal, {Theme::stripAreaBg}},
            {"window", Theme::textNormal, {Theme::bodyBg}},
            {"toolbar", Theme::textNormal, {Theme::topbarBg}},
            {"status bar", Theme::textNormal, {Theme::statusBg}},
        };
        for (const auto& pair : pairs)
            for (const auto background : pair.backgrounds)
                EXPECT_GE(ThemeUtil::contrastRatio(pair.text, background), ThemeUtil::smallTextContrast)
                    << pair.what << ": " << pair.text.toDisplayString(false) << " on "
                    << background.toDisplayString(false);
        // The panel's shades are what it paints: its title rows in light and dark.
        RecordedImage shot(panel.getWidth(), panel.getHeight());
        Theme::paintPanel(shot.g, panel, 3.0f);
        for (int y = 2; y < 14; ++y)
            for (int x = 4; x < 96; x += 7)
            {
                const auto c = shot.at(x, y);
                EXPECT_LE(c.getPerceivedBrightness(), top.lightest.getPerceivedBrightness() + 0.01f)
                    << x << "," << y;
                EXPECT_GE(c.getPerceivedBrightness(), top.darkest.getPerceivedBrightness() - 0.01f)
                    << x << "," << y;
            }
    }
}

// Guards against section titles, "GROUP BUS" and "no group" painted 1.4:1 to 2.3:1 on their panels.
TEST(TextContrast, StripTitlesGroupBusAndNoGroupReadInEveryBuiltInTheme)
{
    MixerStrips mixer;
    ThemeGuard themes;
    for (const auto& theme : everyBuiltInTheme())
    {
        SCOPED_TRACE(theme.name.toStdString());
        Theme::apply(theme.values);
        for (const int width : {56, 100})
        {
            SCOPED_TRACE(width);
            StripLayoutGuard layout{mixer};
            mixer.model().setStripWidth(width);
            ChannelStrip audio(mixer, ChannelType::audio, 1), group(mixer, ChannelType::group, 1);
            for (auto* strip : {&audio, &group})
                strip->setSize(width, 800);
            const auto audioShot = paintStrip(audio), groupShot = paintStrip(group);
            if (width == 100)
                saveArtefact(audioShot->image, "text-contrast-audio-" + theme.name.removeCharacters(" "));

            for (const int section : {1, 0, 2, 3, 4, 6, 10, 9})
            {
                const auto area = audio.sectionRect(section);
                expectReadable(measure(*audioShot, area.withHeight(16), area),
                               ("title of section " + std::to_string(section)).c_str());
            }
            const auto band = audio.sectionRect(ChannelStrip::groupSection);
            expectReadable(measure(*audioShot, band, band), "no group");

            // The badge sits in the group's input section, below its title band.
            const auto input = group.sectionRect(0);
            expectReadable(
                measure(*groupShot, input.withTrimmedTop(16), input.withTrimmedTop(16).reduced(10, 2)),
                "group bus");
        }
    }
}

// Guards against the Ducking caption painted orange (on) or white (off) on a light toolbar button.
TEST(TextContrast, TheDuckingButtonReadsOnAndOffInEveryBuiltInThemeAndState)
{
    X11Support::tolerateXErrors();
    ThemeGuard themes;
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    main->setSize(1600, 900);
    auto& ducking = main->getDuckingButton();
    ASSERT_GT(ducking.getWidth(), 0);
    for (const auto& theme : everyBuiltInTheme())
    {
        SCOPED_TRACE(theme.name.toStdString());
        Theme::apply(theme.values);
        for (int flip = 0; flip < 2; ++flip)
        {
            ducking.onClick();
            SCOPED_TRACE(main->getEngine().effectSwitches().duckingEnabled.load() ? "on" : "off");
            for (const auto state :
                 {juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown})
            {
                SCOPED_TRACE((int) state);
                ducking.setState(state);
                RecordedImage shot(ducking.getWidth(), ducking.getHeight());
                ducking.paintEntireComponent(shot.g, true);
                const auto inside = ducking.getLocalBounds().reduced(3);
                expectReadable(measure(shot, ducking.getLocalBounds(), inside), "Ducking");
            }
        }
    }
    ducking.setState(juce::Button::buttonNormal);
    main.reset();
}

// Guards against the fader scale's numbers painted in the dim text colour at 3.3:1 to 3.5:1 on the
// fader panel.
TEST(TextContrast, FaderScaleNumbersReadInEveryBuiltInTheme)
{
    MixerStrips mixer;
    ThemeGuard themes;
    for (const auto& theme : everyBuiltInTheme())
    {
        SCOPED_TRACE(theme.name.toStdString());
        Theme::apply(theme.values);
        for (const int width : {72, 100}) // narrower strips show no scale
        {
            SCOPED_TRACE(width);
            StripLayoutGuard layout{mixer};
            mixer.model().setStripWidth(width);
            ChannelStrip audio(mixer, ChannelType::audio, 1);
            audio.setSize(width, 800);
            const auto shot = paintStrip(audio);
            if (width == 100)
                saveArtefact(shot->image.getClippedImage(audio.sectionRect(9)),
                             "text-contrast-fader-scale-" + theme.name.removeCharacters(" "));
            // Below the section's title: the ten marks' numbers and "inf", beside them up to their ticks.
            const auto fader = audio.sectionRect(9), inner = fader.reduced(4);
            const int column = ChannelStrip::faderColumns(inner.getWidth()).scale;
            const auto scale = measure(*shot, fader.withTrimmedTop(16), inner.withWidth(column - 3));
            EXPECT_GE(scale.glyphs, 20) << "every mark has its number";
            expectReadable(scale, "fader scale");
        }
    }
}

// Guards against lit captions at 3.4:1 to 4.3:1 (on the lit faces of Midnight Blue, Studio Dark and the
// first-start theme neither white nor near-black read) and Titanium's plain caption at 2.8:1.
TEST(TextContrast, ButtonCaptionsReadOnEveryFaceInEveryBuiltInTheme)
{
    ThemedLookAndFeel looks;
    constexpr int w = 84, h = 22;
    const struct
    {
        const char* what;
        bool on;
        juce::Button::ButtonState state;
    } states[] = {
        {"plain", false, juce::Button::buttonNormal},    {"hovered", false, juce::Button::buttonOver},
        {"held down", false, juce::Button::buttonDown},  {"on", true, juce::Button::buttonNormal},
        {"on, hovered", true, juce::Button::buttonOver}, {"on, held down", true, juce::Button::buttonDown},
    };
    const std::vector<const char*> variants[] = {{}, {"tinyText"}, {"menuFont"}, {"pillFont", "tinyText"}};
    for (const auto& theme : everyBuiltInTheme())
    {
        SCOPED_TRACE(theme.name.toStdString());
        looks.apply(theme.values);
        juce::Image sheet(juce::Image::ARGB, (int) std::size(variants) * (w + 4) + 4,
                          (int) std::size(states) * (h + 4) + 4, true);
        juce::Graphics sheetG(sheet);
        sheetG.fillAll(Theme::bodyBg);
        for (size_t s = 0; s < std::size(states); ++s)
            for (size_t v = 0; v < std::size(variants); ++v)
            {
                SCOPED_TRACE(states[s].what);
                SCOPED_TRACE(v);
                juce::TextButton button("Solo 12");
                button.setSize(w, h);
                for (auto* p : variants[v])
                    button.getProperties().set(p, true);
                button.setToggleState(states[s].on, juce::dontSendNotification);
                button.setState(states[s].state);
                RecordedImage shot(w, h);
                button.paintEntireComponent(shot.g, true);
                expectReadable(measure(shot, button.getLocalBounds(), button.getLocalBounds().reduced(2)),
                               states[s].what);
                sheetG.drawImageAt(shot.image, 4 + (int) v * (w + 4), 4 + (int) s * (h + 4));
            }
        saveArtefact(sheet, "text-contrast-buttons-" + theme.name.removeCharacters(" "));
    }
}

// Guards against a lit face moved towards the plain one, or to another hue, to let its caption read.
TEST(TextContrast, LitFacesStayAsFarFromThePlainFaceAndKeepTheirHue)
{
    ThemedLookAndFeel looks;
    for (const auto& theme : everyBuiltInTheme())
    {
        SCOPED_TRACE(theme.name.toStdString());
        looks.apply(theme.values);
        auto middleOf = [](bool on)
        {
            juce::TextButton button;
            button.setSize(60, 21);
            button.setToggleState(on, juce::dontSendNotification);
            RecordedImage shot(60, 21);
            button.paintEntireComponent(shot.g, true);
            return shot.at(8, 10);
        };
        const auto plain = middleOf(false), lit = middleOf(true);
        // The lit face as specified, painted with the same gradient.
        const auto specified = Theme::buttonBg.brighter(0.55f);
        RecordedImage reference(60, 21);
        reference.g.setGradientFill(
            juce::ColourGradient::vertical(specified.brighter(0.06f), 0.0f, specified.darker(0.08f), 20.5f));
        reference.g.fillAll();
        EXPECT_GE(ThemeUtil::contrastRatio(lit, plain),
                  ThemeUtil::contrastRatio(reference.at(8, 10), plain) - 0.01f)
            << lit.toDisplayString(false) << " against " << plain.toDisplayString(false);
        if (specified.getSaturation() > 0.05f)
            EXPECT_NEAR(lit.getHue(), specified.getHue(), 0.03f) << lit.toDisplayString(false);
    }
}
