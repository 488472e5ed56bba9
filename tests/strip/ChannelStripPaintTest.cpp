// Rendered strips: colours at named points and titles present, in two themes; pictures of one strip of
// each channel type at two widths go to the artefact folder.
#include <gtest/gtest.h>

#include "app/ArrowSafeComboBox.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "strip/StripControls.h"
#include "strip/StripMeter.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/StripLayoutGuard.h"
#include "support/ThemeGuard.h"

namespace
{
struct HardwarePorts
{
    HardwarePorts()
    {
        IoNames::hardwareInputNames = {"In 1", "In 2", "In 3", "In 4"};
        IoNames::hardwareOutputNames = {"Out 1", "Out 2"};
    }
    ~HardwarePorts()
    {
        IoNames::hardwareInputNames.clear();
        IoNames::hardwareOutputNames.clear();
    }
};

/** A row of strips in a mixer area, the way the main window holds them, with their meter overlays. */
struct StripRow : juce::Component
{
    StripRow(int width, int height)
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
            auto strip = std::make_unique<ChannelStrip>(type, number);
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

/** Rows of the picture that hold a colour near the wanted one inside the area. */
int pixelsNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour wanted, int tolerance)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (coloursNear(image.getPixelAt(x, y), wanted, tolerance))
                ++count;
    return count;
}
} // namespace

TEST(ChannelStripPaint, EveryChannelTypeAtTwoWidthsInTwoThemes)
{
    HardwarePorts ports;
    ThemeGuard themes;
    for (const juce::String theme : {"Tessaro Classic", "Light"})
        for (const int width : {56, 100})
        {
            SCOPED_TRACE((theme + " " + juce::String(width)).toStdString());
            ASSERT_TRUE(applyBuiltInTheme(theme));
            StripLayoutGuard layout;
            ChannelStrip::stripWidth = width;
            StripRow row(width, 760);
            auto& audio = *row.strips[0];
            audio.setName("Vocals");
            audio.setColour(juce::Colour(0xff2a6fdbu));
            audio.inputBox().setSelectedId(IoRouting::inputMonoId(1), juce::dontSendNotification);
            audio.meterLevelDb = {-12.0f, -3.0f};
            audio.peakHoldDb = -1.5f;
            audio.peakText = "-1.5";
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
            EXPECT_GT(pixelsNear(shot, (name * 2).reduced(8, 4), Theme::textBright, 40), 20)
                << "the name is written";
            // The mono badge of a mono input is orange.
            const auto badge = audio.monoBadgeArea();
            ASSERT_FALSE(badge.isEmpty());
            EXPECT_GT(pixelsNear(shot, badge * 2, Theme::monoOrange, 30), 20);
            // Section titles are written in the title band.
            const auto presetTitle = audio.sectionRect(1).withHeight(14);
            EXPECT_GT(pixelsNear(shot, presetTitle * 2, Theme::textDim, 40), 10);
            // The meter bed and the bars on it.
            const auto meter = audio.meterArea();
            EXPECT_GT(pixelsNear(shot, (meter.withTrimmedTop(14) * 2), Theme::meterDark, 6), 50)
                << "empty bar bed";
            EXPECT_GT(pixelsNear(shot, (meter.withTrimmedTop(14) * 2), Theme::meterGreen, 40), 20)
                << "the level bar";
        }
}
