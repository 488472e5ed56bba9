#include <gtest/gtest.h>

#include "engine/IoNames.h"
#include "mainwindow/MainComponent.h"
#include "engine/MixerUndo.h"
#include "app/WindowServices.h"
#include "strip/ChannelStrip.h"
#include "strip/StripControls.h"
#include "pads/SamplePads.h"
#include "support/Alerts.h"
#include "support/ClockedMainWindowRig.h"
#include "support/MainWindowOnScreen.h"
#include "support/MessagePump.h"
#include "support/PeerMouse.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

namespace
{
/** A main window whose undo history runs on a hand-driven clock, with the mixer's faders at hand. */
struct UndoRig : ClockedMainWindowRig
{
    void setFader(ChannelType type, int number, double db)
    {
        auto* strip = main->findStrip(type, number);
        ASSERT_NE(strip, nullptr);
        auto s = strip->captureSettings();
        s.fader = db;
        strip->applySettings(s);
    }
    double fader(ChannelType type, int number) const
    {
        return main->findStrip(type, number)->captureSettings().fader;
    }

    /** Waits until strips that left the mixer are deleted. */
    bool stripsGone() const
    {
        return pumpMessagesUntil(
            [&]
            {
                for (auto& s : main->getStrips())
                    if (!s->isVisible())
                        return false;
                return true;
            },
            5000);
    }
};
} // namespace

TEST(MainComponentUndo, UndoAndRedoBringWholeMixersBackStripsIncluded)
{
    UndoRig r;
    const auto start = r.main->mixerStateJson();
    EXPECT_FALSE(r.main->canUndoMixer());
    EXPECT_FALSE(r.main->getUndoButton().isEnabled());

    r.setFader(ChannelType::audio, 1, -12.0);
    r.main->findStrip(ChannelType::audio, 1)->setName("Lead");
    r.main->noteMixerChange();
    EXPECT_TRUE(r.main->hasProjectChanged());
    const auto edited = r.main->mixerStateJson();

    r.main->appendStrip(ChannelType::audio, 5);
    r.main->noteMixerChange();
    const auto grown = r.main->mixerStateJson();
    EXPECT_TRUE(r.main->getUndoButton().isEnabled());
    EXPECT_FALSE(r.main->getRedoButton().isEnabled());

    r.main->undoMixer();
    ASSERT_TRUE(r.stripsGone());
    EXPECT_EQ(r.main->findStrip(ChannelType::audio, 5), nullptr);
    EXPECT_EQ(r.main->mixerStateJson(), edited);
    // The key command and the undo the effect windows find reach the same history.
    ASSERT_TRUE(r.main->runKeyCommand("edit.undo"));
    EXPECT_EQ(r.main->mixerStateJson(), start);
    EXPECT_EQ(r.fader(ChannelType::audio, 1), 0.0);
    EXPECT_FALSE(r.main->canUndoMixer());
    EXPECT_TRUE(r.main->getRedoButton().isEnabled());

    // What the pads and the effect windows find above them is this window.
    ASSERT_TRUE(MixerUndo::step(WindowServices::find<MixerUndo::Target>(*r.main), true));
    EXPECT_EQ(r.main->mixerStateJson(), edited);
    EXPECT_EQ(r.main->findStrip(ChannelType::audio, 1)->getName(), "Lead");
    ASSERT_TRUE(r.main->runKeyCommand("edit.redo2"));
    EXPECT_EQ(r.main->mixerStateJson(), grown);
    ASSERT_NE(r.main->findStrip(ChannelType::audio, 5), nullptr);
    EXPECT_FALSE(r.main->canRedoMixer());
    EXPECT_TRUE(r.main->hasProjectChanged());
    EXPECT_TRUE(r.main->getTitleText().endsWith(" *"));

    r.main.reset();
}

TEST(MainComponentUndo, AHeldChangeBecomesAStepOnTheTimerAndMarksTheProjectChanged)
{
    UndoRig r;
    // Past the quiet time after the reset, so nothing is folded into the first entry.
    r.checkFor(MixerHistory::settleWindowMs + 100);
    ASSERT_FALSE(r.main->hasProjectChanged());
    // The fader is dragged: the mouse is in use, so checks come at their shortest interval.
    r.main->getMixerHistory().clock.lastMousePressMillis = [] { return juce::Time::currentTimeMillis(); };
    for (int i = 1; i <= 10; ++i)
    {
        r.setFader(ChannelType::audio, 2, -1.0 * i);
        r.checkFor(100);
    }
    EXPECT_FALSE(r.main->hasProjectChanged()) << "the fader is still moving";
    EXPECT_TRUE(r.main->getUndoButton().isEnabled()) << "an unrecorded change can be undone";
    r.checkFor(600);
    EXPECT_TRUE(r.main->hasProjectChanged());
    EXPECT_EQ(r.main->getMixerHistory().size(), 2);

    r.main->undoMixer();
    EXPECT_EQ(r.fader(ChannelType::audio, 2), 0.0);
    r.checkFor(1000);
    EXPECT_EQ(r.main->getMixerHistory().size(), 2) << "applying a step is no new step";
    EXPECT_TRUE(r.main->getRedoButton().isEnabled());
}

TEST(MainComponentUndo, ThePhonesAreToldWhatTheHistoryOffersWhateverTheButtonsShow)
{
    UndoRig r;
    const auto offered = [&r]
    {
        const auto state = juce::JSON::parse(r.main->webRemoteHost().stateJson());
        return std::pair<int, int>{(int) state["ud"], (int) state["rd"]};
    };
    using Offer = std::pair<int, int>;
    // Buttons set against the history, as a toolbar the window has not shown yet may hold them.
    r.main->getUndoButton().setEnabled(true);
    r.main->getRedoButton().setEnabled(true);
    EXPECT_EQ(offered(), (Offer{0, 0})) << "a fresh history has nothing to undo or redo";

    r.setFader(ChannelType::audio, 1, -12.0);
    r.main->noteMixerChange();
    EXPECT_TRUE(r.main->getUndoButton().isEnabled()) << "the button follows the history";
    r.main->getUndoButton().setEnabled(false);
    EXPECT_EQ(offered(), (Offer{1, 0}));

    r.main->undoMixer();
    EXPECT_TRUE(r.main->getRedoButton().isEnabled());
    r.main->getRedoButton().setEnabled(false);
    r.main->getUndoButton().setEnabled(true);
    EXPECT_EQ(offered(), (Offer{0, 1}));
}

TEST(MainComponentUndo, RecallingASceneIsOneStepOrTwoWithAnUnrecordedChange)
{
    for (const bool pendingChange : {false, true})
    {
        SCOPED_TRACE(pendingChange ? "with a change pending" : "without a change");
        UndoRig r;
        const auto first = r.main->getMixerState(true);
        r.setFader(ChannelType::audio, 3, -20.0);
        const auto other = r.main->getMixerState(true);
        r.setFader(ChannelType::audio, 3, 0.0);
        r.main->setScenes({{"Verse", first}, {"Chorus", other}}, 0);
        r.main->resetMixerHistory();

        if (pendingChange)
            r.setFader(ChannelType::audio, 4, -6.0);
        r.main->recallScene(1);
        ASSERT_TRUE(r.stripsGone());
        EXPECT_EQ(r.fader(ChannelType::audio, 3), -20.0);
        EXPECT_EQ(r.main->getMixerHistory().size(), pendingChange ? 3 : 2);

        r.main->undoMixer();
        EXPECT_EQ(r.fader(ChannelType::audio, 3), 0.0);
        EXPECT_EQ(r.fader(ChannelType::audio, 4), pendingChange ? -6.0 : 0.0)
            << "undo returns to the mixer as it was before the recall";
    }
}

TEST(MainComponentUndo, EditsWithoutTheMouseRightAfterOpenAreStepsWhileSettlingIsFolded)
{
    for (const bool midiEdit : {false, true})
    {
        SCOPED_TRACE(midiEdit ? "a pad learned by MIDI" : "the mixer settling by itself");
        UndoRig r;
        const auto file = r.home.file("Shows/Gig.vellnomi");
        r.main->saveAsChosen(file);
        ASSERT_TRUE(file.existsAsFile());
        r.main->loadProject(file);
        ASSERT_FALSE(r.main->hasProjectChanged());

        auto& kit = r.main->getEngine().samplePads();
        if (midiEdit)
        {
            kit.setLearnTarget(0);
            r.main->midiInputsControl().handlePadMidi(juce::MidiMessage::noteOn(1, 77, (juce::uint8) 100));
            ASSERT_EQ(kit.pad(0).note.load(), 77);
        }
        else
        {
            // What a late-loading part of the mixer does: no user input since the open.
            kit.setPadNote(0, 77);
        }
        r.checkFor(1000);
        EXPECT_EQ(r.main->canUndoMixer(), midiEdit);
        EXPECT_EQ(r.main->hasProjectChanged(), midiEdit);
        EXPECT_EQ(r.main->getTitleText().endsWith(" *"), midiEdit);
        if (midiEdit)
        {
            r.main->undoMixer();
            EXPECT_NE(kit.pad(0).note.load(), 77) << "the learned note was a step of its own";
        }
    }
}

// Guards against clicks made before a project opened, in a window that has gone since, ending the
// settling of the project opened after them: the test mouse stamped its presses seconds ahead of the
// clock, and the framework keeps the last press's time for the whole process.
TEST(MainComponentUndo, ClicksBeforeTheOpenInAnotherWindowLeaveTheSettlingFolded)
{
    X11Support::tolerateXErrors();
    {
        juce::Component other;
        other.setBounds(100, 100, 300, 200);
        other.addToDesktop(0);
        other.setVisible(true);
        PeerMouse mouse(other);
        for (int i = 0; i < 12; ++i)
            mouse.click(other, {20.0f + 20.0f * (float) i, 50.0f}, juce::ModifierKeys::leftButtonModifier);
    }
    UndoRig r;
    const auto file = r.home.file("Shows/Gig.vellnomi");
    r.main->saveAsChosen(file);
    r.main->loadProject(file);
    ASSERT_FALSE(r.main->hasProjectChanged());
    r.main->getEngine().samplePads().setPadNote(0, 77);
    r.checkFor(1000);
    EXPECT_FALSE(r.main->canUndoMixer()) << "a late part of the mixer settling is no step";
    EXPECT_FALSE(r.main->hasProjectChanged());
}

TEST(MainComponentUndo, EditsMadeQuietlyOrByTheWindowOnAStripBecomeStepsToo)
{
    // Guards against the model's held record missing an edit that came without a notification.
    UndoRig r;
    r.checkFor(MixerHistory::settleWindowMs + 100);
    r.main->getMixerHistory().clock.lastMousePressMillis = [] { return juce::Time::currentTimeMillis(); };
    auto* strip = r.main->findStrip(ChannelType::audio, 1);
    ASSERT_NE(strip, nullptr);
    const auto start = r.main->mixerStateJson();
    const int steps = r.main->getMixerHistory().size();

    strip->hiddenInView = true; // as the channels dock writes it
    strip->lowPassKnob().setValue(3000.0, juce::sendNotificationSync);
    ASSERT_TRUE(pumpPostedMessages());
    r.checkFor(1000);
    EXPECT_EQ(r.main->getMixerHistory().size(), steps + 1) << "one step for the edit";
    EXPECT_NE(r.main->mixerStateJson(), start);

    r.main->undoMixer();
    EXPECT_EQ(r.main->mixerStateJson(), start);
    EXPECT_FALSE(strip->hiddenInView);
    EXPECT_DOUBLE_EQ(strip->lowPassKnob().getValue(), 20000.0);
}

// Guards against the mixer's horizontal scroll bar that stayed after undoing many added channels: the
// strips that are left fit the window again, and the view shows them from the first.
TEST(MainComponentUndo, UndoingManyAddedChannelsTakesTheScrollBarAway)
{
    UndoRig r;
    auto& view = r.main->getStripViewport();
    ASSERT_FALSE(view.getHorizontalScrollBar().isVisible()) << "the default mixer fits the window";
    const auto before = r.main->mixerStateJson();

    for (int i = 0; i < 56; ++i)
        r.main->addChannel(ChannelType::audio);
    r.main->noteMixerChange();
    ASSERT_TRUE(view.getHorizontalScrollBar().isVisible());
    ASSERT_GT(view.getViewPositionX(), 0) << "the view follows the last channel added";

    r.main->undoMixer();
    ASSERT_TRUE(r.stripsGone());
    EXPECT_EQ(r.main->mixerStateJson(), before);
    auto* content = view.getViewedComponent();
    ASSERT_NE(content, nullptr);
    EXPECT_LE(content->getWidth(), view.getWidth());
    EXPECT_FALSE(view.getHorizontalScrollBar().isVisible());
    EXPECT_EQ(view.getViewPositionX(), 0);
    int right = 0;
    for (auto& s : r.main->getStrips())
        right = juce::jmax(right, s->getRight());
    EXPECT_LE(right, view.getViewWidth()) << "every strip left is in view";
}

TEST(MainComponentUndo, EveryKindOfEditLandsInUndoThoughAnIdleMixerIsOnlyCountedNotCompared)
{
    // Guards the change count that spares an idle mixer its text: an edit by a path that tells nobody
    // must still move it, or the edit would never become a step.
    UndoRig r;
    r.checkFor(MixerHistory::settleWindowMs + 100);
    r.main->getMixerHistory().clock.lastMousePressMillis = [] { return juce::Time::currentTimeMillis(); };
    auto* strip = r.main->findStrip(ChannelType::audio, 1);
    ASSERT_NE(strip, nullptr);
    auto tick = [&](juce::uint32 ms)
    {
        // As the window's tick: the strips look at their effects, then the history checks.
        for (juce::uint32 end = r.now + ms; r.now < end;)
        {
            r.now += 100;
            for (auto& s : r.main->getStrips())
                s->periodicUpdate();
            r.main->checkMixerChanges();
        }
    };
    ASSERT_TRUE(pumpPostedMessages());
    tick(1000);
    // Idle, the count stands still through the window's ticks and checks: nothing is read.
    const auto idle = r.main->mixerModel().changeCount();
    tick(1000);
    ASSERT_TRUE(pumpPostedMessages());
    tick(1000);
    EXPECT_EQ(r.main->mixerModel().changeCount(), idle);
    auto& pads = r.main->getEngine().samplePads();

    struct Edit
    {
        const char* what;
        std::function<void()> make;
    };
    const Edit edits[] = {
        {"a fader through the strip", [&] { r.setFader(ChannelType::audio, 2, -7.0); }},
        {"a strip field, quietly", [&] { strip->hiddenInView = true; }},
        {"a knob told by the program",
         [&] { strip->lowPassKnob().setValue(5000.0, juce::sendNotificationSync); }},
        {"the tempo", [&] { r.main->setTempo(97.0); }},
        {"a pad's gain, written into the kit", [&] { pads.setPadGainDb(3, -4.5f); }},
        {"a pad's name", [&] { pads.setPadName(5, "Clap"); }},
        {"a pad's trim", [&] { pads.setTrim(5, pads.pad(5).start.load(), 0.5f); }},
        {"the kit's stop note", [&] { pads.setStopNote(40); }},
    };
    for (const auto& edit : edits)
    {
        const auto before = r.main->mixerStateJson();
        const int steps = r.main->getMixerHistory().size();
        edit.make();
        ASSERT_TRUE(pumpPostedMessages());
        tick(1000);
        EXPECT_EQ(r.main->getMixerHistory().size(), steps + 1) << edit.what;
        EXPECT_NE(r.main->mixerStateJson(), before) << edit.what;
        // Undo takes exactly this edit back.
        r.main->undoMixer();
        EXPECT_EQ(r.main->mixerStateJson(), before) << edit.what;
        r.main->redoMixer();
        tick(1000);
    }
}

// Guards against a drag that pauses on its way becoming two undo steps, the first taken mid-drag.
TEST(MainComponentUndo, AFaderOrPanDraggedByTheMouseWithAPauseIsOneStepThatOneUndoTakesBack)
{
    for (const bool panDrag : {false, true})
    {
        SCOPED_TRACE(panDrag ? "the pan" : "the fader");
        // The framework's window hints get errors from this display server, as in MainWindowRig.
        X11Support::tolerateXErrors();
        TempHome home;
        MainWindowOnScreen screen({1600, 1000});
        auto& main = *screen.main;
        auto& history = main.getMixerHistory();
        juce::uint32 now = 50'000;
        history.clock.millis = [&now] { return now; };
        history.clock.preciseMillis = [&now] { return (double) now; };
        main.resetMixerHistory();
        const auto checkFor = [&](juce::uint32 ms)
        {
            for (const auto end = now + ms; now < end;)
            {
                now += 100;
                main.checkMixerChanges();
            }
        };
        ASSERT_TRUE(pumpPostedMessages());
        checkFor(MixerHistory::settleWindowMs + 100);

        auto* strip = main.findStrip(ChannelType::audio, 1);
        ASSERT_NE(strip, nullptr);
        auto& fader = strip->faderSlider();
        auto& pan = strip->panKnob();
        juce::Component& control = panDrag ? static_cast<juce::Component&>(pan) : fader;
        // On the fader's handle; along the right half of the pan slider, each point off the centre.
        const juce::Point<float> from =
            panDrag ? juce::Point<float>((float) pan.getWidth() * 0.6f, (float) pan.knobSide() * 0.5f)
                    : juce::Point<float>((float) fader.getWidth() * 0.5f,
                                         (float) fader.getPositionOfValue(fader.getValue()));
        const auto step = panDrag ? juce::Point<float>((float) pan.getWidth() * 0.15f, 0.0f)
                                  : juce::Point<float>(0.0f, 40.0f);
        ASSERT_EQ(main.getComponentAt(main.getLocalPoint(&control, from).roundToInt()), &control);
        const auto start = main.mixerStateJson();
        const int steps = history.size();
        const auto value = [&] { return panDrag ? pan.getPan() : fader.getValue(); };
        const auto startValue = value();

        PeerMouse mouse(main);
        const auto left = juce::ModifierKeys::leftButtonModifier;
        mouse.press(control, from, left);
        mouse.drag(control, from + step, left);
        const auto halfWay = value();
        EXPECT_NE(halfWay, startValue);
        checkFor(2000);
        EXPECT_EQ(history.size(), steps) << "nothing is taken while the hand holds still on the control";
        mouse.drag(control, from + step * 2.0f, left);
        mouse.release(control, from + step * 2.0f);
        EXPECT_NE(value(), halfWay);
        checkFor(1000);
        EXPECT_EQ(history.size(), steps + 1);

        main.undoMixer();
        EXPECT_EQ(value(), startValue);
        EXPECT_EQ(main.mixerStateJson(), start);
    }
}

TEST(MainComponentUndo, AnOrderSetInTheModelAloneIsLaidOutAndUndoAndRedoLayItOutAgain)
{
    UndoRig r;
    auto& model = r.main->mixerModel();
    // The strips as they stand on screen, left to right, and in the window's list: they must agree.
    const auto laidOut = [&r]
    {
        juce::StringArray keys;
        int x = 0;
        for (auto& s : r.main->getStrips())
            if (s->isVisible())
            {
                if (s->getX() != x)
                    return juce::String("not side by side at ") + s->idKey();
                x += s->getWidth();
                keys.add(s->idKey());
            }
        return keys.joinIntoString(" ");
    };
    const auto modelOrder = [&model]
    {
        juce::StringArray keys;
        for (const auto& [type, number] : model.channelKeys())
            keys.add(juce::String(type) + ":" + juce::String(number));
        return keys.joinIntoString(" ");
    };
    const auto before = laidOut();
    ASSERT_EQ(before, modelOrder());
    // Past the quiet time after the reset, so that the moves are not folded into the first entry; and
    // with nothing of the window's making left to deliver.
    r.checkFor(MixerHistory::settleWindowMs + 100);
    ASSERT_TRUE(pumpPostedMessages());

    // As a remote or any other reader of the model would move it: no call reaches the window.
    ASSERT_TRUE(model.moveChannel({(int) ChannelType::audio, 1}, 3));
    ASSERT_TRUE(model.moveChannel({(int) ChannelType::master, 1}, 0));
    const auto moved = modelOrder();
    ASSERT_NE(moved, before);
    // The window lays the new order out once the message loop turns.
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_EQ(laidOut(), moved);
    EXPECT_TRUE(juce::String(moved).startsWith("4:1 0:2 0:3 0:4 0:1")) << moved;

    r.checkFor(5000);
    ASSERT_TRUE(r.main->canUndoMixer()) << "the moves are an undo step";
    r.main->undoMixer();
    EXPECT_EQ(modelOrder(), before);
    EXPECT_EQ(laidOut(), before) << "laid out as undo applies";
    r.main->redoMixer();
    EXPECT_EQ(modelOrder(), moved);
    EXPECT_EQ(laidOut(), moved);
    r.main.reset();
}
