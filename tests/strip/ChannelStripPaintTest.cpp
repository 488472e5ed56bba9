// Rendered strips: colours at named points and titles present, in two themes; pictures of one strip of
// each channel type at two widths go to the artefact folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "app/ArrowSafeComboBox.h"
#include "app/SmoothViewport.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "strip/StripMeter.h"
#include "support/Artefacts.h"
#include "support/MainWindowOnScreen.h"
#include "support/ColourMatch.h"
#include "support/RecordingGraphics.h"
#include "support/StripLayoutGuard.h"
#include "support/TempHome.h"
#include "support/TextFit.h"
#include "support/ThemeGuard.h"

namespace
{
/** Four hardware inputs and two outputs in the mixer's port names. */
struct HardwarePorts
{
    explicit HardwarePorts(MixerStrips& mixer)
    {
        mixer.ioNames().hardwareInputNames = {"In 1", "In 2", "In 3", "In 4"};
        mixer.ioNames().hardwareOutputNames = {"Out 1", "Out 2"};
    }
};

/** A row of strips in a mixer area, the way the main window holds them, with their meter overlays. */
struct StripRow : juce::Component
{
    MixerStrips& mixer;
    StripRow(MixerStrips& model, int width, int height) : mixer(model)
    {
        const std::pair<ChannelType, int> kinds[] = {{ChannelType::audio, 1},
                                                     {ChannelType::instrument, 1},
                                                     {ChannelType::aux, 1},
                                                     {ChannelType::group, 1},
                                                     {ChannelType::master, 2}};
        setSize(width * (int) std::size(kinds), height);
        setLookAndFeel(&lf);
        int x = 0;
        for (const auto& [type, number] : kinds)
        {
            auto strip = std::make_unique<ChannelStrip>(mixer, type, number);
            addAndMakeVisible(*strip);
            strip->setBounds(x, 0, width, height);
            x += width;
            strips.push_back(std::move(strip));
        }
    }
    ~StripRow() override
    {
        strips.clear();
        setLookAndFeel(nullptr);
    }
    void paint(juce::Graphics& g) override { g.fillAll(Theme::stripAreaBg); }

    TessaroLookAndFeel lf;
    std::vector<std::unique_ptr<ChannelStrip>> strips;
};

} // namespace

TEST(ChannelStripPaint, EveryChannelTypeAtTwoWidthsInTwoThemes)
{
    MixerStrips mixer;
    HardwarePorts ports{mixer};
    ThemeGuard themes;
    for (const juce::String theme : {"Tessaro Classic", "Light"})
        for (const int width : {56, 100})
        {
            SCOPED_TRACE((theme + " " + juce::String(width)).toStdString());
            ASSERT_TRUE(applyBuiltInTheme(theme));
            StripLayoutGuard layout{mixer};
            mixer.model().setStripWidth(width);
            StripRow row(mixer, width, 760);
            auto& audio = *row.strips[0];
            audio.setName("Vocals");
            audio.setColour(juce::Colour(0xff2a6fdbu));
            audio.rebuildIoLists(IoRouting::inputMonoId(1), -1);
            audio.meterLevelDb = {-12.0f, -3.0f};
            audio.peakHoldDb = -1.5f;
            audio.meterPeakText = "-1.5";
            const auto shot = row.createComponentSnapshot(row.getLocalBounds(), true, 2.0f);
            saveArtefact(shot, "strips-" + theme.replace(" ", "-").toLowerCase() + "-" + juce::String(width));

            auto at = [&](juce::Point<int> p) { return shot.getPixelAt(p.x * 2, p.y * 2); };
            // Background, beside the sections.
            EXPECT_TRUE(coloursNear(at({1, 300}), Theme::stripAreaBg, 3));
            // The name row: the channel colour, lighter at the top than at the bottom.
            const auto name = audio.nameRowArea();
            const auto top = at({name.getX() + 3, name.getY() + 4}),
                       bottom = at({name.getX() + 3, name.getBottom() - 3});
            EXPECT_GT(top.getBrightness(), bottom.getBrightness());
            EXPECT_GT(top.getBlue(), top.getRed()) << "the channel colour";
            EXPECT_GT(countPixelsNear(shot, (name * 2).reduced(8, 4), Theme::textBright, 40), 20)
                << "the name is written";
            // The mono badge of a mono input is orange.
            const auto badge = audio.monoBadgeArea();
            ASSERT_FALSE(badge.isEmpty());
            EXPECT_GT(countPixelsNear(shot, badge * 2, Theme::monoOrange, 30), 20);
            // Section titles are written in the title band.
            const auto presetTitle = audio.sectionRect(1).withHeight(14);
            EXPECT_GT(
                countPixelsNear(shot, presetTitle * 2, ChannelStrip::titleColour(audio.sectionRect(1)), 40),
                10);
            // The meter bed and the bars on it.
            const auto meter = audio.meterArea();
            EXPECT_GT(countPixelsNear(shot, (meter.withTrimmedTop(14) * 2), Theme::meterDark, 6), 50)
                << "empty bar bed";
            EXPECT_GT(countPixelsNear(shot, (meter.withTrimmedTop(14) * 2), Theme::meterGreen, 40), 20)
                << "the level bar";
        }
}

// Guards against the input's mono "M" drawn in the theme's orange as it is, which some themes' light
// panels wash out: the letter, read off the picture, stands out from its badge in every theme.
TEST(ChannelStripPaint, TheInputsMonoAndStereoLettersReadInEveryTheme)
{
    MixerStrips mixer;
    HardwarePorts ports{mixer};
    ThemeGuard themes;
    for (const auto& theme : Theme::builtInPresets())
        for (const bool mono : {true, false})
        {
            SCOPED_TRACE((theme.name + (mono ? " mono" : " stereo")).toStdString());
            Theme::apply(theme.values);
            StripLayoutGuard layout{mixer};
            StripRow row(mixer, 100, 760);
            auto& audio = *row.strips[0];
            audio.rebuildIoLists(mono ? IoRouting::inputMonoId(1) : IoRouting::inputPairId(1), -1);
            ASSERT_EQ(audio.isMonoInput(), mono);
            const auto shot = row.createComponentSnapshot(row.getLocalBounds(), true, 2.0f);
            const auto badge = audio.monoBadgeArea();
            ASSERT_FALSE(badge.isEmpty());
            // Inside the badge's outline, where only its face and its letter are.
            EXPECT_GE(TextFit::pixelContrast(shot, (badge * 2).reduced(6)), ThemeUtil::smallTextContrast);
        }
}

namespace
{
/** Glyphs the strip itself draws in a colour with their baseline inside the band. */
int glyphsIn(const std::unique_ptr<RecordedImage>& shot, juce::Rectangle<int> band, juce::Colour colour)
{
    int n = 0;
    for (const auto& glyph : shot->glyphs())
        if (band.toFloat().contains(glyph.at) && coloursNear(glyph.colour, colour, 2))
            ++n;
    return n;
}

std::unique_ptr<RecordedImage> paintStrip(ChannelStrip& strip)
{
    auto shot = std::make_unique<RecordedImage>(strip.getWidth(), strip.getHeight());
    strip.paint(shot->g);
    return shot;
}
} // namespace

TEST(ChannelStripPaint, SectionTitlesFollowTheTypeAndTheWidthClass)
{
    MixerStrips mixer;
    ThemeGuard themes;
    ASSERT_TRUE(applyBuiltInTheme("Tessaro Classic"));
    struct Case
    {
        ChannelType type;
        int number, width;
        // Letters of the titles of Preset, Input, Filter, Insert, Sends, Output, M / S (spaces draw none).
        std::array<int, 7> letters;
        const char* titles;
    };
    const Case cases[] = {
        {ChannelType::audio, 1, 56, {3, 2, 3, 3, 3, 3, 3}, "Pre In Flt Ins Snd Out M/S"},
        {ChannelType::audio, 1, 64, {6, 2, 3, 3, 3, 3, 3}, "Preset In Flt Ins Snd Out M/S"},
        {ChannelType::aux, 1, 100, {6, 5, 6, 6, 5, 6, 7}, "Preset Input Filter Insert Sends Output Control"},
        {ChannelType::master, 2, 100, {6, 7, 6, 6, 5, 6, 7}, "Master 2"},
        {ChannelType::master, 1, 100, {6, 6, 6, 6, 5, 6, 7}, "Master"},
        {ChannelType::instrument, 1, 100, {6, 6, 6, 6, 5, 6, 7}, "MIDI In"},
        {ChannelType::group, 1, 56, {3, 5, 3, 3, 3, 3, 3}, "Group"},
    };
    const int sections[] = {1, 0, 2, 3, 4, 6, 10};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.titles);
        StripLayoutGuard layout{mixer};
        mixer.model().setStripWidth(c.width);
        ChannelStrip strip(mixer, c.type, c.number);
        strip.setSize(c.width, 800);
        const auto shot = paintStrip(strip);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(glyphsIn(shot, strip.sectionRect(sections[i]).withHeight(14),
                               ChannelStrip::titleColour(strip.sectionRect(sections[i]))),
                      c.letters[i])
                << "section " << sections[i];
    }
}

TEST(ChannelStripPaint, ScaleMarksBadgesAndScrollHints)
{
    MixerStrips mixer;
    ThemeGuard themes;
    StripLayoutGuard layout{mixer};
    HardwarePorts ports{mixer};
    ASSERT_TRUE(applyBuiltInTheme("Tessaro Classic"));
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    strip.setSize(100, 800);

    // Ten marks and "inf" beside the fader, each label at the fader position of its level, in the dim
    // text colour moved as far as it needs to read on the panel in its rows.
    const auto fader = strip.sectionRect(9);
    const auto scale = fader.reduced(4).withWidth(24).withTrimmedTop(12);
    auto shot = paintStrip(strip);
    auto row = [&](double level) { return scale.withY(strip.faderValueY(level) - 5).withHeight(10); };
    auto ink = [&](double level)
    { return ThemeUtil::readableOnPanel(Theme::textDim, fader, row(level).withWidth(20)); };
    int labels = 0;
    for (const double level : {6.0, 3.0, 0.0, -3.0, -6.0, -10.0, -15.0, -20.0, -30.0, -40.0, -96.0})
        labels += glyphsIn(shot, row(level), ink(level));
    EXPECT_EQ(labels, 1 + 1 + 1 + 2 + 2 + 3 + 3 + 3 + 3 + 3 + 3);
    for (const double level : {6.0, 0.0, -20.0, -40.0})
        EXPECT_GT(glyphsIn(shot, row(level), ink(level)), 0) << level << " dB";
    // An output chosen: its badge; none: no badge.
    const auto out = strip.sectionRect(6);
    const auto badge = juce::Rectangle<int>(out.getRight() - 15, out.getY() + 1, 12, 12);
    EXPECT_EQ(glyphsIn(shot, badge, Theme::accentBlue), 1) << "a stereo destination";
    strip.outputBox().addItem("None", IoRouting::noOutputId);
    strip.outputBox().setSelectedId(IoRouting::noOutputId, juce::sendNotificationSync);
    shot = paintStrip(strip);
    EXPECT_EQ(glyphsIn(shot, badge, Theme::accentBlue), 0);
    EXPECT_EQ(glyphsIn(shot, badge, Theme::monoOrange), 0);

    // Inserts that overflow their viewport: a blue title with a down arrow.
    const auto insertTitle = strip.sectionRect(3).withHeight(14);
    EXPECT_EQ(glyphsIn(shot, insertTitle, Theme::accentBlue), 0);
    mixer.model().setSectionSize(3, -30);
    mixer.model().setSectionSize(4, -46);
    mixer.model().setSectionSize(5, -34);
    mixer.model().setInsertSendsSplit(-66);
    // Three gates, chosen by the model as the phone or a scene chooses them.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(mixer.model().setChannelInsert((int) strip.getType(), strip.getNumber(), i, {.id = 2}));
    ChannelStrip::updateVisibleInsertSlots(mixer);
    strip.setSize(100, 500);
    ASSERT_EQ(ChannelStrip::scrollHints(strip.insertsViewport()), 2)
        << strip.insertsViewport().getHeight() << " px for four rows";
    shot = paintStrip(strip);
    const auto title = strip.sectionRect(3).withHeight(14);
    EXPECT_EQ(glyphsIn(shot, title, Theme::accentBlue), 6);
    EXPECT_GT(
        countPixelsNear(shot->image, title.withTrimmedLeft(title.getWidth() / 2 + 14), Theme::accentBlue, 20),
        8)
        << "the arrow right of the title";

    // Faders as knobs: no marks, no "inf"; the meter bed stays.
    mixer.model().setFadersAsKnobs(true);
    strip.setSize(100, 800);
    shot = paintStrip(strip);
    EXPECT_EQ(
        glyphsIn(shot, strip.sectionRect(9).reduced(4).withWidth(24).withTrimmedTop(12), Theme::textDim), 0);
    EXPECT_GT(countPixelsNear(shot->image, strip.meterArea().withTrimmedTop(14), Theme::meterDark, 4), 50);
    for (int i = 0; i < 3; ++i)
        strip.insertBox(i).setSelectedId(1, juce::dontSendNotification);
    ChannelStrip::updateVisibleInsertSlots(mixer);
}

TEST(ChannelStripPaint, EveryScaleMarkShowsItsWholeNumberOrNoneAtEveryStripWidth)
{
    // A number cut to the width of a narrow scale reads as another level ("-10" as "-1").
    MixerStrips mixer;
    ThemedLookAndFeel looks; // the program's fonts
    ASSERT_TRUE(applyBuiltInTheme("Tessaro Classic"));
    const std::pair<double, juce::String> marks[] = {
        {6.0, "6"},     {3.0, "3"},     {0.0, "0"},     {-3.0, "-3"},   {-6.0, "-6"},  {-10.0, "-10"},
        {-15.0, "-15"}, {-20.0, "-20"}, {-30.0, "-30"}, {-40.0, "-40"}, {-96.0, "inf"}};
    for (const int width : {100, 76, 64, 60})
    {
        StripLayoutGuard layout{mixer};
        mixer.model().setStripWidth(width);
        ChannelStrip strip(mixer, ChannelType::audio, 1);
        strip.setSize(width, 800);
        const auto shot = paintStrip(strip);
        // The scale's column left of the fader, with the panel's margin a number may reach into.
        const auto section = strip.sectionRect(9);
        const auto scale = section.withWidth(4 + ChannelStrip::faderColumns(section.getWidth() - 8).scale);
        int shown = 0;
        for (const auto& [level, text] : marks)
        {
            const auto band = scale.withY(strip.faderValueY(level) - 5).withHeight(10).toFloat();
            int glyphs = 0;
            for (const auto& glyph : shot->glyphs())
                glyphs += band.contains(glyph.at) ? 1 : 0;
            EXPECT_TRUE(glyphs == 0 || glyphs == text.length())
                << width << " px: " << glyphs << " glyphs at " << text;
            shown += glyphs > 0 ? 1 : 0;
        }
        EXPECT_GE(shown, width >= 76 ? 11 : 5) << width << " px";
    }
}

namespace
{
/** The rows of the scale's number column that hold ink, as runs of rows: each row's strongest pixel
    against its median stands out as text does. */
std::vector<juce::Range<int>> inkedRows(const juce::Image& image, juce::Rectangle<int> column)
{
    std::vector<juce::Range<int>> runs;
    for (int y = column.getY(); y < column.getBottom(); ++y)
    {
        if (TextFit::pixelContrast(image, column.withY(y).withHeight(1)) < 1.6f)
            continue;
        if (!runs.empty() && runs.back().getEnd() == y)
            runs.back().setEnd(y + 1);
        else
            runs.push_back({y, y + 1});
    }
    return runs;
}
} // namespace

// Guards against the scale's numbers crowding into one another beside the short faders of a main window
// on a 1366 x 768 screen, where the marks stand closer than a line of text; at full size every mark keeps
// its number.
TEST(ChannelStripPaint, TheScaleNumbersStandApartAtTheHeightsAMainWindowGives)
{
    X11Support::tolerateXErrors();
    struct Case
    {
        juce::Point<int> window;
        int fewest;
    };
    for (const auto& c : {Case{{1366, 740}, 5}, Case{{1920, 1052}, 11}})
    {
        const auto name = juce::String(c.window.x) + "x" + juce::String(c.window.y);
        SCOPED_TRACE(name.toStdString());
        TempHome home;
        MainWindowOnScreen screen{c.window};
        auto* strip = screen.main->findStrip(ChannelType::audio, 1);
        ASSERT_NE(strip, nullptr);
        RecordedImage shot(strip->getWidth(), strip->getHeight());
        strip->paintEntireComponent(shot.g, true);
        saveArtefact(shot.image, "strip/fader-scale-" + name);

        const auto inner = strip->sectionRect(9).reduced(4);
        const auto columns = inner.withTrimmedTop(12).withTrimmedBottom(18);
        const auto numbers = columns.withWidth(ChannelStrip::faderColumns(inner.getWidth()).scale - 4);
        // The numbers drawn, one line each, told by their glyphs' baselines.
        std::set<int> lines;
        for (const auto& glyph : shot.glyphs())
            if (numbers.toFloat().expanded(0.0f, 2.0f).contains(glyph.at))
                lines.insert(juce::roundToInt(glyph.at.y));
        EXPECT_GE((int) lines.size(), c.fewest);
        const int unity = strip->faderValueY(0.0);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](int y) { return std::abs(y - unity) <= 5; }))
            << "0 dB has its number";
        // On the picture each number is a band of ink of its own, a line of text tall at most, with clear
        // rows between it and the next, inside the column area.
        const auto runs = inkedRows(shot.image, numbers);
        EXPECT_EQ(runs.size(), lines.size());
        for (size_t i = 0; i < runs.size(); ++i)
        {
            EXPECT_LE(runs[i].getLength(), 9) << "rows " << runs[i].getStart() << " to " << runs[i].getEnd();
            if (i > 0)
                EXPECT_GE(runs[i].getStart() - runs[i - 1].getEnd(), 2)
                    << "rows " << runs[i - 1].getEnd() << " to " << runs[i].getStart();
        }
        if (!runs.empty())
        {
            EXPECT_GT(runs.front().getStart(), numbers.getY());
            EXPECT_LT(runs.back().getEnd(), numbers.getBottom());
        }
    }
}

TEST(ChannelStripPaint, IconPlusAndTheDarkMixerArea)
{
    MixerStrips mixer;
    ThemeGuard themes;
    StripLayoutGuard layout{mixer};
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    strip.setSize(100, 800);
    ASSERT_TRUE(applyBuiltInTheme("Tessaro Classic"));
    const auto iconArea = strip.sectionRect(8);
    EXPECT_EQ(glyphsIn(paintStrip(strip), iconArea, Theme::sectionBorder), 1)
        << "a channel without icon shows +";
    strip.iconPreview = 0;
    EXPECT_EQ(glyphsIn(paintStrip(strip), iconArea, Theme::sectionBorder), 0) << "hovering the empty choice";
    strip.iconPreview = -1;

    // Rules beside the titles only where the mixer area is not very dark; a dark area tints selection.
    const auto band = strip.sectionRect(1).withHeight(14);
    const juce::Point<int> onRule(band.getX() + 10, band.getCentreY());
    auto brightened = [](juce::Colour c, float a)
    {
        auto up = [a](juce::uint8 v)
        { return (juce::uint8) juce::roundToInt(255.0f - (255.0f - v) / (1.0f + a)); };
        return juce::Colour(up(c.getRed()), up(c.getGreen()), up(c.getBlue()));
    };
    // The built-in themes, and one with a near-black mixer area.
    auto themesToTry = Theme::builtInPresets();
    auto black = themesToTry.front();
    black.name = "black mixer area";
    black.values["stripAreaBg"] = (int) 0xff0a0a0cu;
    themesToTry.push_back(black);
    int dark = 0, light = 0;
    for (const auto& entry : themesToTry)
    {
        SCOPED_TRACE(entry.name.toStdString());
        Theme::apply(entry.values);
        const bool isDark = Theme::mixerAreaIsDark();
        ++(isDark ? dark : light);
        auto image = paintStrip(strip)->image;
        const auto ruleColour = brightened(Theme::sectionBorder, 0.15f);
        EXPECT_EQ(coloursNear(image.getPixelAt(onRule.x, onRule.y), ruleColour, 3), !isDark);
        strip.setSelected(true);
        image = paintStrip(strip)->image;
        const auto expected = isDark ? Theme::stripAreaBg.interpolatedWith(Theme::selection, 0.45f)
                                     : brightened(Theme::stripAreaBg, 0.4f);
        EXPECT_TRUE(coloursNear(image.getPixelAt(2, 300), expected, 3));
        strip.setSelected(false);
    }
    EXPECT_GT(dark, 0);
    EXPECT_GT(light, 0);
}

namespace
{
/** The glyphs drawn inside an area, in drawing order. */
std::vector<RecordingRenderer::Glyph> glyphsWithin(const RecordedImage& shot, juce::Rectangle<int> area)
{
    std::vector<RecordingRenderer::Glyph> found;
    for (const auto& glyph : shot.glyphs())
        if (area.toFloat().contains(glyph.at))
            found.push_back(glyph);
    return found;
}

/** The strip with every child, the way it shows. */
std::unique_ptr<RecordedImage> paintWhole(ChannelStrip& strip)
{
    auto shot = std::make_unique<RecordedImage>(strip.getWidth(), strip.getHeight());
    strip.paintEntireComponent(shot->g, true);
    return shot;
}
} // namespace

TEST(ChannelStripPaint, NarrowStripsKeepTheInputFilterAndMonitorTextsReadable)
{
    MixerStrips mixer;
    HardwarePorts ports{mixer};
    ThemeGuard themes;
    ASSERT_TRUE(applyBuiltInTheme("Tessaro Classic"));
    for (const int width : {52, 56, 58, 64, 72, 100})
    {
        SCOPED_TRACE(width);
        StripLayoutGuard layout{mixer};
        mixer.model().setStripWidth(width);
        StripRow row(mixer, width, 760);
        const auto picture = row.createComponentSnapshot(row.getLocalBounds(), true, 3.0f);
        saveArtefact(picture, "strips-narrow-" + juce::String(width));

        auto& audio = *row.strips[0];
        const auto shot = paintWhole(audio);
        const auto in = audio.sectionRect(0);
        const auto& app = audio.appCaptureToggle();
        const auto& inv = audio.phaseButton();
        ASSERT_TRUE(app.isVisible() && inv.isVisible());
        // The title's letters stand clear of both buttons.
        const auto title = glyphsWithin(*shot, in.withHeight(14));
        int titleLetters = 0;
        for (const auto& glyph : title)
        {
            if (!coloursNear(glyph.colour, ChannelStrip::titleColour(in), 2))
                continue;
            ++titleLetters;
            const float advance = glyph.font.getStringWidthFloat("N");
            EXPECT_GE(glyph.at.x, (float) app.getRight()) << "under APP";
            EXPECT_LE(glyph.at.x + advance, (float) inv.getX()) << "under INV";
        }
        EXPECT_GE(titleLetters, 2) << "the Input title is written";
        // INV and APP carry their words where there is room, else their one-character forms.
        EXPECT_EQ(glyphsWithin(*shot, inv.getBounds()).size(), width >= 64 ? 3u : 1u) << "INV";
        EXPECT_EQ(glyphsWithin(*shot, app.getBounds()).size(), width >= 72 ? 3u : 1u) << "APP";

        // HPF and LPF: a clear gap between the two words.
        const auto hp = audio.filterLabelArea(0), lp = audio.filterLabelArea(1);
        ASSERT_FALSE(hp.isEmpty());
        const auto left = glyphsWithin(*shot, hp), right = glyphsWithin(*shot, lp);
        ASSERT_FALSE(left.empty());
        ASSERT_FALSE(right.empty());
        const auto& last = left.back();
        const float leftEnd = last.at.x + last.font.getStringWidthFloat("F");
        EXPECT_GE(right.front().at.x - leftEnd, 5.0f) << "HPF and LPF run together";

        // The master's monitor button spells its state out.
        auto& master = *row.strips[4];
        const auto masterShot = paintWhole(master);
        const auto& stereo = master.monoMonitorToggle();
        ASSERT_TRUE(stereo.isVisible());
        EXPECT_EQ(glyphsWithin(*masterShot, stereo.getBounds()).size(), 6u) << "STEREO";
    }
}

// Guards against a renamed port ("Host Mic") showing as "Ho..." in the strip's input box, which has room
// for it.
TEST(ChannelStripPaint, ARenamedInputShowsWholeInTheInputBox)
{
    MixerStrips mixer;
    HardwarePorts ports{mixer};
    mixer.ioNames().setName(IoNames::inputMono, 1, "Host Mic");
    // From the default width on the box has room for the name.
    for (const int width : {MixerModel::defaultStripWidth, 120})
    {
        SCOPED_TRACE(width);
        StripLayoutGuard layout{mixer};
        mixer.model().setStripWidth(width);
        StripRow row(mixer, width, 760);
        auto& audio = *row.strips[0];
        audio.rebuildIoLists(IoRouting::inputMonoId(1), -1);
        ASSERT_EQ(audio.inputBox().getText(), "Host Mic");
        const auto cut = TextFit::cutTexts(audio, "strip/renamed-input-" + juce::String(width));
        for (const auto& text : cut)
            EXPECT_FALSE(text.contains("Host Mic") || text.contains(" input"))
                << text << " (box " << audio.inputBox().getWidth() << " px)";
    }
}
