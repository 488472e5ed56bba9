#include <gtest/gtest.h>

#include "app/Theme.h"
#include "app/VellHelp.h"
#include "effects/time-pitch-colour/TransposerEffect.h"
#include "engine/BeatClock.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/MixerSettingsFile.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"

#include <vector>

namespace
{
/** Puts the shared tempo, its source and the restart request back as they were. */
struct BeatClockGuard
{
    float bpm = BeatClock::bpm().load();
    int source = BeatClock::tempoSource().load();
    ~BeatClockGuard()
    {
        BeatClock::bpm().store(bpm);
        BeatClock::tempoSource().store(source);
        BeatClock::restartPending().store(false);
    }
};

double fakeNowMs = 0.0;
double fakeClock()
{
    return fakeNowMs;
}

InsertEffect& addTransposer(ChannelStrip& strip, int slot, bool linked, float semitones)
{
    auto record = strip.captureSettings();
    record.insertId[(size_t) slot] = TransposerEffect::identity.typeId;
    record.insertParams[(size_t) slot] = {semitones, 0.0, 50.0, 100.0, linked ? 1.0 : 0.0};
    record.insertNp[(size_t) slot] = 0;
    strip.applySettings(record);
    return *strip.insertEffect(slot);
}
} // namespace

TEST(MainComponentTempo, TheBpmBoxReadsTypedTextAndFallsBackToTheSharedTempo)
{
    BeatClockGuard guard;
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    auto& box = main->getBpmBox();

    box.setText("98,6", juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ(main->getTempo(), 98.6);
    EXPECT_EQ(box.getText(), "98.6 BPM");
    EXPECT_FLOAT_EQ(BeatClock::bpm().load(), 98.6f);
    EXPECT_EQ(MixerSettingsFile::saved(home, "tempoBpm").getDoubleValue(), 98.6);

    box.setText("1000", juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ(main->getTempo(), 300.0);
    EXPECT_EQ(box.getText(), "300.0 BPM");

    // A detected tempo sounds; letters only make it the manual tempo, without storing it.
    BeatClock::bpm().store(133.3f);
    BeatClock::tempoSource().store(BeatClock::detectedTempo);
    box.setText("fast", juce::sendNotificationSync);
    EXPECT_NEAR(main->getTempo(), 133.3, 1e-4);
    EXPECT_EQ(BeatClock::tempoSource().load(), BeatClock::manualTempo);
    EXPECT_EQ(box.getText(), "133.3 BPM");
    EXPECT_EQ(MixerSettingsFile::saved(home, "tempoBpm"), "300.0");
}

TEST(MainComponentTempo, TheTimerShowsADetectedTempoInTheAccentColour)
{
    BeatClockGuard guard;
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    BeatClock::bpm().store(91.0f);
    BeatClock::tempoSource().store(BeatClock::detectedTempo);
    main->mainTick();
    EXPECT_EQ(main->getBpmText(), "91.0 BPM");
    EXPECT_EQ(main->getBpmBox().findColour(juce::Label::textColourId), Theme::accentBlue);
    EXPECT_EQ(main->getBpmBox().getTooltip(), VellHelp::text("h.tb.bpmAuto"));
    main->setTempo(100.0);
    EXPECT_EQ(main->getBpmBox().findColour(juce::Label::textColourId), Theme::textNormal);
    EXPECT_EQ(main->getBpmBox().getTooltip(), VellHelp::text("h.tb.bpm"));
}

TEST(MainComponentTempo, TapsSetTheMeanTempoOfTheLastEightWithinASeries)
{
    BeatClockGuard guard;
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    main->tapClock = &fakeClock;
    auto tapAt = [&](double ms)
    {
        fakeNowMs = ms;
        main->tapTempo();
    };

    tapAt(10000.0);
    EXPECT_DOUBLE_EQ(main->getTempo(), 120.0) << "one tap sets no tempo";
    EXPECT_TRUE(BeatClock::restartPending().exchange(false));
    tapAt(10600.0);
    EXPECT_DOUBLE_EQ(main->getTempo(), 100.0);
    EXPECT_EQ(MixerSettingsFile::saved(home, "tempoBpm"), "100.0");

    // 2.5 s later a new series starts: the beat restarts, the tempo stays.
    tapAt(13100.0);
    EXPECT_DOUBLE_EQ(main->getTempo(), 100.0);
    EXPECT_TRUE(BeatClock::restartPending().exchange(false));

    // A slow first interval, then seven of 500 ms: the ninth tap pushes the slow one out.
    for (int i = 1; i <= 8; ++i)
        tapAt(13100.0 + 1000.0 + 500.0 * (i - 1));
    EXPECT_NEAR(main->getTempo(), 120.0, 1e-9);
    EXPECT_EQ(main->getBpmText(), "120.0 BPM");
}

TEST(MainComponentTempo, TheToolbarKeyMovesEveryLinkedTransposerAndFollowsAnEditedOne)
{
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    auto& audio1 = *main->findStrip(ChannelType::audio, 1);
    auto& audio2 = *main->findStrip(ChannelType::audio, 2);
    auto& a = addTransposer(audio1, 0, true, 0.0f);
    auto& b = addTransposer(audio2, 2, true, 0.0f);
    auto& unlinked = addTransposer(audio2, 3, false, -4.0f);
    main->mainTick();

    main->getKeyDisplay().triggerClick(); // back to 0: nothing moves
    for (int i = 0; i < 3; ++i)
        main->bumpTranspose(1);
    EXPECT_EQ(main->getToolbarKey(), 3);
    EXPECT_FLOAT_EQ(a.getParam(0), 3.0f);
    EXPECT_FLOAT_EQ(b.getParam(0), 3.0f);
    EXPECT_FLOAT_EQ(unlinked.getParam(0), -4.0f);
    EXPECT_EQ(main->getKeyDisplay().getButtonText(), "Key +3");

    // An edit in one Transposer's own editor moves the key and the other at the next tick.
    b.setParam(0, -5.0f);
    main->mainTick();
    EXPECT_EQ(main->getToolbarKey(), -5);
    EXPECT_FLOAT_EQ(a.getParam(0), -5.0f);
    EXPECT_EQ(main->getKeyDisplay().getButtonText(), "Key -5");

    // Switching "Toolbar" on hands the key over; switching it off leaves the value alone.
    unlinked.setParam(unlinked.toolbarParamIndex(), 1.0f);
    main->mainTick();
    EXPECT_FLOAT_EQ(unlinked.getParam(0), -5.0f);
    EXPECT_EQ(main->getToolbarKey(), -5);
    a.setParam(a.toolbarParamIndex(), 0.0f);
    main->bumpTranspose(0);
    EXPECT_FLOAT_EQ(a.getParam(0), -5.0f);
    EXPECT_FLOAT_EQ(b.getParam(0), 0.0f);

    // The limits hold and the display keeps showing them.
    for (int i = 0; i < 14; ++i)
        main->bumpTranspose(1);
    EXPECT_EQ(main->getToolbarKey(), 12);
    EXPECT_FLOAT_EQ(b.getParam(0), 12.0f);
    EXPECT_EQ(main->getKeyDisplay().getButtonText(), "Key +12");
}

TEST(MainComponentTempo, ARecalledKeyReachesEveryLinkedTransposerAtTheNextTick)
{
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    auto& a = addTransposer(*main->findStrip(ChannelType::audio, 1), 0, true, 0.0f);
    auto& b = addTransposer(*main->findStrip(ChannelType::aux, 1), 1, true, 0.0f);
    main->mainTick();
    b.setParam(0, 2.0f); // not yet seen by a link check when the scene arrives

    // What a scene recall does with its "toolbarKey".
    main->setToolbarKey(5);
    EXPECT_EQ(main->getToolbarKey(), 5);
    main->mainTick();
    EXPECT_FLOAT_EQ(a.getParam(0), 5.0f);
    EXPECT_FLOAT_EQ(b.getParam(0), 5.0f);
    EXPECT_EQ(main->getToolbarKey(), 5);
}
