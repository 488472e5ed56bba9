/*
 * Puts small effects through undo, copy and paste, and checks what comes back. Edits mostly go
 * through EffectEdit::write; PluginUndo gathers them and turns them into a step when the message
 * loop comes round, when commitPending is called or when an undo is asked for. step(false) goes
 * one step back and step(true) one forward, and both return false when there is nothing to go to.
 * A PluginUndo takes the values it finds at construction as its baseline, so start values have to
 * be set before it is made.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectRegistry.h"
#include "effects/dynamics-eq/EqEffect.h"
#include "effects/framework/EqSectionDesign.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/framework/EffectClipboard.h"
#include "effects/framework/EffectEdit.h"
#include "effects/editors/GenericEffectEditor.h"
#include "effects/framework/PluginUndo.h"
#include "support/EditSession.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/Signals.h"
#include "support/TableEffect.h"

#include <functional>
#include <memory>
#include <thread>

using P = TableEffect::Param;

namespace
{
// Makes n parameters named P0, P1 and so on, with a range wide enough for the values the tests
// write. No default is set here, yet several tests rely on a new effect reading 0.
std::vector<P> params(int n)
{
    std::vector<P> list;
    for (int i = 0; i < n; ++i)
    {
        P p;
        p.name = "P" + std::to_string(i);
        p.min = -100.0f;
        p.max = 100.0f;
        list.push_back(p);
    }
    return list;
}

/** Writes through the one path, as a control does without a gesture (a click, a typed value). */
void edit(InsertEffect& effect, int index, float value,
          EffectEdit::Source source = EffectEdit::Source::control)
{
    EffectEdit::write(effect, index, value, source);
}

} // namespace

TEST(PluginUndo, EachEditWithoutAGestureIsAStepOfItsOwnMadeOnceTheMessageLoopIsBack)
{
    // Guards against grouping edits by a stillness poll: two clicks in quick succession are two steps,
    // and each is a step as soon as the message loop is back from it, with no tick of any timer.
    EditSession session;
    TableEffect effect(1, "Test", params(2));
    PluginUndo undo(session.place(effect));
    edit(effect, 0, 1.0f);
    EXPECT_EQ(undo.undoCount(), 0u) << "the writes of this go may not be done yet";
    ASSERT_TRUE(pumpMessagesUntil([&] { return undo.undoCount() == 1u; }));
    edit(effect, 0, 2.0f);
    // commitPending makes the step at once, where the edits before and after this one wait for the
    // message loop to do it.
    undo.commitPending();
    EXPECT_EQ(undo.undoCount(), 2u);
    edit(effect, 1, 3.0f);
    ASSERT_TRUE(pumpMessagesUntil([&] { return undo.undoCount() == 3u; }));

    // Steps come back newest first: P1 goes from 3 to 0, then P0 from 2 to 1 and from 1 to 0. The
    // fourth undo finds nothing and returns false.
    ASSERT_TRUE(undo.step(false));
    EXPECT_EQ(effect.getParam(1), 0.0f);
    EXPECT_EQ(effect.getParam(0), 2.0f);
    ASSERT_TRUE(undo.step(false));
    EXPECT_EQ(effect.getParam(0), 1.0f);
    ASSERT_TRUE(undo.step(false));
    EXPECT_EQ(effect.getParam(0), 0.0f);
    EXPECT_FALSE(undo.step(false));
    ASSERT_TRUE(undo.step(true));
    EXPECT_EQ(effect.getParam(0), 1.0f);
}

TEST(PluginUndo, AllTheWritesOfOneGoAreOneStep)
{
    // A preset load, a reset to defaults or a paste writes every value in one go: one step, each way.
    struct Case
    {
        const char* what;
        std::function<void(InsertEffect&)> change;
    };
    const Case cases[] = {
        {"preset",
         [](InsertEffect& fx)
         {
             for (int i = 0; i < fx.numParams(); ++i)
                 edit(fx, i, 10.0f + (float) i, EffectEdit::Source::preset);
         }},
        {"defaults", [](InsertEffect& fx) { EffectEdit::resetToDefaults(fx); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EditSession session;
        TableEffect effect(1, "Test", params(4));
        // These values, -5 to -8, are written before PluginUndo exists and so count as its
        // baseline, not as a step. Undoing the preset case takes 10 to 13 back to them.
        for (int i = 0; i < 4; ++i)
            effect.setParam(i, -5.0f - (float) i);
        PluginUndo undo(session.place(effect));
        c.change(effect);
        undo.commitPending();
        EXPECT_EQ(undo.undoCount(), 1u);
        ASSERT_TRUE(undo.step(false));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(effect.getParam(i), -5.0f - (float) i) << i;
        EXPECT_FALSE(undo.step(false));
    }
}

TEST(PluginUndo, AnEffectsOwnMoveIsNoStepAndAStepTakenBackLeavesItAlone)
{
    // A trigger that lets go on the audio thread: taking the next edit back must not press it again.
    EditSession session;
    TableEffect effect(1, "Test", params(2));
    PluginUndo undo(session.place(effect));
    edit(effect, 1, 1.0f); // the user presses the trigger
    undo.commitPending();
    ASSERT_EQ(undo.undoCount(), 1u);
    // This write goes to the effect directly, not through EffectEdit, and comes from a second
    // thread. The join makes sure it is finished before deliverMoves runs, so the outcome does not
    // depend on timing.
    std::thread audio([&] { effect.setParam(1, 0.0f); });
    audio.join();
    session.hub.deliverMoves();
    EXPECT_EQ(undo.undoCount(), 1u) << "the effect's own move is no step";

    edit(effect, 0, 7.0f);
    undo.commitPending();
    ASSERT_EQ(undo.undoCount(), 2u);
    // Only P0 may go back, from 7 to 0. At the last commit before this edit P1 stood at 1, so a
    // history that simply restored that whole state would press the trigger again.
    ASSERT_TRUE(undo.step(false));
    EXPECT_EQ(effect.getParam(0), 0.0f);
    EXPECT_EQ(effect.getParam(1), 0.0f) << "the trigger stays let go";
}

TEST(PluginUndo, UndoRightAfterAChangeCommitsItFirst)
{
    EditSession session;
    TableEffect effect(1, "Test", params(1));
    // Set before the history is made, so that 0.5 belongs to the baseline the undo has to return
    // to.
    effect.extra = {0.5};
    PluginUndo undo(session.place(effect));
    edit(effect, 0, 10.0f);
    undo.commitPending();
    ASSERT_EQ(undo.undoCount(), 1u);
    edit(effect, 0, 20.0f);
    effect.setExtraState(0, 0.75);
    // setExtraState is called on the effect itself, so the change has to be announced separately
    // for the history to hear of it.
    EffectEdit::noteStateChanged(effect, EffectEdit::Source::control);
    ASSERT_EQ(undo.undoCount(), 1u) << "not yet committed";

    // The pending change becomes a step first and is then taken back, value and extra state
    // together: 20 to 10 and 0.75 to 0.5. Without that commit the undo would go straight to 0, and
    // the two redos below could not bring 20 back.
    ASSERT_TRUE(undo.step(false));
    EXPECT_EQ(effect.getParam(0), 10.0f);
    EXPECT_EQ(effect.getExtraState(0), 0.5);
    ASSERT_TRUE(undo.step(false));
    EXPECT_EQ(effect.getParam(0), 0.0f);
    EXPECT_FALSE(undo.step(false));
    ASSERT_TRUE(undo.step(true));
    ASSERT_TRUE(undo.step(true));
    EXPECT_EQ(effect.getParam(0), 20.0f);
    EXPECT_EQ(effect.getExtraState(0), 0.75);
}

TEST(PluginUndo, HistoryKeepsAHundredStepsAndANewChangeClearsRedo)
{
    EditSession session;
    TableEffect effect(1, "Test", params(1));
    PluginUndo undo(session.place(effect));
    for (int i = 1; i <= 101; ++i)
    {
        // The rounds write -49, -48 and so on up to 49, then -50, and -48.5 in round 101, where
        // the added 0.5 keeps the value from repeating the -49 of round 1. With 101 commits and
        // room for 100 steps the oldest step drops out, so undo ends at -49 and no longer reaches
        // the initial 0.
        effect.setParam(0, (float) (i % 100) - 50.0f + (i > 100 ? 0.5f : 0.0f));
        undo.commit();
    }
    EXPECT_EQ(undo.undoCount(), 100u);
    while (undo.step(false))
    {
    }
    EXPECT_NE(effect.getParam(0), 0.0f) << "the state before the first commit is gone";
    EXPECT_EQ(effect.getParam(0), -49.0f);

    // All 100 steps have been undone, so one redo leaves 99. The redo list must not be empty here,
    // or the edit below would have nothing to clear.
    ASSERT_TRUE(undo.step(true));
    EXPECT_EQ(undo.redoCount(), 99u);
    edit(effect, 0, 42.0f);
    undo.commitPending();
    EXPECT_EQ(undo.redoCount(), 0u);
}

TEST(PluginUndo, SnapshotsWithNaNNeverCompareEqual)
{
    // NaN is unequal to itself, and snapshots are compared value by value, so one that holds NaN
    // differs even from itself. A check for changes that compares snapshots would report a change
    // every time.
    PluginUndo::Snapshot a{{1.0f, std::numeric_limits<float>::quiet_NaN()}, {}, {}};
    EXPECT_NE(a, a);
    PluginUndo::Snapshot b{{1.0f}, {2.0}, {}}, c{{1.0f}, {2.0}, {}};
    EXPECT_EQ(b, c);
    c.stateText = "x";
    EXPECT_NE(b, c);
}

TEST(EffectClipboard, CopyAndPasteCarryEveryValueBetweenEffectsOfOneType)
{
    EffectClipboard clip;
    auto source = createEffect(4);
    auto target = createEffect(4);
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(clip.fits(*target)) << "nothing copied yet";

    for (int i = 0; i < source->numParams(); ++i)
    {
        const auto& info = source->paramInfo(i);
        // Each value goes to 30 % of its own range, which is valid whatever the limits are. The
        // comparison below reads the source back instead of repeating this sum, so a value that
        // setParam adjusts still counts as copied.
        source->setParam(i, info.min + (info.max - info.min) * 0.3f);
    }
    clip.copyFrom(*source);
    const int key = target->keySourceParamIndex();
    ASSERT_GE(key, 0);
    // The key source is the one parameter a paste leaves alone. It gets a value of its own before
    // the paste, so that a kept value can be told from a copied one.
    target->setParam(key, 17.0f);

    ASSERT_TRUE(clip.pasteInto(*target));
    for (int i = 0; i < source->numParams(); ++i)
        if (i != key)
            EXPECT_EQ(target->getParam(i), source->getParam(i)) << source->paramInfo(i).name;
    EXPECT_EQ(target->getParam(key), 17.0f) << "the target keeps its own key source";
}

TEST(EffectClipboard, PastingIntoAnotherKindIsRefused)
{
    EffectClipboard clip;
    auto gate = createEffect(2);
    auto compressor = createEffect(4);
    clip.copyFrom(*gate);
    // A refused paste must also leave the target as it was; the return value alone would not show
    // a partial write.
    const float before = compressor->getParam(0);
    EXPECT_FALSE(clip.pasteInto(*compressor));
    EXPECT_EQ(compressor->getParam(0), before);

    TableEffect fewer(2, "Gate", params(3));
    EXPECT_FALSE(clip.pasteInto(fewer)) << "same type id, another parameter count";

    clip.copyFrom(*gate);
    // The clipboard was filled from this very gate, so type and parameter count match, and the
    // state text alone has to make fits refuse.
    clip.stateText = "AAAA";
    EXPECT_FALSE(clip.fits(*gate)) << "a copied plug-in state is not pasted as values";
}

TEST(EffectHistory, AnEqHearsEveryWayItsValuesChange)
{
    // The EQ designs its bands only when told its values changed: undo, defaults and paste must tell it as
    // a knob does, or it would keep sounding the old setting.
    constexpr double rate = 48000.0;
    // Within a band the centre sits at offset 1 and the gain at offset 2, which is why gainParam -
    // 1 stands for the centre below.
    const int gainParam = EqLayout::bandBase[2] + 2;
    // Sends a 1 kHz sine through the EQ and returns its gain in dB against the input level of
    // 0.25. The signal is a whole number of 128-sample blocks, so the loop never reads past its
    // end. The level is taken only after the first 12000 samples, a quarter of a second, to leave
    // the filters time to settle after a change.
    auto gainAt1k = [&](InsertEffect& eq)
    {
        auto left = Signals::sine(1000.0, rate, 188 * 128, 0.25f);
        auto right = left;
        for (int i = 0; i < (int) left.size(); i += 128)
            eq.run(left.data() + i, right.data() + i, nullptr, nullptr, 128);
        return Signals::db(Signals::amplitudeAt(left, 1000.0, rate, 12000, 12000) / 0.25);
    };
    struct Case
    {
        const char* what;
        std::function<void(InsertEffect&, PluginUndo&)> change;
        double expectedDb;
    };
    // Each case starts from a measured lift of 12 dB and expects another level, so an EQ that
    // missed the change would still show 12 and fail.
    const Case cases[] = {
        {"knob", [&](InsertEffect& eq, PluginUndo&) { eq.setParam(gainParam, -9.0f); }, -9.0},
        {"defaults", [](InsertEffect& eq, PluginUndo&) { eq.loadDefaults(); }, 0.0},
        {"paste",
         [&](InsertEffect& eq, PluginUndo&)
         {
             auto other = makeEqEffect();
             // The paste carries the centre too, so it has to be 1 kHz here as well; another
             // centre would move the 6 dB lift away from the test tone.
             other->setParam(gainParam - 1, 1000.0f);
             other->setParam(gainParam, 6.0f);
             EffectClipboard clip;
             clip.copyFrom(*other);
             ASSERT_TRUE(clip.pasteInto(eq));
         },
         6.0},
        {"undo", [](InsertEffect&, PluginUndo& history) { ASSERT_TRUE(history.step(false)); }, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto eq = makeEqEffect();
        eq->prepare(rate, 128);
        eq->setParam(gainParam - 1, 1000.0f); // the band's centre
        // Made after the centre is set, so the undo case takes back only the 12 dB lift and leaves
        // the band at 1 kHz.
        PluginUndo history(*eq);
        edit(*eq, gainParam, 12.0f);
        history.commitPending(); // the lift is one step
        ASSERT_NEAR(gainAt1k(*eq), 12.0, 0.1);
        c.change(*eq, history);
        EXPECT_NEAR(gainAt1k(*eq), c.expectedDb, 0.1);
    }
}

TEST(EditorFactory, GenericEditorWhereNoOtherFitsAndNullForMismatchedClasses)
{
    struct Case
    {
        int type;
        int numParams;
        bool generic;
    };
    // The type id alone does not decide: with type 68, three parameters give no editor, while
    // fourteen give the generic one.
    const Case cases[] = {{2, 1, true},   {4, 1, true},   {12, 1, true},  {13, 1, true},
                          {14, 1, true},  {99, 1, true},  {43, 1, false}, {42, 1, false},
                          {44, 1, false}, {46, 1, false}, {68, 3, false}, {68, 14, true}};
    for (const auto& c : cases)
    {
        TableEffect effect(c.type, "Test", params(c.numParams));
        std::unique_ptr<juce::Component> editor(createEffectEditor(effect));
        EXPECT_EQ(dynamic_cast<GenericEffectEditor*>(editor.get()) != nullptr, c.generic) << c.type;
        // The cast above is also null for an editor of some other class, so a missing editor needs
        // a check of its own.
        if (!c.generic)
            EXPECT_EQ(editor, nullptr) << c.type;
    }
    // The EQ (3), the Tempo Detector (12), the Meter (13), the Spectrum (14) and the VU Meter (43) have
    // their own editors now; these still take the generic one.
    for (int type : {2, 4, 51, 52, 54})
    {
        auto effect = createEffect(type);
        std::unique_ptr<juce::Component> editor(createEffectEditor(*effect));
        EXPECT_NE(dynamic_cast<GenericEffectEditor*>(editor.get()), nullptr) << type;
    }
}

TEST(PluginUndo, AKnobDragIsOneStepHoweverLongItRestsOnTheWay)
{
    EditSession session;
    TableEffect effect(1, "Test", params(1));
    GenericEffectEditor editor(session.place(effect));
    PluginUndo undo(effect);
    auto& knob = editor.control(0).knob;
    // The mouse points below are worked out from the knob's bounds, so the editor must already
    // have laid it out.
    ASSERT_FALSE(knob.getBounds().isEmpty());
    const auto middle = knob.getLocalBounds().getCentre().toFloat();
    // Up and to the right: the value rises whichever way the knobs are set to be dragged.
    const auto at = [&](float by) { return middle.translated(by, -by); };

    // The press opens a gesture that lasts until mouseUp. While it is open commitPending makes no
    // step; otherwise the rest in the middle would split the drag into two undos.
    knob.mouseDown(mouseEventOn(knob, at(0.0f)));
    knob.mouseDrag(mouseEventOn(knob, at(20.0f), juce::ModifierKeys::leftButtonModifier, 1, middle));
    const float rested = effect.getParam(0);
    ASSERT_GT(rested, 0.0f) << "the drag moved the value";
    undo.commitPending(); // the hand rests: the message loop comes back, and still no step
    knob.mouseDrag(mouseEventOn(knob, at(40.0f), juce::ModifierKeys::leftButtonModifier, 1, middle));
    const float ended = effect.getParam(0);
    ASSERT_GT(ended, rested);
    EXPECT_EQ(undo.undoCount(), 0u) << "no step while the drag goes on";
    knob.mouseUp(mouseEventOn(knob, at(40.0f), juce::ModifierKeys::leftButtonModifier, 1, middle));
    EXPECT_EQ(undo.undoCount(), 1u) << "letting go makes the step";

    // Letting go has already made the step, so there is nothing pending and no second one may
    // appear.
    undo.commitPending();
    EXPECT_EQ(undo.undoCount(), 1u);
    ASSERT_TRUE(undo.step(false));
    EXPECT_EQ(effect.getParam(0), 0.0f) << "one undo takes the whole drag back";
    EXPECT_EQ(knob.getValue(), 0.0) << "and the open editor shows it at once";
}
