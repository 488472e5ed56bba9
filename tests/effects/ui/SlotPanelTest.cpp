/*
 * Checks the slot panels of an effect chain: the chooser, header layout, bypass veil, clipboard,
 * presets, plug-in search and undo buttons. A rig joins one chain and its model to three slots,
 * which ask the rig for the panel of the effect they show. Tests act on a slot and read the model,
 * or change the model and have the slot catch up through refresh(), followModel() or tick().
 * Several tests rely on where a fresh chain puts its effects: the gate in slot 0 and the
 * compressor in slot 2.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/FxChainEffect.h"
#include "effects/framework/EffectClipboard.h"
#include "support/ClipboardShelf.h"
#include "effects/framework/FxPresetFiles.h"
#include "effects/editors/FxModel.h"
#include "effects/framework/ui/RealPanel.h"
#include "effects/framework/ui/SlotPanel.h"
#include "app/AppPaths.h"
#include "app/GlassPopup.h"
#include "effects/framework/ui/SearchPanel.h"
#include "support/MessagePump.h"
#include "support/X11Support.h"
#include "support/ServicesWindow.h"
#include "support/TempHome.h"

#include <array>
#include <memory>

namespace
{
// The chooser's item ids are these kinds plus 2: the gate is item 3, the compressor 6 and the EQ
// 7.
constexpr int gateKind = 1, eqKind = 5, compressorKind = 4;

/** One chain with its panels and three slot panels, as the chain editor wires them. */
struct SlotRig
{
    SlotRig()
    {
        chain.prepare(48000.0, 256);
        chain.ensureSlotEffects();
        for (int i = 0; i < 3; ++i)
            slots[(size_t) i] = std::make_unique<SlotPanel>(
                model, i, [this](int t) { return panelFor(t); }, [this] { ++changes; });
    }

    // Builds a panel on the first request and keeps it by type, so an effect that moves to another
    // slot gets the same panel again. The rig owns the panels; slots receive plain pointers. A
    // type without an effect yields null.
    PanelBase* panelFor(int type)
    {
        if (!model.hasEffect(type))
            return nullptr;
        // The type is used directly as an index, so it must lie between 0 and 71.
        auto& p = panels[(size_t) type];
        if (p == nullptr)
            p = std::make_unique<RealPanel>(model, type);
        return p.get();
    }

    SlotPanel& slot(int i) { return *slots[(size_t) i]; }

    // Destruction runs from the bottom up: the slots go before the panels they may still show, and
    // both go before the model and chain they refer to.
    FxChainEffect chain;
    FxModel model{chain};
    std::array<std::unique_ptr<PanelBase>, 72> panels;
    std::array<std::unique_ptr<SlotPanel>, 3> slots;
    int changes = 0;
};

// Searches submenus too. An id that is not in the menu gives false, just like a disabled item.
bool itemEnabled(juce::ComboBox& box, int id)
{
    for (juce::PopupMenu::MenuItemIterator it(*box.getRootMenu(), true); it.next();)
        if (it.getItem().itemID == id)
            return it.getItem().isEnabled;
    return false;
}
} // namespace

TEST(SlotPanel, AnEmptySlotShowsOnlyItsChooserAndItsHint)
{
    SlotRig rig;
    // -1 marks an empty slot. Slots count from 0 here but from 1 in the title, hence "Slot 2".
    rig.model.setSlotType(1, -1);
    auto& s = rig.slot(1);
    s.refresh();
    EXPECT_EQ(s.chooser.getSelectedId(), SlotPanel::emptyItemId);
    EXPECT_EQ(s.chooser.getText(), "- Empty -");
    for (auto* b : {&s.prevButton, &s.bypassButton, &s.presetButton, &s.pasteButton})
        EXPECT_FALSE(b->isVisible());
    for (int w : {300, 699, 1000})
        EXPECT_EQ(s.heightForWidth(w), 96);
    s.setSize(400, 96);
    const auto image = s.createComponentSnapshot(s.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(image.getPixelAt(2, 60), juce::Colour(0xff55555c)) << "the strip of an empty slot";
    EXPECT_EQ(s.getTitle(), "Slot 2, - Empty -");
}

TEST(SlotPanel, ChoosingAPlacedEffectSwapsAndANewOneStartsSwitchedOn)
{
    SlotRig rig;
    // The two flags start out different, so a swap that carried or cleared either of them would
    // show.
    rig.model.setTypeBypassed(gateKind, true);
    rig.model.setTypeBypassed(compressorKind, false);
    rig.slot(0).refresh();
    EXPECT_FALSE(itemEnabled(rig.slot(0).chooser, compressorKind + 2)) << "in another slot: listed disabled";
    EXPECT_TRUE(itemEnabled(rig.slot(0).chooser, gateKind + 2)) << "the slot's own effect stays enabled";

    // The compressor sits in slot 2, so choosing it for slot 0 sends the gate there. The whole
    // swap reports one change, not one per slot.
    rig.slot(0).choose(compressorKind + 2);
    EXPECT_EQ(rig.model.slotType(0), compressorKind);
    EXPECT_EQ(rig.model.slotType(2), gateKind);
    EXPECT_TRUE(rig.model.isTypeBypassed(gateKind)) << "a swap leaves both flags";
    EXPECT_FALSE(rig.model.isTypeBypassed(compressorKind));
    EXPECT_EQ(rig.changes, 1);

    const int chorus = 14;
    // The flag is set beforehand so that the test can see it being cleared when the effect enters
    // the chain.
    rig.model.setTypeBypassed(chorus, true);
    rig.slot(1).choose(chorus + 2);
    EXPECT_EQ(rig.model.slotType(1), chorus);
    EXPECT_FALSE(rig.model.isTypeBypassed(chorus)) << "an effect brought in starts on";
    rig.slot(1).choose(SlotPanel::emptyItemId);
    EXPECT_EQ(rig.model.slotType(1), -1);
}

TEST(SlotPanel, HeaderGeometryFollowsTheWidth)
{
    SlotRig rig;
    auto& s = rig.slot(2);
    struct Case
    {
        int width, bypassWidth, actionsY, panelTop;
    };
    // The widths sit on both sides of two limits. From 560 the bypass button grows from 64 to 72;
    // from 700 the action buttons move up into the first row, which lifts the panel by 28 px, from
    // 68 to 40.
    for (auto c : {Case{559, 64, 38, 68}, {560, 72, 38, 68}, {699, 72, 38, 68}, {700, 72, 8, 40}})
    {
        s.setSize(c.width, 400);
        EXPECT_EQ(s.bypassButton.getWidth(), c.bypassWidth) << c.width;
        EXPECT_EQ(s.resetButton.getY(), c.actionsY) << c.width;
        ASSERT_NE(s.shownPanel(), nullptr);
        EXPECT_EQ(s.shownPanel()->getY(), c.panelTop) << c.width;
        EXPECT_GE(s.chooser.getWidth(), 60);
        EXPECT_LE(s.chooser.getWidth(), 166);
    }
    // At this width the chooser is held at its lower limit of 60.
    s.setSize(200, 400);
    EXPECT_EQ(s.chooser.getWidth(), 60);
}

TEST(SlotPanel, ABypassedOpenSlotIsVeiledAndFoldedItIsNot)
{
    SlotRig rig;
    auto& s = rig.slot(2);
    s.setSize(700, 300);
    rig.model.setTypeBypassed(compressorKind, false);
    s.followModel();
    // The sample point lies in the panel area below the header, and the same point is read before
    // and after the bypass so that the two can be compared.
    const auto open = s.createComponentSnapshot(s.getLocalBounds(), true, 1.0f).getPixelAt(350, 200);
    rig.model.setTypeBypassed(compressorKind, true);
    s.followModel(); // as the chain's editor has it do on every change of the chain
    EXPECT_TRUE(s.bypassButton.getToggleState()) << "a bypass made elsewhere shows";
    const auto veiled = s.createComponentSnapshot(s.getLocalBounds(), true, 1.0f).getPixelAt(350, 200);
    EXPECT_LT(veiled.getBrightness(), open.getBrightness() * 0.6f);

    s.setFolded(true, false);
    // A folded slot keeps just its header. Below 700 the second button row adds the same 28 px as
    // in the open layout, 46 + 28 = 74.
    EXPECT_EQ(s.heightForWidth(700), 46);
    EXPECT_EQ(s.heightForWidth(699), 74);
    EXPECT_EQ(s.foldButton.getButtonText(), "Open");
}

TEST(SlotPanel, PasteFollowsTheClipboardAndResetKeepsTheKey)
{
    SlotRig rig;
    auto& s = rig.slot(2);
    ClipboardShelf shelf;
    // The slot has to sit inside the shelf to share the clipboard that the test changes below.
    shelf.addChildComponent(s);
    auto* comp = rig.model.effectForType(compressorKind);
    ASSERT_NE(comp, nullptr);
    s.copySettings();
    EXPECT_TRUE(s.pasteButton.isEnabled());
    // One value more than the compressor copied makes the contents unfit for it; the button
    // follows at the next tick.
    shelf.clipboard.values.push_back(0.0f); // another layout of the same type
    s.tick();
    EXPECT_FALSE(s.pasteButton.isEnabled());

    const int key = comp->keySourceParamIndex();
    // Both parameters are set before the reset: the first must return to its default, the key must
    // stay at 7.
    comp->setParam(key, 7.0f);
    comp->setParam(0, -40.0f);
    s.resetSettings();
    EXPECT_EQ(comp->getParam(0), comp->paramInfo(0).defaultValue);
    EXPECT_EQ(comp->getParam(key), 7.0f);
    // The shelf is declared after the rig and so is destroyed first; the slot is taken out of it
    // before that.
    shelf.removeChildComponent(&s);
}

TEST(SlotPanel, PresetsStepCyclicallyThroughDefaultAndTheSavedOnes)
{
    TempHome home;
    SlotRig rig;
    auto& s = rig.slot(2);
    auto* comp = rig.model.effectForType(compressorKind);
    ASSERT_NE(comp, nullptr);
    // With nothing saved the cycle has a single stop, so a step ends where it began.
    s.stepPreset(1);
    EXPECT_TRUE(s.presetName.isEmpty()) << "nothing saved: Default";

    // Each preset gets its own threshold, so parameter 0 tells which one was loaded. The cycle is
    // Default, A, B, C and back to Default.
    for (auto [name, threshold] : {std::pair{"A", -10.0f}, {"B", -20.0f}, {"C", -30.0f}})
    {
        comp->setParam(0, threshold);
        ASSERT_EQ(FxPresetFiles::writeFxPreset(UserFolders::editionMusicFolder(), comp->name(),
                                               comp->typeId(), name, FxPresetFiles::capturePreset(*comp), {}),
                  "");
    }
    // Setting the name loads nothing; it just tells stepPreset() where in the cycle to start.
    s.presetName = "C";
    s.stepPreset(1);
    EXPECT_TRUE(s.presetName.isEmpty());
    EXPECT_EQ(comp->getParam(0), comp->paramInfo(0).defaultValue);
    s.presetName = "C";
    s.stepPreset(-1);
    EXPECT_EQ(s.presetName, "B");
    EXPECT_EQ(comp->getParam(0), -20.0f);
    EXPECT_EQ(s.presetButton.getButtonText(), "B");
    // A name that is no longer among the saved ones counts as Default: a step forward gives the
    // first preset, a step back the last.
    s.presetName = "Gone";
    s.stepPreset(1);
    EXPECT_EQ(s.presetName, "A");
    s.presetName = "Gone";
    s.stepPreset(-1);
    EXPECT_EQ(s.presetName, "C");
}

// Guards against the chooser lacking "Search Plugin", so that the search was reached only from the INSERT
// menu.
TEST(SlotPanel, SearchPluginSearchesTheEffectsNotPlacedElsewhereAndPutsThePickInTheSlot)
{
    X11Support::tolerateXErrors(); // the search pop-up
    constexpr int chorusKind = 14; // in no slot of the chain
    SlotRig rig;
    rig.model.setSlotType(0, gateKind);
    rig.model.setSlotType(1, eqKind);
    auto& s = rig.slot(1);
    s.refresh();
    ASSERT_TRUE(itemEnabled(s.chooser, SlotPanel::searchItemId));

    // The search entry is a command, not an effect: the handler opens the pop-up during this call
    // and puts the chooser back on item 7, the EQ.
    s.chooser.setSelectedId(SlotPanel::searchItemId, juce::sendNotificationSync);
    EXPECT_EQ(s.chooser.getSelectedId(), eqKind + 2) << "the chooser stays on the slot's effect";
    EXPECT_EQ(rig.model.slotType(1), eqKind);
    auto* popup = GlassPopup::current();
    ASSERT_NE(popup, nullptr);
    auto* search = dynamic_cast<SearchPanel*>(popup->getContent());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->scope(), 1) << "the built-in effects";
    // Entries carry the chooser's ids. The slot's own effect must be offered, while the gate,
    // placed in slot 0, must not.
    bool ownEffect = false, placedElsewhere = false;
    for (const auto& entry : search->shownEntries())
    {
        ownEffect = ownEffect || entry.id == eqKind + 2;
        placedElsewhere = placedElsewhere || entry.id == gateKind + 2;
    }
    EXPECT_TRUE(ownEffect);
    EXPECT_FALSE(placedElsewhere);

    const auto shown = search->shownEntries();
    int row = 0;
    // Finds the row of item 16, the chorus; a missing entry leaves the row equal to the size,
    // which the next check catches.
    while (row < (int) shown.size() && shown[(size_t) row].id != chorusKind + 2)
        ++row;
    ASSERT_LT(row, (int) shown.size());
    search->list().selectRow(row);
    search->pickSelected();
    // The pick reaches the slot through the message queue, so messages must be pumped until the
    // model shows it.
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.model.slotType(1) == chorusKind; }, 5000));
}

TEST(SlotPanel, TheUndoAndRedoButtonsStepTheHistoryOfTheMixerWindowsUndoController)
{
    SlotRig rig;
    UndoServicesWindow window;
    auto& s = rig.slot(0);
    // The buttons find the undo history through the window that contains the slot, so it must be
    // added before they are clicked.
    window.addChildComponent(s);
    window.moveFader(-12.0);
    s.undoButton.onClick();
    EXPECT_EQ(window.fader(), 0.0);
    s.redoButton.onClick();
    EXPECT_EQ(window.fader(), -12.0);
    window.removeChildComponent(&s);
    // The redo left a step that could be undone, so an unchanged fader shows that the detached
    // slot no longer reaches the history.
    s.undoButton.onClick();
    EXPECT_EQ(window.fader(), -12.0) << "outside a mixer window nothing undoes";
}
