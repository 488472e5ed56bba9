/*
 * Drives a StripFocusController over eight real strips in a small frame instead of the main
 * window. Calls on the controller change the selection, the strip widths and the scroll position
 * through the shared mixer, and the tests read the results back from strips, model and settings.
 * Time comes from a fake clock and posted messages are pumped by hand, so glides and delayed
 * reactions happen where a test asks for them. Strips start 100 px wide, which the expected
 * positions build on.
 */
#include <gtest/gtest.h>

#include "mainwindow/StripFocusController.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"
#include "support/ChannelRecord.h"
#include "support/MessagePump.h"
#include "support/TestSettingsFile.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace
{
// Shared by all the tests through a plain function, so the fixture sets it again for each one.
double fakeNow = 0.0;
double fakeClock()
{
    return fakeNow;
}

/** A window without a main component: the mixer screen's view, 300 px wide, over eight audio strips side
    by side, which shows the strips not hidden from it, a settings file of its own and a count of the
    layouts asked for. */
struct StripsFrame
{
    StripsFrame()
    {
        content.setSize(300, 400);
        content.addAndMakeVisible(view);
        view.setBounds(content.getLocalBounds());
        view.setScrollBarsShown(false, false);
        // Only layouts asked for through the mixer are counted. The direct layOut() calls in the
        // constructor and the tests leave the counter alone, so it starts at 0.
        mixer.onLayOut = [this]
        {
            ++layouts;
            layOut();
        };
        for (int n = 1; n <= 8; ++n)
        {
            strips.push_back(std::make_unique<ChannelStrip>(mixer, ChannelType::audio, n));
            // Added without being shown, as layOut() decides which strips are visible.
            area.addChildComponent(*strips.back());
        }
        layOut();
    }

    // Packs the visible strips from the left without gaps; a hidden one takes no room. With
    // strip(1) hidden, strip(2) moves from x 200 to x 100.
    void layOut()
    {
        int x = 0;
        for (auto& s : strips)
        {
            s->setVisible(!s->hiddenInView);
            if (!s->isVisible())
                continue;
            s->setBounds(x, 0, s->effectiveWidth(), 400);
            x += s->getWidth();
        }
        area.setSize(juce::jmax(1, x), 400);
    }

    // The order of the members matters: the references below are bound to parts of the mixer, and
    // the settings are made from the temporary file, so both sources have to be declared first.
    MixerStrips mixer;
    juce::Component content;
    juce::Component& area = mixer.stripArea();
    SmoothViewport& view = mixer.stripViewport();
    std::vector<std::unique_ptr<ChannelStrip>>& strips = mixer.ownedStrips();
    juce::TemporaryFile file{".settings"};
    TestSettingsFile windowSettings{file.getFile(), juce::PropertiesFile::Options()};
    juce::PropertiesFile& settings = windowSettings.file();
    int layouts = 0;
};

class StripFocusControllerTest : public ::testing::Test
{
protected:
    StripFocusControllerTest()
    {
        focus.getScrollAnim().clock = &fakeClock;
        fakeNow = 1000.0;
    }
    // The body runs before the members are destroyed, so the selection is emptied while the strips
    // and the controller still exist.
    ~StripFocusControllerTest() override { frame.mixer.model().deselectAll(); }

    ChannelStrip& strip(size_t index) const { return *frame.strips[index]; }
    // The width set on each strip, not the one on screen: 0 means that the strip follows the
    // default width.
    std::vector<int> widths() const
    {
        std::vector<int> found;
        for (auto& s : frame.strips)
            found.push_back(s->width);
        return found;
    }
    std::vector<ChannelStrip*> selected() const { return frame.mixer.selectedStrips(); }

    // Declared before the controller, which is built from its parts and so has to be destroyed
    // first.
    StripsFrame frame;
    StripFocusController focus{frame.mixer, frame.windowSettings, frame.content};
};
} // namespace

TEST_F(StripFocusControllerTest, FocusedZoomWidensTheStripSelectedLastAndLaysOutOnlyWhenAWidthChanged)
{
    strip(1).setSelected(true);
    strip(3).setSelected(true);
    ASSERT_TRUE(focus.toggleFocusedZoom());
    // Both strips are selected, but only the later one is widened: 100 px by default plus 80 makes
    // 180.
    EXPECT_EQ(widths(), std::vector<int>({0, 0, 0, 180, 0, 0, 0, 0}));
    EXPECT_EQ(frame.layouts, 1);
    EXPECT_EQ(strip(4).getX(), strip(3).getX() + 180);

    focus.applyFocusedZoom(false);
    EXPECT_EQ(frame.layouts, 1);

    // The derived width follows the default strip width until a step stores a width of its own.
    frame.mixer.model().setStripWidth(156);
    focus.applyFocusedZoom(false);
    EXPECT_EQ(strip(3).width, 236);
    // A step is 20 px and starts from the width in use, here 156 + 80 = 236, so 216 is stored.
    // With the default back at 100 the derived width would be 180, but the stored one now wins.
    ASSERT_TRUE(focus.stepFocusZoomWidth(-1));
    EXPECT_EQ(strip(3).width, 216);
    EXPECT_EQ(frame.settings.getValue("focusZoomWidth"), "216");
    frame.mixer.model().setStripWidth(100);
    focus.applyFocusedZoom(false);
    EXPECT_EQ(strip(3).width, 216);

    ASSERT_TRUE(focus.toggleFocusedZoom());
    EXPECT_EQ(widths(), std::vector<int>(8, 0));
    // With the zoom off a step is refused and the stored width stays as it was.
    EXPECT_FALSE(focus.stepFocusZoomWidth(1));
    EXPECT_EQ(frame.settings.getValue("focusZoomWidth"), "216");
}

TEST_F(StripFocusControllerTest, TheStoredFocusedWidthIsReadWithinItsLimits)
{
    struct Case
    {
        const char* stored;
        int loaded, afterStepUp;
    };
    // Stored widths are held within 100 to 400, so a step up from 400 stays there. A loaded 0
    // means no width of its own: the step then starts from the derived 180 and gives 200.
    for (auto c : {Case{"50", 100, 120}, Case{"900", 400, 400}, Case{"0", 0, 200}, Case{"", 0, 200}})
    {
        SCOPED_TRACE(c.stored);
        frame.settings.setValue("focusZoomWidth", c.stored);
        focus.loadSettings();
        EXPECT_EQ(focus.getFocusZoomWidth(), c.loaded);
        frame.mixer.model().deselectAll();
        strip(0).setSelected(true);
        ASSERT_TRUE(focus.toggleFocusedZoom());
        ASSERT_TRUE(focus.stepFocusZoomWidth(1));
        EXPECT_EQ(strip(0).width, c.afterStepUp);
        // Switched off again, because the next round's toggle has to switch the zoom on.
        ASSERT_TRUE(focus.toggleFocusedZoom());
    }

    // Without a settings file the width still steps.
    frame.windowSettings.present = false;
    focus.loadSettings();
    EXPECT_EQ(focus.getFocusZoomWidth(), 0);
    ASSERT_TRUE(focus.toggleFocusedZoom());
    // strip(0) is still selected from the last round, so the step goes from the derived 180 to
    // 160.
    ASSERT_TRUE(focus.stepFocusZoomWidth(-1));
    EXPECT_EQ(strip(0).width, 160);
}

TEST_F(StripFocusControllerTest, ASelectionChangeMovesTheZoomAfterTheChangeAndGlidesToTheZoomedStrip)
{
    // Off, a selection change leaves the widths alone.
    strip(2).setSelected(true);
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_EQ(widths(), std::vector<int>(8, 0));

    ASSERT_TRUE(focus.toggleFocusedZoom());
    frame.mixer.model().deselectAll();
    strip(6).setSelected(true);
    // The zoom still sits on the old strip here: the controller moves it in a posted message,
    // which runs at the pump below.
    EXPECT_EQ(strip(2).width, 180);
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_EQ(widths(), std::vector<int>({0, 0, 0, 0, 0, 0, 180, 0}));
    EXPECT_EQ(focus.getScrollAnim().target.getComponent(), &strip(6));
    EXPECT_TRUE(focus.getScrollAnim().isTimerRunning());
}

TEST_F(StripFocusControllerTest, SteppingPassesByHiddenStripsAndGlidesFromWhereTheViewIs)
{
    strip(1).hiddenInView = true;
    frame.layOut();
    frame.view.setViewPosition(150, 0);

    // With nothing selected, a step forward begins at the first strip.
    focus.selectAdjacentChannel(1, false);
    ASSERT_EQ(selected(), std::vector<ChannelStrip*>{&strip(0)});
    focus.selectAdjacentChannel(1, false);
    EXPECT_EQ(selected(), std::vector<ChannelStrip*>{&strip(2)});
    EXPECT_EQ(focus.getFocusedStrip(), &strip(2));
    EXPECT_EQ(frame.mixer.selectionAnchor().getComponent(), &strip(2));
    auto& glide = focus.getScrollAnim();
    EXPECT_EQ(glide.target.getComponent(), &strip(2));
    // The fake clock has not moved, so neither has the view, and the second glide starts at the
    // 150 set above.
    EXPECT_EQ(glide.startX, 150.0);

    // A glide ends with its strip centred in the view, the view kept within the content.
    auto glideTo = [&](ChannelStrip* target)
    {
        // Null starts nothing and finishes the glide already running, here the one to strip(2).
        // Its centre is at 150, half the view's width, so the view ends at 0.
        if (target != nullptr)
            glide.start(target);
        // Jumps the clock by a whole duration, so that a single callback brings the glide to its
        // end.
        fakeNow += StripFocusController::ScrollAnim::durationMs;
        glide.timerCallback();
        return frame.view.getViewPositionX();
    };
    EXPECT_EQ(glideTo(nullptr), 0);
    EXPECT_FALSE(glide.isTimerRunning());
    EXPECT_EQ(glideTo(&strip(4)), 300 + 50 - 150);
    // Seven visible strips make 700 px. Centring strip(7) would need 650 - 150 = 500, but the view
    // can go no further than 700 - 300 = 400.
    EXPECT_EQ(glideTo(&strip(7)), 700 - 300);

    // Back over the hidden strip, extending the selection from the anchor.
    focus.selectAdjacentChannel(-1, true);
    auto both = selected();
    // Sorted by position, so that the check does not depend on the order in which the strips were
    // selected.
    std::sort(both.begin(), both.end(), [](auto* a, auto* b) { return a->getX() < b->getX(); });
    EXPECT_EQ(both, (std::vector<ChannelStrip*>{&strip(0), &strip(2)}));
    EXPECT_EQ(frame.mixer.selectionAnchor().getComponent(), &strip(2));
    EXPECT_EQ(focus.getFocusedStrip(), &strip(0));
}

// Guards against an extended channel step that started over from a strip while the anchor was a channel held
// without one: the range runs from that channel, which stays the anchor.
TEST_F(StripFocusControllerTest, AnExtendedStepRunsFromAnAnchorHeldWithoutAStrip)
{
    constexpr int audio = (int) ChannelType::audio;
    auto& model = frame.mixer.model();
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 20, "Held")));
    // Puts the held channel at the place of strip(2), just ahead of it, so that a range from it
    // takes in strip(2).
    ASSERT_TRUE(model.moveChannel({audio, 20}, model.channelIndex({audio, strip(2).getNumber()})));
    strip(3).setSelected(true);
    focus.focusStrip(&strip(3));
    model.setSelected(audio, 20, true);
    model.setSelectionAnchor(MixerModel::ChannelKey{audio, 20});

    // Steps from the focused strip(3) to strip(4), while the range begins at the held channel. A
    // range begun at strip(3) would leave strip(2) out.
    focus.selectAdjacentChannel(1, true);
    auto keys = model.selectedChannels();
    std::sort(keys.begin(), keys.end());
    using Key = MixerModel::ChannelKey;
    EXPECT_EQ(keys, (std::vector<Key>{{audio, strip(2).getNumber()},
                                      {audio, strip(3).getNumber()},
                                      {audio, strip(4).getNumber()},
                                      {audio, 20}}));
    EXPECT_EQ(model.selectionAnchor(), (std::optional<Key>{{audio, 20}}));
    EXPECT_EQ(focus.getFocusedStrip(), &strip(4));
}

TEST_F(StripFocusControllerTest, PickingAFoundStripShowsItAndMakesItTheOnlySelectedOne)
{
    strip(4).hiddenInView = true;
    frame.layOut();
    strip(1).setSelected(true);
    strip(2).setSelected(true);

    focus.pickFoundChannel(&strip(4));
    EXPECT_FALSE(strip(4).hiddenInView);
    EXPECT_TRUE(strip(4).isVisible());
    // The one counted layout comes from the pick, which has to show the hidden strip before it can
    // be scrolled to.
    EXPECT_EQ(frame.layouts, 1);
    EXPECT_EQ(strip(5).getX(), strip(4).getRight());
    EXPECT_EQ(selected(), std::vector<ChannelStrip*>{&strip(4)});
    EXPECT_EQ(frame.mixer.selectionAnchor().getComponent(), &strip(4));
    EXPECT_EQ(focus.getFocusedStrip(), &strip(4));
    EXPECT_EQ(focus.getScrollAnim().target.getComponent(), &strip(4));

    // A shown strip is not laid out again, and a strip the window does not list is not picked.
    focus.pickFoundChannel(&strip(6));
    EXPECT_EQ(frame.layouts, 1);
    // Built on the same mixer but never added to its owned strips, so picking it leaves selection
    // and focus on strip(6).
    ChannelStrip stranger(frame.mixer, ChannelType::aux, 1);
    focus.pickFoundChannel(&stranger);
    EXPECT_EQ(selected(), std::vector<ChannelStrip*>{&strip(6)});
    EXPECT_EQ(focus.getFocusedStrip(), &strip(6));
}
