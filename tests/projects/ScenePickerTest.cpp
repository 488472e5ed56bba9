/*
 * Opens the scene picker from a launcher and drives it by mouse, keys and accessibility actions
 * against a list that changes only when the picker calls back. SceneList answers the callbacks and
 * records what was asked; PickerRig owns the launcher and the look, opens the pop-up and takes it
 * down; MousePicker adds an open picker with a mouse on its window. Picks arrive through the
 * message loop, so the tests pump messages before reading them, whereas locks and moves are read
 * directly. Row numbers count the command row, so with it shown the first scene is row 1.
 */
#include <gtest/gtest.h>

#include "app/GlassPopup.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "projects/ScenePicker.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/MessagePump.h"
#include "support/PeerMouse.h"
#include "support/ScreenReaderRunning.h"
#include "support/X11Support.h"

#include <algorithm>
#include <cmath>

namespace
{
/** A launcher's list of entries that the picker changes only through its callbacks, like the scene
    selector: a command row first, then scenes. */
struct SceneList
{
    struct Entry
    {
        juce::String name;
        int id;
        bool locked = false;
    };
    std::vector<Entry> entries;
    int currentId = 0;
    bool withCommandRow = true;
    std::vector<int> picks;
    juce::StringArray deleted, renamed;

    // Builds the rows afresh from entries at each call, which is how the picker sees a move or a
    // lock once it reads them again. The command row has id 9001, is neither current nor editable,
    // and pushes the scenes one row down: entries[0] becomes row 1.
    std::vector<ScenePicker::Row> rows() const
    {
        std::vector<ScenePicker::Row> out;
        if (withCommandRow)
            out.push_back({"Import from other scene", 9001, false, false, false, false});
        for (const auto& e : entries)
            out.push_back({e.name, e.id, e.id == currentId, !e.locked, true, e.locked});
        return out;
    }

    juce::StringArray names() const
    {
        juce::StringArray n;
        for (const auto& e : entries)
            n.add(e.name);
        return n;
    }

    // The lambdas hold this, so the list must stay at its address while a picker can still call
    // them. Passing false leaves onLock empty, which the picker treats as having no lock key.
    ScenePicker::Callbacks callbacks(bool lockable = true)
    {
        ScenePicker::Callbacks c;
        c.rows = [this] { return rows(); };
        c.onPick = [this](int id)
        {
            picks.push_back(id);
            // The command's id must not become the current one, or no scene row would carry the
            // tick at the next read.
            if (id != 9001)
                currentId = id;
        };
        // Only the name is noted and the entry stays, so a picker opened afterwards still shows
        // the scene.
        c.onDelete = [this](const juce::String& name) { deleted.add(name); };
        c.onRename = [this](const juce::String& name) { renamed.add(name); };
        c.onMove = [this](int fromId, int toId)
        {
            const auto at = [this](int id)
            {
                return (
                    int) (std::find_if(entries.begin(), entries.end(), [id](auto& e) { return e.id == id; }) -
                          entries.begin());
            };
            // Both places are looked up before the erase, so the scene ends at the index its
            // target had. Moving Intro (0) to Chorus (2) in Intro, Verse, Chorus leaves Verse,
            // Chorus after the erase, and the insert at 2 gives Verse, Chorus, Intro. Both ids
            // must be in entries, as a missing one would give entries.size().
            const int from = at(fromId), to = at(toId);
            auto entry = entries[(size_t) from];
            entries.erase(entries.begin() + from);
            entries.insert(entries.begin() + to, entry);
        };
        if (lockable)
            c.onLock = [this](const juce::String& name)
            {
                for (auto& e : entries)
                    if (e.name == name)
                    {
                        e.locked = !e.locked;
                        // Names can repeat and the callback carries nothing but a name, so the
                        // first match alone is toggled.
                        break;
                    }
            };
        return c;
    }
};

/** A launcher on the desktop, the picker opened from it, and the list's own component. */
struct PickerRig
{
    PickerRig(int launcherWidth = 160, juce::Point<int> at = {300, 200})
    {
        // The framework's temporary windows set properties that this display server answers with errors.
        X11Support::tolerateXErrors();
        // Components without a look of their own use the default one, so it is set before anything
        // is shown.
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
        launcher.setBounds(at.x, at.y, launcherWidth, 24);
        launcher.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        launcher.setVisible(true);
    }
    // Closing finishes through the message loop, so the pop-up is waited for before the launcher
    // leaves the desktop. The default look is reset here while lookAndFeel is still alive, since
    // members are destroyed after this body.
    ~PickerRig()
    {
        if (auto* popup = GlassPopup::current())
            GlassPopup::close(*popup);
        pumpMessagesUntil([] { return GlassPopup::current() == nullptr; }, 2000);
        launcher.removeFromDesktop();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    /** Opens the picker and waits for its opening step (focus and the current row). */
    ScenePicker::Panel& open(ScenePicker::Callbacks callbacks)
    {
        ScenePicker::show(launcher, std::move(callbacks));
        EXPECT_NE(GlassPopup::current(), nullptr);
        auto& p = *panel();
        // Messages run in the order they were posted, so once this flag's message has run, those
        // that show posted before it have run too. The flag is cleared first because one rig may
        // open several pickers.
        opened = false;
        juce::MessageManager::callAsync([this] { opened = true; });
        pumpMessagesUntil([this] { return opened; }, 5000);
        return p;
    }

    // Gives null when no pop-up is open or its content is of another type; panel passes that null
    // on.
    static ScenePicker::Holder* holder()
    {
        auto* popup = GlassPopup::current();
        return popup != nullptr ? dynamic_cast<ScenePicker::Holder*>(popup->getContent()) : nullptr;
    }
    static ScenePicker::Panel* panel()
    {
        auto* h = holder();
        return h != nullptr ? &h->getPanel() : nullptr;
    }
    /** Whether the pop-up is still there once a close that was asked for has gone through. */
    static bool isOpen()
    {
        // The wait ends as soon as the pop-up is gone or no longer modal, so one still on screen
        // while it closes counts as closed. A picker that stays open uses up the whole 2000 ms
        // before true comes back.
        pumpMessagesUntil(
            [] { return GlassPopup::current() == nullptr || !GlassPopup::current()->isCurrentlyModal(); },
            2000);
        return GlassPopup::current() != nullptr && GlassPopup::current()->isCurrentlyModal();
    }

    /** The middle of a row's part, in panel coordinates. */
    static juce::Point<float> at(ScenePicker::Panel& p, int row, float x)
    {
        // Rows are 30 high under a margin of 6, so row 0 has its middle at 21 and row 3 at 111. A
        // negative x counts from the right edge: -16 in a panel 200 wide is 184.
        return {x < 0 ? (float) p.getWidth() + x : x, (float) (21 + 30 * row)};
    }

    static bool press(ScenePicker::Panel& p, int key, juce::ModifierKeys mods = {})
    {
        // Calls the panel directly, without window or keyboard focus, and returns whether the
        // panel used the key.
        return p.keyPressed(juce::KeyPress(key, mods, 0));
    }

    TessaroLookAndFeel lookAndFeel;
    juce::Component launcher;
    bool opened = false;
};

SceneList threeScenes()
{
    SceneList list;
    list.entries = {{"Intro", 1}, {"Verse", 2}, {"Chorus", 3}};
    // Verse is current: row 2 with the command row, row 1 without it.
    list.currentId = 2;
    return list;
}

/** The three scenes open in the picker, with a mouse on its window. */
struct MousePicker : PickerRig
{
    // Tests take this apart with a structured binding. That does not work on MousePicker itself,
    // whose data members are split between it and its base.
    struct Parts
    {
        SceneList& list;
        ScenePicker::Panel& panel;
        PeerMouse& mouse;
        juce::ModifierKeys down;
    };
    Parts& parts() { return handles; }

    // Members are initialised in this order, and it matters: open needs the list's callbacks, the
    // mouse needs the pop-up that open created, and handles refers to all three.
    SceneList list = threeScenes();
    ScenePicker::Panel& panel = open(list.callbacks());
    PeerMouse mouse{*GlassPopup::current()};
    Parts handles{list, panel, mouse, juce::ModifierKeys::leftButtonModifier};
};
} // namespace

TEST(ScenePicker, OpensSizedToItsRowsWithTheCurrentRowSelected)
{
    {
        PickerRig rig;
        SceneList empty;
        empty.withCommandRow = false;
        auto& panel = rig.open(empty.callbacks());
        // The launcher's 160 is below the minimum, so the minimum sets the width. With no rows,
        // the height is just the two margins, 0 * 30 + 12.
        EXPECT_EQ(PickerRig::holder()->getWidth(), 208) << "200 wide at least, + 8";
        EXPECT_EQ(PickerRig::holder()->getHeight(), 12);
        EXPECT_EQ(panel.getSelectedRow(), -1);
        EXPECT_TRUE(PickerRig::press(panel, juce::KeyPress::downKey)) << "used without effect";
        EXPECT_EQ(panel.getSelectedRow(), -1);
    }
    {
        PickerRig rig(260);
        auto list = threeScenes();
        list.withCommandRow = false;
        auto& panel = rig.open(list.callbacks());
        EXPECT_EQ(PickerRig::holder()->getWidth(), 268) << "a wider launcher gives its width";
        EXPECT_EQ(PickerRig::holder()->getHeight(), 3 * 30 + 12);
        EXPECT_EQ(panel.getSelectedRow(), 1) << "Verse is current";
        EXPECT_EQ(panel.firstSceneRow(), 0);
    }
    {
        // A long name widens the list: its width plus room for the cross, tick, padlock, pencil and grip.
        PickerRig rig;
        auto list = threeScenes();
        auto& panel = rig.open(list.callbacks());
        // The command row has the longest text of the four rows, so it decides the width. The
        // measured width is rounded up to whole pixels.
        const int nameWidth = (int) std::ceil(
            TessaroLookAndFeel::uiFont("Semibold", 14.0f).getStringWidthFloat("Import from other scene"));
        EXPECT_EQ(PickerRig::holder()->getWidth(), nameWidth + 164 + 8);
        EXPECT_EQ(panel.firstSceneRow(), 1);
    }
    {
        // A launcher with little room above and below still gets 120 pixels of list.
        const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        // The launcher is 24 high, so starting 12 above the centre leaves equal room on both
        // sides. In a work area from 0 to 1080 it spans 528 to 552, leaving 528 either way, or 508
        // once the 20 is taken off.
        PickerRig rig(160, {300, area.getCentreY() - 12});
        SceneList many;
        for (int i = 1; i <= 60; ++i)
            many.entries.push_back({"Scene " + juce::String(i), i});
        many.currentId = 60;
        auto& panel = rig.open(many.callbacks());
        const int room = juce::jmax(area.getBottom() - rig.launcher.getScreenBounds().getBottom(),
                                    rig.launcher.getScreenY() - area.getY()) -
                         20;
        // All 61 rows, command row included, would need 61 * 30 + 12 = 1842. The list takes the
        // room there is up to that height, and room below 120 is raised to 120.
        EXPECT_EQ(PickerRig::holder()->getHeight(), juce::jmin(juce::jmax(room, 120), 61 * 30 + 12));
        const auto& viewport = PickerRig::holder()->getViewport();
        // Row 60 ends at 6 + 30 * 61 = 1836 in panel coordinates, so the visible part has to reach
        // at least that far.
        EXPECT_GE(viewport.getViewPositionY() + viewport.getViewHeight(), 6 + 30 * 61)
            << "the current (last) row was scrolled into view";
        EXPECT_EQ(panel.getSelectedRow(), 60);
    }
}

TEST(ScenePicker, MouseHoverSelectsPicksKeepItOpenForScenesAndCloseItForCommands)
{
    PickerRig rig;
    auto list = threeScenes();
    auto& panel = rig.open(list.callbacks());
    PeerMouse mouse(*GlassPopup::current());

    mouse.move(panel, PickerRig::at(panel, 3, 100));
    EXPECT_EQ(panel.getSelectedRow(), 3);
    EXPECT_EQ(panel.getHoverPart(), ScenePicker::Panel::label);

    mouse.click(panel, PickerRig::at(panel, 3, 100), juce::ModifierKeys::leftButtonModifier);
    // The rows are checked before messages are pumped, because the tick must not wait for onPick.
    EXPECT_TRUE(panel.getRows()[3].current) << "the tick moves at once";
    EXPECT_FALSE(panel.getRows()[2].current);
    ASSERT_TRUE(pumpMessagesUntil([&] { return !list.picks.empty(); }, 5000));
    EXPECT_EQ(list.picks, std::vector<int>({3}));
    EXPECT_TRUE(PickerRig::isOpen()) << "one scene after another";

    // A press that moves before the release is no click.
    mouse.press(panel, PickerRig::at(panel, 1, 100), juce::ModifierKeys::leftButtonModifier);
    mouse.drag(panel, PickerRig::at(panel, 1, 110), juce::ModifierKeys::leftButtonModifier);
    mouse.release(panel, PickerRig::at(panel, 1, 110));
    // A pick is posted, not made during the release, so time must pass before its absence means
    // anything.
    pumpMessages(50);
    EXPECT_EQ(list.picks.size(), 1u);

    mouse.click(panel, PickerRig::at(panel, 0, 100), juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE(PickerRig::isOpen()) << "the command row closes the picker";
    EXPECT_EQ(list.picks, std::vector<int>({3, 9001}));
}

TEST(ScenePicker, GripDragMovesAmongTheScenesOnlyAndAStillPressMovesNothing)
{
    MousePicker rig;
    auto& [list, panel, mouse, down] = rig.parts();

    // A press and release on the grip without moving.
    mouse.click(panel, PickerRig::at(panel, 1, -16), down);
    EXPECT_EQ(list.names(), juce::StringArray({"Intro", "Verse", "Chorus"}));

    // Intro dragged below Chorus (boundary 4).
    mouse.press(panel, PickerRig::at(panel, 1, -16), down);
    // Boundary n lies at 6 + 30 * n, the top edge of row n. Here y is 124, two pixels short of
    // boundary 4, so the nearest boundary is the one after the last row.
    mouse.drag(panel, {(float) panel.getWidth() - 16, 6.0f + 30 * 4 - 2}, down);
    EXPECT_EQ(panel.getDropIndex(), 4);
    mouse.release(panel, {(float) panel.getWidth() - 16, 6.0f + 30 * 4 - 2});
    EXPECT_EQ(list.names(), juce::StringArray({"Verse", "Chorus", "Intro"}));
    EXPECT_EQ(panel.getRows()[3].name, "Intro") << "the rows were read again";
    EXPECT_EQ(panel.getSelectedRow(), 3);

    // Dragged to the very top, the drop stops at the first scene, under the command row.
    mouse.press(panel, PickerRig::at(panel, 2, -16), down);
    // At y = 2 the nearest boundary is 0, above the command row, so the drop is held at 1. Chorus,
    // in row 2 since the first move, goes to the front.
    mouse.drag(panel, {(float) panel.getWidth() - 16, 2.0f}, down);
    EXPECT_EQ(panel.getDropIndex(), 1);
    mouse.release(panel, {(float) panel.getWidth() - 16, 2.0f});
    EXPECT_EQ(list.names(), juce::StringArray({"Chorus", "Verse", "Intro"}));

    // Dropped on the boundary just below itself: no change.
    mouse.press(panel, PickerRig::at(panel, 2, -16), down);
    // y is 97, next to boundary 3, which is the lower edge of row 2 where Verse now is, so the
    // drop leaves the order alone.
    mouse.drag(panel, {(float) panel.getWidth() - 16, 6.0f + 30 * 3 + 1}, down);
    mouse.release(panel, {(float) panel.getWidth() - 16, 6.0f + 30 * 3 + 1});
    EXPECT_EQ(list.names(), juce::StringArray({"Chorus", "Verse", "Intro"}));
}

TEST(ScenePicker, CrossPencilAndPadlockActOnTheirRow)
{
    MousePicker rig;
    auto& [list, panel, mouse, down] = rig.parts();

    // The padlock locks; a locked row offers neither pencil nor cross (its press picks).
    mouse.click(panel, PickerRig::at(panel, 1, -40), down);
    EXPECT_TRUE(list.entries[0].locked);
    EXPECT_FALSE(panel.getRows()[1].editable);
    // This is where an editable row has its cross. On the locked row the press counts as one on
    // the label, so Intro is picked and nothing is deleted.
    mouse.click(panel, PickerRig::at(panel, 1, 17), down);
    EXPECT_TRUE(list.deleted.isEmpty());
    ASSERT_TRUE(pumpMessagesUntil([&] { return !list.picks.empty(); }, 5000));
    EXPECT_EQ(list.picks.back(), 1);
    // The padlock has to keep working on a locked row, or a lock could not be undone here.
    mouse.click(panel, PickerRig::at(panel, 1, -40), down);
    EXPECT_FALSE(list.entries[0].locked);

    mouse.click(panel, PickerRig::at(panel, 2, -65), down);
    EXPECT_EQ(list.renamed, juce::StringArray({"Verse"}));
    EXPECT_FALSE(PickerRig::isOpen()) << "the picker closes before a rename";

    auto& again = rig.open(list.callbacks());
    // Each opening creates a new window, and the first mouse belongs to the one that has closed.
    PeerMouse mouse2(*GlassPopup::current());
    mouse2.click(again, PickerRig::at(again, 3, 17), down);
    EXPECT_EQ(list.deleted, juce::StringArray({"Chorus"}));
    EXPECT_FALSE(PickerRig::isOpen());
}

TEST(ScenePicker, KeysChooseMoveLockRenameAndDeleteAndSayWhatHappened)
{
    ScreenReaderRunning reader;
    PickerRig rig;
    reader.listensTo(rig.launcher);
    auto list = threeScenes();
    // Gives two rows the same name with different ids, 2 and 4, so that name and id cannot be
    // mixed up unnoticed.
    list.entries.push_back({"Verse", 4});
    auto& panel = rig.open(list.callbacks());
    using K = juce::KeyPress;
    const auto alt = juce::ModifierKeys::altModifier;

    EXPECT_TRUE(PickerRig::press(panel, K::homeKey));
    EXPECT_EQ(panel.getSelectedRow(), 0);
    EXPECT_TRUE(PickerRig::press(panel, K::upKey)) << "wraps to the last row";
    EXPECT_EQ(panel.getSelectedRow(), 4);
    EXPECT_TRUE(PickerRig::press(panel, K::downKey));
    EXPECT_EQ(panel.getSelectedRow(), 0);

    // Alt+Up on the first scene under the command row.
    EXPECT_TRUE(PickerRig::press(panel, K::downKey));
    // The key counts as used even though nothing can move, and the reader is told why.
    EXPECT_TRUE(PickerRig::press(panel, K::upKey, alt));
    EXPECT_TRUE(reader.heard("Already first"));
    EXPECT_EQ(list.names(), juce::StringArray({"Intro", "Verse", "Chorus", "Verse"}));

    // Alt+Down moves; of two rows of one name the first is selected and announced.
    EXPECT_TRUE(PickerRig::press(panel, K::endKey));
    EXPECT_TRUE(PickerRig::press(panel, K::downKey, alt));
    EXPECT_TRUE(reader.heard("Already last"));
    EXPECT_TRUE(PickerRig::press(panel, K::upKey));
    EXPECT_TRUE(PickerRig::press(panel, K::upKey, alt)) << "Chorus up";
    EXPECT_EQ(list.names(), juce::StringArray({"Intro", "Chorus", "Verse", "Verse"}));
    EXPECT_TRUE(reader.heard("Chorus moved to position 2 of 4"));
    // The selection follows the moved scene. The spoken position counts scenes from 1 and the
    // command row takes row 0, so position 2 is row 2.
    EXPECT_EQ(panel.getSelectedRow(), 2);

    // L locks the selected scene; with Ctrl it is not the picker's key.
    EXPECT_FALSE(PickerRig::press(panel, 'L', juce::ModifierKeys::ctrlModifier));
    EXPECT_FALSE(list.entries[1].locked);
    EXPECT_TRUE(PickerRig::press(panel, 'L'));
    EXPECT_TRUE(list.entries[1].locked);
    EXPECT_TRUE(reader.heard("Chorus locked"));
    EXPECT_TRUE(PickerRig::press(panel, K::deleteKey)) << "used, but a locked scene is not deleted";
    EXPECT_TRUE(list.deleted.isEmpty());
    EXPECT_TRUE(PickerRig::press(panel, 'L'));
    EXPECT_TRUE(reader.heard("Chorus unlocked"));
    EXPECT_FALSE(PickerRig::press(panel, 'Q'));

    // Return picks; F2 with Shift renames and closes.
    EXPECT_TRUE(PickerRig::press(panel, K::returnKey));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !list.picks.empty(); }, 5000));
    EXPECT_EQ(list.picks, std::vector<int>({3}));
    EXPECT_TRUE(PickerRig::press(panel, K::F2Key, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(list.renamed, juce::StringArray({"Chorus"}));
    EXPECT_FALSE(PickerRig::isOpen());

    auto& again = rig.open(list.callbacks());
    // The pick above made Chorus current, so the new picker opens with it selected, and Backspace
    // deletes as Delete does.
    EXPECT_TRUE(PickerRig::press(again, K::backspaceKey));
    EXPECT_EQ(list.deleted, juce::StringArray({"Chorus"})) << "the current row";
    EXPECT_FALSE(PickerRig::isOpen());

    // Without a lock callback L is not used at all.
    auto& plain = rig.open(list.callbacks(false));
    // Returning false leaves the key to other handlers.
    EXPECT_FALSE(PickerRig::press(plain, 'L'));
    EXPECT_TRUE(PickerRig::press(plain, K::escapeKey));
    EXPECT_FALSE(PickerRig::isOpen());
}

TEST(ScenePicker, RenderedListShowsTickPadlocksPencilCrossAndGrips)
{
    PickerRig rig(220);
    auto list = threeScenes();
    list.entries[2].locked = true;
    auto& panel = rig.open(list.callbacks());
    PeerMouse mouse(*GlassPopup::current());
    // Hovering Verse, which is also the current scene, puts the highlight, tick, pencil and cross
    // together on one row.
    mouse.move(panel, PickerRig::at(panel, 2, 110));

    auto image = juce::Image(juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    {
        juce::Graphics g(image);
        g.fillAll(Theme::bodyBg);
        panel.paintEntireComponent(g, true);
    }
    saveArtefact(image, "ScenePicker");
    // Three times as large, for the small icons.
    auto large = juce::Image(juce::Image::ARGB, panel.getWidth() * 3, panel.getHeight() * 3, true);
    {
        juce::Graphics g(large);
        g.fillAll(Theme::bodyBg);
        // Scaling the drawing, not the finished image, has the icons drawn in full detail at the
        // larger size.
        g.addTransform(juce::AffineTransform::scale(3.0f));
        panel.paintEntireComponent(g, true);
    }
    saveArtefact(large, "ScenePicker-3x");

    const int w = panel.getWidth();
    // The strips measured below surround the points the mouse tests click: w - 52 to w - 28 the
    // padlock at -40, w - 78 to w - 52 the pencil at -65, 4 to 30 the cross at 17, and w - 28 to w
    // - 4 the grip at -16.
    const auto rowArea = [](int row, int x, int width)
    { return juce::Rectangle<int>(x, 6 + 30 * row, width, 30); };
    const auto amber = juce::Colour(0xFFE0C040);
    EXPECT_GT(countPixelsNear(image, rowArea(3, w - 52, 24), amber, 40), 10) << "Chorus is locked";
    EXPECT_EQ(countPixelsNear(image, rowArea(1, w - 52, 24), amber, 40), 0)
        << "Intro is neither locked nor selected";
    const auto highlight = rig.lookAndFeel.findColour(juce::PopupMenu::highlightedBackgroundColourId);
    // Text and icons cover part of the highlight, so half of the area is enough: for a panel 220
    // wide, more than 30 * 210 / 2 = 3150 pixels.
    EXPECT_GT(countPixelsNear(image, rowArea(2, 5, w - 10), highlight, 4), 30 * (w - 10) / 2)
        << "the selected row is highlighted";
    EXPECT_LT(countPixelsNear(image, rowArea(1, 5, w - 40), highlight, 4), 20)
        << "a stray text pixel at most";
    const auto text = rig.lookAndFeel.findColour(juce::PopupMenu::highlightedTextColourId);
    EXPECT_GT(countPixelsNear(image, rowArea(2, 32, 12), text, 60), 3) << "the tick of the current row";
    EXPECT_GT(countPixelsNear(image, rowArea(2, w - 78, 26), Theme::textDim, 40), 3) << "pencil";
    EXPECT_GT(countPixelsNear(image, rowArea(2, 4, 26), Theme::textDim, 40), 3) << "cross";
    EXPECT_EQ(countPixelsNear(image, rowArea(1, 4, 26), Theme::textDim, 40), 0)
        << "no cross off the selection";
    EXPECT_GT(
        countPixelsNear(image, rowArea(1, w - 28, 24), Theme::textDim.withAlpha(0.6f).withAlpha(1.0f), 90), 3)
        << "every scene row has a grip";
    EXPECT_EQ(countPixelsNear(image, rowArea(0, w - 28, 24), Theme::textDim, 60), 0)
        << "the command row has none";
}

TEST(ScenePicker, EachRowHasAScreenReaderStandInThatSaysWhatItsKeysDo)
{
    PickerRig rig;
    auto list = threeScenes();
    list.entries[2].locked = true;
    auto& panel = rig.open(list.callbacks());
    // There is one child for each row, the command row included, in row order, so a child's index
    // is its row number.
    ASSERT_EQ(panel.getNumChildComponents(), 4);
    const auto description = [&](int row) { return panel.getChildComponent(row)->getDescription(); };
    EXPECT_EQ(panel.getChildComponent(0)->getTitle(), "Import from other scene");
    EXPECT_EQ(description(0), "");
    EXPECT_EQ(description(1),
              "Scene. Alt and Up or Down moves it. L locks or unlocks it. F2 renames, Delete deletes.");
    EXPECT_EQ(description(3), "Scene. Alt and Up or Down moves it. Locked. L locks or unlocks it.");
    EXPECT_EQ(panel.getChildComponent(2)->getBounds(), juce::Rectangle<int>(4, 66, panel.getWidth() - 8, 30));
    // Both start as true, so a false self can only come from the call.
    bool self = true, children = true;
    panel.getChildComponent(2)->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self) << "clicks reach the list";

    // A press of a stand-in picks its row.
    auto* handler = panel.getChildComponent(3)->getAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->getCurrentState().isSelectable());
    ASSERT_NE(handler->getActions().invoke(juce::AccessibilityActionType::press), false);
    ASSERT_TRUE(pumpMessagesUntil([&] { return !list.picks.empty(); }, 5000));
    // Chorus is locked, yet it is picked: a lock keeps a scene from being renamed or deleted, not
    // from being chosen.
    EXPECT_EQ(list.picks, std::vector<int>({3}));
    ASSERT_TRUE(pumpMessagesUntil([&] { return panel.getRows()[3].current; }, 5000));
    EXPECT_TRUE(panel.getChildComponent(3)->getAccessibilityHandler()->getCurrentState().isSelected());
}
