/*
 * Checks the right sidebar's Meter Suite panels from the pin parameter through to layout. A rig
 * puts a suite in a strip's insert slot and connects the sidebar to the engine's list of suites.
 * Writing the pin parameter changes no panel by itself: the sidebar's timer compares the list with
 * its panels, then adds or drops them. Tests either pump messages until that has happened or call
 * the timer callback by hand. Audio rendered through the mixer reaches the suite, and the compact
 * view and the folded heading read their figures from there.
 */
#include <gtest/gtest.h>

#include "docks/RightBar.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/EffectTypes.h"
#include "effects/time-pitch-colour/MeterSuite.h"
#include "strip/ChannelStrip.h"
#include "support/MessagePump.h"
#include "support/Signals.h"
#include "support/StripMixer.h"
#include "support/X11Support.h"

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

/** An audio strip on input pair 1 with a Meter Suite in its first insert slot, and a right sidebar with
    the compact player pinned that names channels as the main window does. */
struct PinnedMeterRig
{
    PinnedMeterRig()
    {
        auto settings = StripMixer::onPairOne();
        settings.insertId[0] = EffectTypeId::meterSuite;
        strip.applySettings(settings);
        mix.tick({&strip});
        // The cast gives null if the slot holds another kind of effect, which the first test
        // asserts against before using it.
        suite = dynamic_cast<MeterSuite*>(strip.insertEffect(0));
        // Finds the owner by comparing addresses over every strip and slot. A suite that no strip
        // holds yields an empty name, and its panel's heading then carries no " - name" part.
        bar.channelNameOf = [this](const InsertEffect* effect)
        {
            for (auto* s : model.allStrips())
                for (int slot = 0; slot < ChannelStrip::numInsertSlots; ++slot)
                    if (s->insertEffect(slot) == effect)
                        return s->getName();
            return juce::String();
        };
        bar.mediaPinned = true;
        // On screen: the compact Meter Suite view reads the suite only while it shows. A fresh display
        // lacks the window-manager atoms the framework sets; their errors are harmless.
        X11Support::tolerateXErrors();
        bar.setBounds(40, 40, 300, 900);
        bar.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        bar.setVisible(true);
    }
    ~PinnedMeterRig() { bar.removeFromDesktop(); }

    /** A 1 kHz sine of `amplitude` on both sides for `seconds`. */
    void play(float amplitude, double seconds)
    {
        // At 48 kHz, 4.0 seconds come to 192000 samples.
        const int n = (int) (seconds * rate);
        const auto tone = Signals::sine(1000.0, rate, n, amplitude);
        mix.rig.render({tone, tone}, n);
    }

    // Looks the panel up afresh on each call, so it can be polled before the panel exists. The bar
    // keeps ownership, and the pointer is good only until the bar drops that panel.
    SideDocks::MeterPanel* panel() const
    {
        return bar.getMeterPanels().empty() ? nullptr : bar.getMeterPanels().front().get();
    }

    // The order of these members matters: the mixer and the strip are built on the model, and the
    // bar on the engine's suite list. Destruction runs in reverse, so the bar goes before the list
    // it refers to.
    MixerStrips model;
    StripMixer mix{model};
    ChannelStrip strip{model, ChannelType::audio, 1};
    MeterSuite* suite = nullptr;
    SideDocks::RightBar bar{mix.rig.engine.meterSuites()};
};
} // namespace

TEST(MeterPanel, APinnedSuiteShowsLiveReadingsFoldsToItsLoudnessAndUnpins)
{
    PinnedMeterRig rig;
    ASSERT_NE(rig.suite, nullptr);
    EXPECT_TRUE(rig.bar.getMeterPanels().empty());
    EffectEdit::write(*rig.suite, MeterSuite::pinToSidebar, 1.0f);
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.panel() != nullptr; }, 3000))
        << "the sidebar's own timer makes the panel";
    auto& panel = *rig.panel();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(rig.bar.meterPage(panel), SideDocks::RightBar::mediaPage)
        << "under the Pads without a pads panel, beside a pinned player: the Media page";
    EXPECT_TRUE(rig.bar.getSplitter().isVisible());
    EXPECT_EQ(panel.getHeading().title, "Hide Meter Suite - " + rig.strip.getName());
    EXPECT_TRUE(panel.getCompact().isVisible());
    EXPECT_EQ(panel.getCompact().pinnedSuite(), rig.suite);

    // -20 dBFS peaks and, for a 1 kHz sine on both sides, -20 LUFS short term.
    rig.play(0.1f, 4.0);
    auto& compact = panel.getCompact();
    // Called by hand, because rendering does not run the message loop that would fire the timer.
    compact.timerCallback();
    EXPECT_NEAR(compact.levels.level[0], -20.0f, 0.3f);
    EXPECT_NEAR(compact.levels.level[1], -20.0f, 0.3f);
    EXPECT_NEAR(rig.suite->shortTermLufs.load(), -20.0f, 0.5f);

    panel.getHeading().onClick();
    EXPECT_TRUE(panel.folded);
    EXPECT_EQ(panel.getHeading().title, "Show Meter Suite - " + rig.strip.getName());
    EXPECT_TRUE(panel.getHeading().rightText.endsWith(" LUFS"));
    // getFloatValue reads the leading number and stops at the unit, so "-20.0 LUFS" gives -20.
    EXPECT_NEAR(panel.getHeading().rightText.getFloatValue(), -20.0f, 0.5f);
    EXPECT_EQ(panel.getHeight(), SideDocks::RightBar::foldedMeterHeight);
    EXPECT_FALSE(panel.getCompact().isVisible());
    EXPECT_FALSE(rig.bar.getSplitter().isVisible()) << "no open meter to share the height with";

    // Four seconds of silence push the whole tone out of the three-second loudness window.
    rig.play(0.0f, 4.0);
    rig.bar.timerCallback();
    EXPECT_EQ(panel.getHeading().rightText, "-inf LUFS") << "silence";

    // triggerClick only posts the click, so messages must be pumped before it takes effect.
    // `panel` must not be used after the wait, since the bar has dropped it by then.
    panel.getUnpinButton().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.bar.getMeterPanels().empty(); }, 3000));
    EXPECT_EQ(rig.suite->getParam(MeterSuite::pinToSidebar), 0.0f);
    EXPECT_EQ(rig.bar.getMedia().getBounds(), rig.bar.getContentArea()) << "the player takes the page back";
}

TEST(MeterPanel, TheMenuMovesItUnderThePlayerOrThePadsAndAPanelThatNoStripHoldsIsPlain)
{
    PinnedMeterRig rig;
    juce::Component pads;
    auto orphan = makeMeterSuite();
    auto* alone = dynamic_cast<MeterSuite*>(orphan.get());
    // Listing it in the engine's own registry lets the bar find a suite that sits in no strip. It
    // comes second, after the strip's suite.
    alone->listIn(&rig.mix.rig.engine.meterSuites());
    EffectEdit::write(*rig.suite, MeterSuite::pinToSidebar, 1.0f);
    EffectEdit::write(*alone, MeterSuite::pinToSidebar, 1.0f);
    rig.bar.timerCallback();
    ASSERT_EQ(rig.bar.getMeterPanels().size(), 2u);
    // These refer to the panels themselves, not to places in the list, so `plain` stays good when
    // the panel before it is removed.
    auto& held = *rig.bar.getMeterPanels()[0];
    auto& plain = *rig.bar.getMeterPanels()[1];
    EXPECT_EQ(held.shownSuite(), rig.suite) << "in the order the suites were listed";
    EXPECT_EQ(plain.getHeading().title, "Hide Meter Suite");

    // With pads pinned, "under the Pads" is page 1 and "under the Player" page 0.
    rig.bar.addChildComponent(pads);
    rig.bar.padsPanel = &pads;
    rig.bar.padsPinned = true;
    // The pads fields are plain members that start no layout when written, so the layout is run by
    // hand.
    rig.bar.resized();
    EXPECT_EQ(rig.bar.meterPage(held), SideDocks::RightBar::padsPage);
    // Results 1 and 2 move the panel under the player or the pads by writing the suite's
    // parameter, 3 folds it and 4 unpins it.
    held.menuResult(1);
    EXPECT_EQ(rig.suite->getParam(MeterSuite::sidebarPanel), 1.0f);
    EXPECT_EQ(rig.bar.meterPage(held), SideDocks::RightBar::mediaPage);
    EXPECT_TRUE(held.isVisible());
    EXPECT_FALSE(plain.isVisible()) << "the other one stands on the Pads page";
    held.menuResult(2);
    EXPECT_EQ(rig.suite->getParam(MeterSuite::sidebarPanel), 0.0f);
    held.menuResult(3);
    EXPECT_TRUE(held.folded);
    held.menuResult(4);
    EXPECT_EQ(rig.suite->getParam(MeterSuite::pinToSidebar), 0.0f);

    // Its folded state lasts while the suite stays pinned; the unpinned one's panel goes.
    rig.bar.timerCallback();
    ASSERT_EQ(rig.bar.getMeterPanels().size(), 1u);
    EXPECT_EQ(rig.bar.getMeterPanels()[0].get(), &plain);

    // This suite is still pinned when it is destroyed, so its panel goes because the suite is gone
    // and not because a parameter changed. `alone` dangles from here.
    orphan.reset();
    rig.bar.timerCallback();
    EXPECT_TRUE(rig.bar.getMeterPanels().empty()) << "a suite that is gone loses its panel";
    // `pads` is declared after the rig and so destroyed before it; the bar must not be left
    // pointing at it.
    rig.bar.padsPanel = nullptr;
}

TEST(MeterPanel, APanelTooShortForTheViewShowsOnlyItsHeading)
{
    MeterSuiteRegistry suites;
    auto made = makeMeterSuite();
    auto* suite = dynamic_cast<MeterSuiteEffect*>(made.get());
    suite->listIn(&suites);
    SideDocks::MeterPanel panel(suites, suite, {});
    // One pixel apart, the two heights fix the threshold: 62 hides the view and 63 shows it. The
    // buttons are 22 wide and fill from the right edge: 260 - 22 = 238, then 238 - 22 = 216.
    panel.setSize(260, 62);
    EXPECT_FALSE(panel.getCompact().isVisible());
    panel.setSize(260, 63);
    EXPECT_TRUE(panel.getCompact().isVisible());
    EXPECT_EQ(panel.getUnpinButton().getBounds(), juce::Rectangle<int>(238, 0, 22, 22));
    EXPECT_EQ(panel.getMoveButton().getBounds(), juce::Rectangle<int>(216, 0, 22, 22));
}
