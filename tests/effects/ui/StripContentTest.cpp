/*
 * Drives the FX Chain editor with simulated drags, clicks, focus changes and parameter writes, and
 * checks its geometry, texts, layout and undo behaviour. Each test builds at least one EditorRig,
 * which fills a real chain, wraps it in a model for the editor and places the editor in a window
 * that stores the layout. A test then acts on the editor or straight on the chain and reads the
 * result from the controls, the model or the chain. Slot indices count from 0, while the numbers
 * the user sees or hears count from 1. What the framework delivers as a message has to be pumped
 * before it is checked.
 */
#include <gtest/gtest.h>

#include "app/TessaroLookAndFeel.h"
#include "effects/dynamics-eq/FxChainEffect.h"
#include "effects/dynamics-eq/FxChainParams.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/PluginUndo.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/editors/FxModel.h"
#include "effects/framework/ui/StripContent.h"
#include "effects/framework/ui/FxChainLayout.h"
#include "support/EditSession.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/PreferencesHost.h"
#include "support/ScreenReaderRunning.h"
#include "support/ThemeGuard.h"
#include "support/X11Support.h"

namespace
{
constexpr int gateKind = 1, eqKind = 5, compressorKind = 4;

/** Stands for the window the FX Chain editor sits in, which keeps the layout choice. */
struct LayoutStore : juce::Component, FxChainLayout::Store
{
    void fxChainLayoutChosen(bool horizontal) override { stored.push_back(horizontal); }
    std::vector<bool> stored;
};

struct EditorRig
{
    explicit EditorRig(std::initializer_list<int> kinds = {gateKind, eqKind, compressorKind},
                       bool horizontal = true)
    {
        int slot = 0;
        // A slot parameter stores the kind plus one, which leaves 0 to mean empty: the Gate's kind
        // 1 is written as 2, the EQ's 5 as 6, and -1 as 0.
        for (int kind : kinds)
            chain.setParam(slot++, (float) (kind + 1));
        session.place(chain);
        chain.prepare(48000.0, 256);
        chain.ensureSlotEffects();
        editor = std::make_unique<StripContent>(std::make_unique<FxModel>(chain));
        // Set before the editor is placed, because an editor takes its layout only once, from the
        // first window it enters; set afterwards, the choice would come too late.
        window.preferences.setFxChainHorizontal(horizontal);
        window.hold(*editor);
    }

    int type(int slot) { return editor->getModel().slotType(slot); }

    /** A left-button drag of the chip from its centre by the offset, released there. */
    void dragChip(int chip, juce::Point<float> offset)
    {
        auto& c = editor->chip(chip);
        const auto start = c.getLocalBounds().getCentre().toFloat();
        c.mouseDown(mouseEventOn(c, start, juce::ModifierKeys::leftButtonModifier, 1, start));
        c.mouseDrag(mouseEventOn(c, start + offset, juce::ModifierKeys::leftButtonModifier, 1, start));
        c.mouseUp(mouseEventOn(c, start + offset, juce::ModifierKeys::noModifiers, 1, start));
    }

    // Both centres are taken on the screen because each chip's local coordinates start at its own
    // corner. An offset holds only for the layout and size it was measured in.
    juce::Point<float> offsetTo(int from, int to)
    {
        auto& a = editor->chip(from);
        auto& b = editor->chip(to);
        return (b.getScreenBounds().getCentre() - a.getScreenBounds().getCentre()).toFloat();
    }

    // The window the editor opens in, with its stored layout.
    PreferencesHost window;
    EditSession session;
    FxChainEffect chain;
    // Declared last so that it is destroyed first: its model works on chain, and the editor sits
    // in window, so both must outlive it.
    std::unique_ptr<StripContent> editor;
};
} // namespace

TEST(StripContent, TheFactoryMakesItForTheChainAndShowsOneSlotPastTheLastOccupied)
{
    FxChainEffect chain;
    std::unique_ptr<juce::Component> made(createEffectEditor(chain));
    EXPECT_NE(dynamic_cast<StripContent*>(made.get()), nullptr);

    struct Case
    {
        std::vector<int> kinds;
        int shown;
    };
    // The count is the index of the last occupied slot plus two, held to the three slots: an empty
    // chain gives 1, the Gate in slot 0 gives 2, and the Compressor in slot 2 gives 3, not 4.
    // Empty slots before an occupied one are shown too.
    const Case cases[] = {{{-1, -1, -1}, 1}, {{gateKind, -1, -1}, 2}, {{-1, -1, compressorKind}, 3}};
    for (const auto& c : cases)
    {
        EditorRig rig({c.kinds[0], c.kinds[1], c.kinds[2]});
        EXPECT_EQ(rig.editor->visibleSlotCount(), c.shown);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(rig.editor->chip(i).isVisible(), i < c.shown) << i;
            EXPECT_EQ(rig.editor->slotPanel(i).isVisible(), i < c.shown) << i;
        }
        if (c.kinds[0] < 0 && c.shown == 1)
        {
            EXPECT_EQ(rig.editor->chip(0).getButtonText(), "***");
            EXPECT_EQ(rig.editor->chip(0).getTitle(), "Go to slot 1, empty");
            EXPECT_TRUE(rig.editor->bypassAllButton.getToggleState()) << "nothing plays: all bypassed";
        }
    }
}

TEST(StripContent, HorizontalGeometryAndAnOutsideChangeRebuildsAsItIsMade)
{
    EditorRig rig;
    EXPECT_EQ(rig.editor->getWidth(), 1240);
    EXPECT_EQ(rig.editor->getHeight(), 640);
    // The column is 32 px narrower than the editor: 1240 - 32 = 1208. Two gaps of 8 px leave 1192
    // for three slots, about 397.3 each, so slot 1 starts at 405 and a third column at 810.7,
    // which rounds to 811.
    EXPECT_EQ(rig.editor->getColumn().getWidth(), 1208);
    EXPECT_EQ(rig.editor->slotPanel(1).getBounds().getX(), 397 + 8);
    EXPECT_EQ(rig.editor->slotPanel(0).getWidth(), 397);
    EXPECT_EQ(rig.editor->outputBox().getX(), 811);
    EXPECT_EQ(rig.editor->chip(1).getButtonText(), "2 EQ");

    const int samples = rig.chain.latencySamples();
    // Samples become milliseconds at the 48000 Hz the rig prepared the chain with, to one decimal:
    // 480 samples would read 10.0 ms. The count is asked of the chain, so the check does not
    // depend on a fixed latency.
    EXPECT_EQ(rig.editor->latencyLabel.getText(), "Latency " + juce::String(samples * 1000.0 / 48000.0, 1) +
                                                      " ms (" + juce::String(samples) + " samples)");

    // A preset or a scene empties the EQ's slot; the editor shows it with no tick of its timer.
    EffectEdit::write(rig.chain, 1, 0.0f, EffectEdit::Source::preset);
    // No message is pumped between the write and these checks, so the chip and the panel must be
    // brought up to date within the write itself.
    EXPECT_EQ(rig.editor->chip(1).getButtonText(), "***");
    EXPECT_EQ(rig.editor->slotPanel(1).shownPanel(), nullptr);

    // 150 - 32 would leave 118 px, which is below the floor, so the column ends up wider than the
    // editor.
    rig.editor->setSize(150, 500);
    EXPECT_EQ(rig.editor->getColumn().getWidth(), 200) << "never narrower than 200";
}

TEST(StripContent, ChipsMoveSlotsByDragAndAShortDragIsAClick)
{
    EditorRig rig;
    rig.editor->setSize(1240, 640);
    auto* gatePanel = rig.editor->slotPanel(0).shownPanel();
    ASSERT_NE(gatePanel, nullptr);

    // A drag inserts the slot and shifts the others; it does not swap two. Gate, EQ, Compressor
    // becomes Compressor, Gate, EQ, where a swap of slots 2 and 0 would have left the EQ in the
    // middle.
    rig.dragChip(2, rig.offsetTo(2, 0));
    EXPECT_EQ(rig.type(0), compressorKind);
    EXPECT_EQ(rig.type(1), gateKind);
    EXPECT_EQ(rig.type(2), eqKind);
    EXPECT_EQ(rig.editor->slotPanel(1).shownPanel(), gatePanel) << "the Gate's editor travels with it";
    EXPECT_EQ(rig.editor->chip(0).getButtonText(), "1 Compressor");

    rig.dragChip(0, rig.offsetTo(0, 2));
    EXPECT_EQ(rig.type(0), gateKind);
    EXPECT_EQ(rig.type(1), eqKind);
    EXPECT_EQ(rig.type(2), compressorKind);

    // 7 px and released over no chip: nothing moves and nothing is clicked.
    int clicks = 0;
    auto& c = rig.editor->chip(1);
    c.onClick = [&] { ++clicks; };
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    auto press = [&](float dy)
    {
        c.mouseDown(mouseEventOn(c, centre, juce::ModifierKeys::leftButtonModifier, 1, centre));
        c.mouseDrag(mouseEventOn(c, centre + juce::Point<float>(0.0f, dy),
                                 juce::ModifierKeys::leftButtonModifier, 1, centre));
    };
    press(5.0f);
    EXPECT_FALSE(c.dragging) << "5 px stays a press of the button";
    c.mouseUp(mouseEventOn(c, centre, juce::ModifierKeys::noModifiers, 1, centre));
    press(7.0f);
    EXPECT_TRUE(c.dragging);
    c.mouseUp(
        mouseEventOn(c, centre + juce::Point<float>(0.0f, 7.0f), juce::ModifierKeys::noModifiers, 1, centre));
    EXPECT_FALSE(c.dragging);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(c.getState(), juce::Button::buttonNormal);
    EXPECT_EQ(rig.type(1), eqKind);
}

TEST(StripContent, HeaderActionsBypassFoldAndSwitchTheLayout)
{
    EditorRig rig({gateKind, -1, eqKind});
    auto& model = rig.editor->getModel();
    // Bypass belongs to a kind, not to a slot, so the Compressor has a flag although no slot holds
    // it. All three are cleared because a new chain starts bypassed.
    model.setTypeBypassed(gateKind, false);
    model.setTypeBypassed(eqKind, false);
    model.setTypeBypassed(compressorKind, false);
    rig.editor->tick();
    EXPECT_FALSE(rig.editor->bypassAllButton.getToggleState());
    rig.editor->bypassAllButton.triggerClick();
    // triggerClick only posts the click, so the flags change once the message is delivered. A wait
    // that runs out shows up in the checks that follow.
    pumpMessagesUntil([&] { return model.isTypeBypassed(gateKind); });
    EXPECT_TRUE(model.isTypeBypassed(gateKind));
    EXPECT_TRUE(model.isTypeBypassed(eqKind));
    EXPECT_FALSE(model.isTypeBypassed(compressorKind)) << "a kind outside the chain keeps its flag";

    rig.editor->slotPanel(2).setFolded(true, false);
    rig.editor->foldAll(true);
    EXPECT_TRUE(rig.editor->slotPanel(0).isFolded());
    EXPECT_FALSE(rig.editor->slotPanel(1).isFolded()) << "an empty slot is never folded";
    rig.editor->foldAll(false);
    EXPECT_FALSE(rig.editor->slotPanel(2).isFolded());

    LayoutStore store;
    // Taking the editor in as a child removes it from the rig's window, so toggleLayout now
    // reports to this store. The store does not own the editor and lets go of it when it is
    // destroyed, before the rig.
    store.addChildComponent(*rig.editor);
    rig.editor->toggleLayout();
    EXPECT_FALSE(rig.editor->isHorizontal());
    EXPECT_EQ(store.stored, std::vector<bool>{false}) << "the window it sits in keeps the choice";
    EXPECT_EQ(rig.editor->getWidth(), 780);
    EXPECT_EQ(rig.editor->getHeight(), 900);
    EXPECT_EQ(rig.editor->layoutButton.getButtonText(), "Layout: vertical");
    EXPECT_FALSE(rig.editor->signalPathLabel.isVisible());
    EXPECT_EQ(rig.editor->inputBox(), juce::Rectangle<int>(0, 8, 780 - 32, 92));
    EXPECT_EQ(rig.editor->slotPanel(0).getY(), 118);
}

// Guards against an editor taking the layout another window stored: each opens as its own window keeps it,
// and only once, so a later move between windows keeps what the user sees.
TEST(StripContent, AnEditorOpensWithTheLayoutOfTheWindowItIsPlacedIn)
{
    // Both editors live at the same time with opposite choices, so a layout shared between them
    // would fail one of the two cases.
    EditorRig sideBySide({gateKind, eqKind, compressorKind}, true);
    EditorRig column({gateKind, eqKind, compressorKind}, false);
    struct Case
    {
        EditorRig& rig;
        bool horizontal;
        int width, height;
        const char* button;
    };
    for (const auto& c : {Case{sideBySide, true, 1240, 640, "Layout: horizontal"},
                          Case{column, false, 780, 900, "Layout: vertical"}})
    {
        EXPECT_EQ(c.rig.editor->isHorizontal(), c.horizontal);
        EXPECT_EQ(c.rig.editor->getWidth(), c.width);
        EXPECT_EQ(c.rig.editor->getHeight(), c.height);
        EXPECT_EQ(c.rig.editor->layoutButton.getButtonText(), c.button);
        EXPECT_EQ(c.rig.editor->signalPathLabel.isVisible(), c.horizontal);
    }

    // Stores the opposite of what the column editor shows; an editor that read the choice again on
    // each move would turn horizontal here.
    PreferencesHost other({.fxChainHorizontal = true});
    other.addChildComponent(*column.editor);
    EXPECT_FALSE(column.editor->isHorizontal()) << "moved to another window, it keeps its layout";
}

TEST(StripContent, AScreenReaderHearsMovesAndPressesChipsThroughItsHandler)
{
    X11Support::tolerateXErrors();
    ScreenReaderRunning reader;
    EditorRig rig;
    // The framework gives a component an accessibility handler only inside a window.
    rig.editor->addToDesktop(0);
    rig.editor->setVisible(true);
    reader.listensTo(*rig.editor);
    // The Compressor goes to the front and pushes the Gate to index 1, the chip that is pressed
    // below. Titles and announcements add one to the index, so that chip is heard as slot 2.
    rig.editor->moveSlot(2, 0);
    auto* handler = rig.editor->chip(1).getAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getTitle(), "Go to slot 2, Gate, bypassed") << "a new chain starts bypassed";
    EXPECT_TRUE(handler->getActions().invoke(juce::AccessibilityActionType::press));
    const auto spoken = reader.spokenTexts(2);
    ASSERT_GE(spoken.size(), 2u);
    EXPECT_EQ(spoken[0], "Compressor moved to slot 1");
    EXPECT_EQ(spoken[1], "Slot 2, Gate");
    EXPECT_TRUE(rig.editor->chip(0).getWantsKeyboardFocus()) << "the chips are reached by keyboard";
}

TEST(StripContent, ScreenshotsInEveryTheme)
{
    ThemedLookAndFeel themes;
    for (const auto& theme : Theme::builtInPresets())
    {
        themes.apply(theme.values);
        for (bool horizontal : {true, false})
        {
            EditorRig rig({gateKind, eqKind, compressorKind}, horizontal);
            rig.editor->getModel().setTypeBypassed(eqKind, true);
            rig.editor->tick();
            // A scale of 1 gives one image pixel per component pixel, so the width must be the
            // layout's own. Nothing else in the picture is checked; it is saved to be looked at.
            const auto image = rig.editor->createComponentSnapshot(rig.editor->getLocalBounds(), true, 1.0f);
            saveArtefact(image, "fx-chain-" + juce::String(horizontal ? "horizontal-" : "vertical-") +
                                    theme.name.replaceCharacter(' ', '_'));
            EXPECT_EQ(image.getWidth(), horizontal ? 1240 : 780);
        }
    }
}

TEST(StripContent, KeyboardFocusBelowTheVisibleAreaScrollsTheSlotsToIt)
{
    X11Support::tolerateXErrors();
    EditorRig rig({gateKind, eqKind, compressorKind}, false);
    rig.editor->addToDesktop(0);
    rig.editor->setVisible(true);
    auto& view = rig.editor->chainView();
    ASSERT_EQ(view.getViewPositionY(), 0);
    auto& target = rig.editor->slotPanel(2).chooser;
    const int top = rig.editor->getColumn().getLocalArea(&target, target.getLocalBounds()).getY();
    ASSERT_GT(top + target.getHeight(), view.getViewHeight()) << "the third slot starts out of sight";

    // The view follows when the framework reports the new focus, a delivered message that a loaded
    // machine can hold up for seconds.
    target.grabKeyboardFocus();
    // The wait ends at the first movement and the position is compared right after it, so the view
    // has to reach its place in one jump; a gradual scroll would be caught on the way.
    ASSERT_TRUE(pumpMessagesUntil([&] { return view.getViewPositionY() != 0; }, 20000))
        << "the view never followed the focus";
    // The control's lower edge comes to rest 48 px above the view's. A 24 px control at 1000 in a
    // view 800 high gives 1000 + 24 - 800 + 48 = 272; in a column 1050 high the view can go no
    // further than 1050 - 800 = 250.
    const int expected = std::max(top + target.getHeight() - view.getViewHeight() + 48, 0);
    EXPECT_EQ(view.getViewPositionY(),
              std::min(expected, view.getViewedComponent()->getHeight() - view.getViewHeight()));

    // Focus above the visible area brings the control 48 px below the top, or the column's top.
    auto& first = rig.editor->slotPanel(0).chooser;
    const int firstTop = rig.editor->getColumn().getLocalArea(&first, first.getLocalBounds()).getY();
    ASSERT_LT(firstTop, view.getViewPositionY());
    first.grabKeyboardFocus();
    // The view already stands away from 0, so the condition used above would pass at once. This
    // one waits for a clear move upwards instead.
    ASSERT_TRUE(pumpMessagesUntil([&] { return view.getViewPositionY() < expected - 100; }, 20000));
    EXPECT_EQ(view.getViewPositionY(), std::max(firstTop - 48, 0));
}

TEST(StripContent, ChangesOfTheChainFromAnywhereShowAtOnceWithoutATick)
{
    EditorRig rig;
    auto& model = rig.editor->getModel();
    model.setTypeBypassed(gateKind, false);
    ASSERT_FALSE(rig.editor->slotPanel(0).bypassButton.getToggleState());
    ASSERT_EQ(rig.editor->chip(0).getTitle(), "Go to slot 1, Gate");

    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::function<bool()> shown;
    };
    const auto& table = fxChainParams();
    const Case cases[] = {
        {"a slot bypassed by the web remote",
         [&] { EffectEdit::write(rig.chain, table.bypassIndex[gateKind], 1.0f, EffectEdit::Source::remote); },
         [&]
         {
             return rig.editor->slotPanel(0).bypassButton.getToggleState() &&
                    rig.editor->chip(0).getTitle() == "Go to slot 1, Gate, bypassed";
         }},
        {"Live by a learned controller",
         [&] { EffectEdit::write(rig.chain, FxChainParams::liveIndex, 1.0f, EffectEdit::Source::learn); },
         [&] { return rig.editor->liveButton.getToggleState(); }},
        {"the input trim by a scene",
         [&]
         { EffectEdit::write(rig.chain, FxChainParams::inTrimIndex, -6.0f, EffectEdit::Source::restore); },
         [&] { return model.inTrimDb() == -6.0f; }},
        {"two slots swapped by a preset",
         [&]
         {
             // The two writes store 5 and then 2, so between them both slots ask for the
             // Compressor. Only the state after the second write is checked.
             EffectEdit::write(rig.chain, 0, (float) (compressorKind + 1), EffectEdit::Source::preset);
             EffectEdit::write(rig.chain, 2, (float) (gateKind + 1), EffectEdit::Source::preset);
         },
         [&]
         {
             return rig.editor->chip(0).getButtonText() == "1 Compressor" &&
                    rig.editor->chip(2).getButtonText() == "3 Gate";
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share one rig and run in this order, so each has to start from a state that
        // does not show its change yet; otherwise the check after the change would prove nothing.
        ASSERT_FALSE(c.shown());
        c.change();
        EXPECT_TRUE(c.shown());
    }
}

TEST(StripContent, AKnobDragInAnInnerEditorReachesTheChainAtOnceAndIsOneStepOfItsHistory)
{
    // Guards against the chain hearing the inner editor's values by a poll: the chain's history saw each
    // copied value as an edit of its own and could not tell a drag from many clicks.
    EditorRig rig;
    PluginUndo history(rig.chain);
    auto* comp = rig.editor->getModel().effectForType(compressorKind);
    ASSERT_NE(comp, nullptr);
    const float before = rig.editor->getModel().innerParam(compressorKind, 0);

    EffectEdit::beginGesture(*comp, 0);
    for (float v : {-20.0f, -25.0f, -30.0f})
    {
        EffectEdit::write(*comp, 0, v);
        EXPECT_EQ(rig.editor->getModel().innerParam(compressorKind, 0), v) << "the chain keeps it at once";
        // Called after each value to give the history a chance to close a step in the middle of
        // the drag, which the open gesture has to prevent.
        history.commitPending();
    }
    EXPECT_EQ(history.undoCount(), 0u) << "no step while the drag goes on";
    EffectEdit::endGesture(*comp, 0);
    EXPECT_EQ(history.undoCount(), 1u);

    // One step back passes over all three values to the one read before the gesture, not to -25.
    ASSERT_TRUE(history.step(false));
    EXPECT_EQ(rig.editor->getModel().innerParam(compressorKind, 0), before);
}
