/*
 * Checks that the pan display, slider or knob, is one setting of a mixer: a choice in one knob's
 * menu goes to the mixer's model, from there to every knob of that mixer, and once to the model's
 * listeners. Each knob enters the list of its display when made and leaves it when destroyed, so
 * two mixers stay apart. The painting test draws into a recorded image and checks pixels and glyph
 * positions against the area the owner gave. Tests that need a strip's new layout call resized()
 * after changing the setting.
 */
#include "strip/StripControls.h"

#include "app/Theme.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/MixerEvents.h"
#include "support/RecordingGraphics.h"
#include "support/SessionMain.h"
#include "support/StripLayoutGuard.h"
#include "support/TempHome.h"
#include "support/ThemeGuard.h"

#include <gtest/gtest.h>

// The main window reads its settings into the shared theme and strip layout; the guards keep that
// from reaching later tests.
// Guards against the display choice of one knob's menu passing its mixer by, through a process-wide hook.
TEST(PanKnob, AKnobsDisplayChoiceIsItsMixersSettingWhichSwitchesEveryKnobAndIsToldOnce)
{
    MixerStrips mixer;
    StripLayoutGuard layout{mixer};
    ChannelStrip first(mixer, ChannelStrip::ChannelType::audio, 1);
    ChannelStrip second(mixer, ChannelStrip::ChannelType::audio, 2);
    std::vector<MixerModel::ViewSetting> heard;
    MixerEvents events(mixer.model());
    events.onView = [&](MixerModel::ViewSetting setting, int) { heard.push_back(setting); };
    // The item switches to the other display, so the checks below depend on starting from the
    // slider.
    ASSERT_TRUE(mixer.model().panAsSlider());

    constexpr int sliderItem = 5;
    first.panKnob().modeMenuResult(sliderItem);
    EXPECT_FALSE(mixer.model().panAsSlider());
    EXPECT_FALSE(second.panKnob().shownAsSlider());
    EXPECT_EQ(second.panKnob().getMouseCursor(),
              juce::MouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor));
    // Exactly one entry although two strips follow the change: listeners hear of the setting, not
    // of each knob.
    EXPECT_EQ(heard, std::vector<MixerModel::ViewSetting>{MixerModel::ViewSetting::panDisplay});

    // The same item chosen on the other strip's knob switches back, since both read the mixer's
    // setting.
    second.panKnob().modeMenuResult(sliderItem);
    EXPECT_TRUE(mixer.model().panAsSlider());
    EXPECT_EQ(heard.size(), 2u);
}

namespace
{
/** The lowest row and the count of pixels near a colour. */
std::pair<int, int> extentOf(const juce::Image& image, juce::Colour colour)
{
    // Without any matching pixel the result is {-1, 0}; callers check the count as well as the
    // row.
    int lowest = -1, count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (coloursNear(image.getPixelAt(x, y), colour, 40))
            {
                // Rows are read from the top down, so the last match is the lowest.
                lowest = y;
                ++count;
            }
    return {lowest, count};
}

/** Glyphs that the knob wrote, by baseline. */
std::vector<float> baselines(const RecordedImage& shot)
{
    // One entry for each glyph, so the size also tells how many characters were drawn.
    std::vector<float> ys;
    for (const auto& glyph : shot.glyphs())
        ys.push_back(glyph.at.y);
    return ys;
}
} // namespace

TEST(PanKnob, TheOwnersKnobAreaSizesTheKnobAndPushesTheValueTextDown)
{
    MixerStrips mixer;
    ThemeGuard themes;
    ASSERT_TRUE(applyBuiltInTheme("Tessaro Classic"));
    StripLayoutGuard layout{mixer};
    PanKnob knob;
    knob.setShownAsSlider(false);
    knob.setSize(80, 70);
    knob.setPan(-100.0); // the value arc from the top round to the far left: well inside the knob area

    struct Case
    {
        int height, gap, knobBottom, textTop;
    };
    // Without an area of its own the knob takes the height less a 16 px text band.
    for (const auto& c : {Case{0, 0, 54, 54}, Case{30, 5, 30, 35}, Case{40, 10, 40, 50}})
    {
        SCOPED_TRACE(c.height);
        // A height of 0 means no area of its own: 70 - 16 = 54. Otherwise the text starts at
        // height plus gap, as in 30 + 5 = 35.
        knob.setKnobArea(c.height, c.gap);
        EXPECT_EQ(knob.knobSide(), c.knobBottom);
        RecordedImage shot(knob.getWidth(), knob.getHeight());
        knob.paint(shot.g);
        saveArtefact(shot.image, "pan-knob-area-" + juce::String(c.height));
        const auto [arcBottom, arcPixels] = extentOf(shot.image, Theme::knobArc);
        EXPECT_GT(arcPixels, 10);
        EXPECT_LT(arcBottom, c.knobBottom) << "the knob stays in its area";
        // The lower bound catches a knob that is drawn too small: for an area of 30 the arc has to
        // reach below row 20.
        EXPECT_GT(arcBottom, c.knobBottom * 2 / 3) << "and fills it";
        const auto ys = baselines(shot);
        ASSERT_EQ(ys.size(), 4u) << "L100";
        for (const float y : ys)
            EXPECT_GT(y, (float) c.textTop + 4.0f) << "the value text sits below the area and its gap";
    }

    // The slider ignores the knob area: its track spans the width, the thumb stands at the position.
    knob.setShownAsSlider(true);
    knob.setKnobArea(30, 5);
    knob.setPan(50.0);
    // Still 70 - 16, though an area of 30 was just set.
    EXPECT_EQ(knob.knobSide(), 54);
    RecordedImage slider(knob.getWidth(), knob.getHeight());
    knob.paint(slider.g);
    saveArtefact(slider.image, "pan-slider");
    // The track runs from 7 to 80 - 7 = 73, so it is 66 long. Position 50 is three quarters along
    // it, at 56.5 before rounding. Row 27 is the middle of the 54 above the text.
    const int thumbX = juce::roundToInt(150.0f / 200.0f * 66.0f + 7.0f);
    EXPECT_TRUE(coloursNear(slider.image.getPixelAt(thumbX, 27), juce::Colours::white, 30)) << "thumb";
    // A point 8 pixels left and up is off the thumb; it shows that the white found above is not
    // simply the background.
    EXPECT_FALSE(coloursNear(slider.image.getPixelAt(thumbX - 8, 27 - 8), juce::Colours::white, 30));
}

TEST(PanKnob, TheStripGivesItsKnobTheAreaAboveTheValueTextOnlyInTheKnobDisplay)
{
    MixerStrips mixer;
    StripLayoutGuard layout{mixer};
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    strip.setSize(100, 800);
    EXPECT_EQ(strip.panKnob().getKnobAreaHeight(), 0);
    EXPECT_EQ(strip.panKnob().getKnobAreaGap(), 0);
    mixer.model().setPanAsSlider(false);
    // Lays the strip out again, so the section height read next belongs to the knob display.
    strip.resized();
    const int r = strip.sectionRect(7).getHeight() - 14;
    ASSERT_GE(r, 32);
    // At the smallest r let through, 32, the area is 15 high.
    EXPECT_EQ(strip.panKnob().getKnobAreaHeight(), r - 17);
    EXPECT_EQ(strip.panKnob().getKnobAreaGap(), 5);
    EXPECT_FALSE(strip.panKnob().shownAsSlider());
    EXPECT_FALSE(strip.panAsSlider()) << "one setting for both";
}

TEST(PanKnob, EveryLivePanControlIsListedWithItsDisplayFromItsMakingToItsEnd)
{
    MixerStrips mixer;
    auto& display = mixer.panDisplay();
    // On the heap, so that the test can end it by hand while the display still lives.
    auto first = std::make_unique<PanKnob>(display);
    PanKnob alone;
    {
        PanKnob second(display);
        ChannelStrip strip(mixer, ChannelType::audio, 1);
        // Listed in the order they were made. The knob called alone exists by now too but is not
        // counted.
        ASSERT_EQ(display.knobs().size(), 3u);
        EXPECT_EQ(display.knobs()[0], first.get());
        EXPECT_EQ(display.knobs()[1], &second);
        EXPECT_EQ(display.knobs()[2], &strip.panKnob()) << "the strip's own pan is one of them";
        EXPECT_EQ(&second.allKnobs(), &display.knobs()) << "each knob sees the list of its display";
    }
    // The end of the block destroyed the strip and the second knob, and both left the list without
    // disturbing the first.
    ASSERT_EQ(display.knobs().size(), 1u);
    EXPECT_EQ(display.knobs().back(), first.get());
    EXPECT_EQ(alone.allKnobs(), std::vector<PanKnob*>{&alone})
        << "a knob made alone has a display of its own";
    first.reset();
    EXPECT_TRUE(display.knobs().empty());
}

// Guards against two mixers in one process switching each other's pan display or listing each other's
// knobs.
TEST(PanKnob, TwoMixersSideBySideShareNeitherTheirPanDisplayNorTheirKnobs)
{
    MixerStrips left, right;
    ChannelStrip a(left, ChannelType::audio, 1), b(right, ChannelType::audio, 1);
    for (auto* strip : {&a, &b})
        strip->setSize(100, 800);
    constexpr int panSection = 7;
    // Taken while both strips show the slider at the same size, so it serves as the measure for
    // either of them.
    const int sliderHeight = b.sectionRect(panSection).getHeight();
    ASSERT_TRUE(a.panAsSlider() && b.panAsSlider());

    left.model().setPanAsSlider(false);
    // Both are laid out again; otherwise the right strip could keep its height merely because
    // nothing had recalculated it.
    for (auto* strip : {&a, &b})
        strip->resized();
    EXPECT_FALSE(a.panKnob().shownAsSlider());
    EXPECT_GT(a.sectionRect(panSection).getHeight(), sliderHeight) << "the knob display is taller";
    EXPECT_TRUE(b.panAsSlider());
    EXPECT_TRUE(b.panKnob().shownAsSlider());
    EXPECT_EQ(b.sectionRect(panSection).getHeight(), sliderHeight);
    EXPECT_EQ(b.panKnob().getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
    EXPECT_TRUE(right.model().panAsSlider());

    EXPECT_EQ(a.panKnob().allKnobs(), std::vector<PanKnob*>{&a.panKnob()});
    EXPECT_EQ(b.panKnob().allKnobs(), std::vector<PanKnob*>{&b.panKnob()});
}

TEST(PanKnob, SwitchingTheDisplayGivesEveryKnobItsCursorAndTellsTheMixersListenersOncePerChange)
{
    MixerStrips mixer;
    StripLayoutGuard layout{mixer};
    MixerEvents events(mixer.model());
    // Made directly on the mixer's display, without strips: belonging to the display is enough to
    // follow the setting.
    PanKnob a(mixer.panDisplay()), b(mixer.panDisplay());
    ASSERT_TRUE(a.shownAsSlider());
    EXPECT_EQ(a.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));

    mixer.model().setPanAsSlider(false);
    EXPECT_FALSE(b.shownAsSlider());
    // One call for the change, not one for each of the two knobs.
    EXPECT_EQ(events.viewChanges, 1);
    for (auto* knob : {&a, &b})
        EXPECT_EQ(knob->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor));

    mixer.model().setPanAsSlider(false);
    EXPECT_EQ(events.viewChanges, 1) << "no change, no call";
    mixer.model().setPanAsSlider(true);
    EXPECT_EQ(events.viewChanges, 2);
    EXPECT_EQ(b.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
}
