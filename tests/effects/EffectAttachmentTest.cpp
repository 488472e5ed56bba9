/*
 * Checks the link between one parameter of an effect and the callback that shows its value. A
 * write through EffectEdit must reach the callback before the write returns, while a change the
 * effect makes in its own block waits until the session hub delivers it. The tests place their
 * effect in an EditSession first, then attach a Shown recorder, and compare the recorded list of
 * values after each step. Gestures are followed separately by a GestureLog on the same effect.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/FeedbackKiller.h"
#include "effects/framework/EffectAttachment.h"
#include "effects/framework/EffectEdit.h"
#include "support/EditSession.h"
#include "support/TableEffect.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <thread>
#include <utility>
#include <vector>

using P = TableEffect::Param;

namespace
{
// Both parameters share the range -24 to 24 and differ in name alone, so a write that lands on the
// wrong index shows up as a wrong value or an unexpected callback.
std::vector<P> twoGains()
{
    P a;
    a.name = "Gain";
    a.min = -24.0f;
    a.max = 24.0f;
    P b = a;
    b.name = "Trim";
    return {a, b};
}

/** What an attachment was told, and on which thread. */
struct Shown
{
    std::vector<float> values;
    bool offMessageThread = false;
    // The returned function holds a pointer to this object, so a Shown must stay in place and
    // outlive the attachment it is given to. The tests declare it before the attachment for that
    // reason.
    std::function<void(float)> callback()
    {
        return [this](float v)
        {
            values.push_back(v);
            // Once set the flag stays set, so a single call from a wrong thread is still visible
            // at the end of the test.
            offMessageThread = offMessageThread || !juce::MessageManager::existsAndIsCurrentThread();
        };
    }
};

/** Counts the gestures the write path reports. */
struct GestureLog : JoinedListener
{
    explicit GestureLog(InsertEffect& effect) : JoinedListener(effect) {}
    void parameterChanged(InsertEffect&, int, EffectEdit::Source) override {}
    void gestureChanged(InsertEffect&, int index, bool began) override { events.push_back({index, began}); }
    std::vector<std::pair<int, bool>> events;
};
} // namespace

TEST(EffectAttachment, AWriteFromAnySourceIsShownAtOnceAndOnlyToItsOwnParameter)
{
    const EffectEdit::Source sources[] = {EffectEdit::Source::control, EffectEdit::Source::remote,
                                          EffectEdit::Source::learn,   EffectEdit::Source::preset,
                                          EffectEdit::Source::linked,  EffectEdit::Source::restore};
    for (const auto source : sources)
    {
        SCOPED_TRACE((int) source);
        EditSession session;
        // The two effects have the same type id, name and parameters, so nothing but the object
        // itself tells them apart.
        TableEffect effect(1, "Test", twoGains()), other(1, "Test", twoGains());
        session.place(effect);
        session.place(other);
        Shown shown;
        EffectAttachment gain(effect, 0, shown.callback());
        EXPECT_TRUE(shown.values.empty()) << "nothing is shown before it is asked for";

        EffectEdit::write(effect, 0, 30.0f, source);
        ASSERT_EQ(shown.values.size(), 1u) << "told as the write is made, no tick between";
        EXPECT_EQ(shown.values[0], 24.0f) << "the value stored, clamped to the range";

        EffectEdit::write(effect, 1, -3.0f, source);
        EffectEdit::write(other, 0, -3.0f, source);
        EXPECT_EQ(shown.values.size(), 1u) << "another parameter and another effect are not its own";
    }
}

TEST(EffectAttachment, AControlWritesThroughThePathWithItsGestureAroundIt)
{
    EditSession session;
    TableEffect effect(1, "Test", twoGains());
    session.place(effect);
    Shown shown;
    GestureLog gestures{effect};
    {
        EffectAttachment gain(effect, 0, shown.callback());
        gain.beginGesture();
        // The repeated begin adds no event, and neither does the repeated end below: two of each
        // leave just the pair (0, true), (0, false).
        gain.beginGesture();
        gain.write(-6.0f);
        gain.write(-9.0f);
        EXPECT_TRUE(gain.inGesture());
        gain.endGesture();
        gain.endGesture();
        EXPECT_EQ(effect.getParam(0), -9.0f);
        EXPECT_EQ(shown.values, (std::vector<float>{-6.0f, -9.0f}));
        EXPECT_EQ(gestures.events, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}}))
            << "one gesture however often begun or ended";

        gain.beginGesture(); // a control that goes mid-drag
    }
    // Two events come from the finished gesture and two from the one cut off when the attachment
    // left its scope.
    ASSERT_EQ(gestures.events.size(), 4u);
    EXPECT_EQ(gestures.events[3], (std::pair<int, bool>{0, false})) << "its gesture is not left open";
}

TEST(EffectAttachment, AnEffectsOwnMoveOnTheAudioThreadIsShownOnTheMessageThreadOnly)
{
    EditSession session;
    auto killer = std::make_unique<FeedbackKiller>();
    session.place(*killer);
    killer->prepare(48000.0, 512);
    Shown shown;
    EffectAttachment clear(*killer, FeedbackKiller::clearAll, shown.callback());
    EffectEdit::write(*killer, FeedbackKiller::clearAll, 1.0f, EffectEdit::Source::control);
    ASSERT_EQ(shown.values, std::vector<float>{1.0f});

    // The effect lets its "Clear all" go in its next block, on the audio thread.
    std::vector<float> left(512, 0.0f), right(512, 0.0f);
    // The thread is joined before anything is read, so the checks below see the finished block and
    // do not race with it.
    std::thread audio([&] { killer->run(left.data(), right.data(), nullptr, nullptr, 512); });
    audio.join();
    // The stored value is already 0 here while the recorder still ends on 1, which is the gap that
    // deliverMoves has to close.
    ASSERT_EQ(killer->getParam(FeedbackKiller::clearAll), 0.0f);
    EXPECT_EQ(shown.values.size(), 1u) << "the audio thread tells nobody";

    session.hub.deliverMoves();
    EXPECT_EQ(shown.values, (std::vector<float>{1.0f, 0.0f})) << "the message thread shows the move";
    EXPECT_FALSE(shown.offMessageThread);

    session.hub.deliverMoves();
    EXPECT_EQ(shown.values.size(), 2u) << "a move is shown once";
}
