#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "strip/ChannelStrip.h"
#include "strip/StripGestureState.h"
#include "support/ChannelRecord.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/ScreenReaderRunning.h"
#include "support/StripLayoutGuard.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace
{
using Mods = juce::ModifierKeys;
const Mods left(Mods::leftButtonModifier);
const Mods shiftLeft(Mods::leftButtonModifier | Mods::shiftModifier);
const Mods ctrlLeft(Mods::leftButtonModifier | Mods::ctrlModifier);
const Mods altLeft(Mods::leftButtonModifier | Mods::altModifier);
const Mods rightButton(Mods::rightButtonModifier);

/** A row of audio strips side by side in one container, 100 px each, as the mixer lays them out. */
struct StripRow
{
    MixerStrips& mixer;
    explicit StripRow(MixerStrips& model, int count = 6) : mixer(model)
    {
        container.setBounds(0, 0, 100 * count, 800);
        for (int i = 0; i < count; ++i)
        {
            strips.push_back(std::make_unique<ChannelStrip>(mixer, ChannelType::audio, i + 1));
            strips.back()->setBounds(100 * i, 0, 100, 800);
            container.addAndMakeVisible(*strips.back());
        }
        mixer.model().deselectAll();
        mixer.selectionAnchor() = nullptr;
    }
    ~StripRow()
    {
        mixer.model().deselectAll();
        mixer.selectionAnchor() = nullptr;
        mixer.onStripDragStart = nullptr;
        mixer.onStripDragMove = nullptr;
        mixer.onStripDrop = nullptr;
    }

    ChannelStrip& operator[](int i) { return *strips[(size_t) i]; }

    /** A press and release at a point of strip i, with no movement. */
    void click(int i, juce::Point<int> at, Mods mods = left)
    {
        auto& s = (*this)[i];
        s.mouseDown(mouseEventOn(s, at.toFloat(), mods, 1, at.toFloat()));
        s.mouseUp(mouseEventOn(s, at.toFloat(), mods.withoutMouseButtons(), 1, at.toFloat()));
    }

    /** The numbers of the selected strips, left to right. */
    std::vector<int> selection()
    {
        std::vector<int> numbers;
        for (auto& s : strips)
            if (s->isSelected())
                numbers.push_back(s->getNumber());
        return numbers;
    }

    /** A painted point outside the name row and every control: the Pan section's title band. */
    juce::Point<int> painted(int i) { return (*this)[i].sectionRect(7).getTopLeft().translated(3, 3); }
    juce::Point<int> name(int i) { return (*this)[i].nameRowArea().getCentre(); }

    StripLayoutGuard layout{mixer};
    juce::Component container;
    std::vector<std::unique_ptr<ChannelStrip>> strips;
};

using Numbers = std::vector<int>;
} // namespace

TEST(StripGestures, ClicksSelectExtendAndToggleTheSelection)
{
    MixerStrips mixer;
    StripRow row{mixer};
    ASSERT_FALSE(row[0].sectionRect(7).isEmpty());

    row.click(1, row.painted(1));
    EXPECT_EQ(row.selection(), Numbers({2}));
    EXPECT_EQ(mixer.selectionAnchor().getComponent(), &row[1]);

    // A painted part of the only selected strip keeps it selected; its name lets it go on release.
    row.click(1, row.painted(1));
    EXPECT_EQ(row.selection(), Numbers({2}));
    row.click(1, row.name(1));
    EXPECT_EQ(row.selection(), Numbers());
    EXPECT_EQ(mixer.selectionAnchor().getComponent(), nullptr);

    // Shift+click four strips to the right of the anchor: the span, both ends included.
    row.click(0, row.painted(0));
    row.click(4, row.painted(4), shiftLeft);
    EXPECT_EQ(row.selection(), Numbers({1, 2, 3, 4, 5}));
    EXPECT_EQ(mixer.selectionAnchor().getComponent(), &row[0]) << "the anchor stays";

    // A plain click on one strip of several changes nothing.
    row.click(2, row.name(2));
    EXPECT_EQ(row.selection(), Numbers({1, 2, 3, 4, 5}));

    // Control+click on the anchor among the selected: it goes, the last selected becomes the anchor.
    mixer.model().deselectAll();
    row.click(3, row.painted(3));
    row.click(1, row.painted(1), ctrlLeft);
    row.click(5, row.painted(5), ctrlLeft);
    EXPECT_EQ(row.selection(), Numbers({2, 4, 6}));
    mixer.selectionAnchor() = &row[3];
    row.click(3, row.painted(3), ctrlLeft);
    EXPECT_EQ(row.selection(), Numbers({2, 6}));
    EXPECT_EQ(mixer.selectionAnchor().getComponent(), &row[5]);

    // Shift+click without a selected anchor selects only the clicked strip.
    mixer.model().deselectAll();
    mixer.selectionAnchor() = nullptr;
    row.click(3, row.painted(3), shiftLeft);
    EXPECT_EQ(row.selection(), Numbers({4}));
}

// Guards against the selected strips taken for the selection: with a channel held without a strip selected
// too, the strip is one of several selected, and a plain click on it changes nothing.
TEST(StripGestures, ANameClickKeepsTheStripWhileAChannelWithoutAStripIsSelectedToo)
{
    MixerStrips mixer;
    StripRow row{mixer};
    ASSERT_TRUE(mixer.model().setChannelRecord(channelRecord((int) ChannelType::audio, 9, "Held")));
    row.click(1, row.painted(1));
    mixer.model().setSelected((int) ChannelType::audio, 9, true);

    row.click(1, row.name(1));
    EXPECT_EQ(row.selection(), Numbers({2}));
    EXPECT_TRUE(mixer.model().isSelected((int) ChannelType::audio, 9));

    // Alone in the selection again, a click on its name lets it go.
    mixer.model().setSelected((int) ChannelType::audio, 9, false);
    row.click(1, row.name(1));
    EXPECT_EQ(row.selection(), Numbers());
}

// Guards against a Shift range over the strips alone: a channel held without a strip between its ends was
// left out, and a range could not start from one.
TEST(StripGestures, AShiftRangeTakesAndStartsFromAChannelHeldWithoutAStrip)
{
    constexpr int audio = (int) ChannelType::audio;
    MixerStrips mixer;
    StripRow row{mixer};
    auto& model = mixer.model();
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 9, "Held")));
    ASSERT_TRUE(model.moveChannel({audio, 9}, 2)) << "between Audio 2 and Audio 3";
    using Keys = std::vector<MixerModel::ChannelKey>;
    const auto selection = [&model]
    {
        auto keys = model.selectedChannels();
        std::sort(keys.begin(), keys.end());
        return keys;
    };

    row.click(0, row.painted(0));
    row.click(3, row.painted(3), shiftLeft);
    EXPECT_EQ(selection(), (Keys{{audio, 1}, {audio, 2}, {audio, 3}, {audio, 4}, {audio, 9}}));
    EXPECT_EQ(mixer.selectionAnchor().getComponent(), &row[0]) << "the anchor stays";

    // From the held channel, as it is left the anchor when its strip goes and the model keeps it:
    // rightwards, then back leftwards past it.
    model.deselectAll();
    model.setSelected(audio, 9, true);
    model.setSelectionAnchor(MixerModel::ChannelKey{audio, 9});
    row.click(4, row.painted(4), shiftLeft);
    EXPECT_EQ(selection(), (Keys{{audio, 3}, {audio, 4}, {audio, 5}, {audio, 9}}));
    row.click(0, row.painted(0), shiftLeft);
    EXPECT_EQ(selection(), (Keys{{audio, 1}, {audio, 2}, {audio, 9}}));
    EXPECT_EQ(model.selectionAnchor(), (std::optional<MixerModel::ChannelKey>{{audio, 9}}));
    EXPECT_EQ(mixer.selectionAnchor().getComponent(), nullptr) << "held without a strip";
}

// Guards against an anchor that was the strip it was chosen on: once a new strip took the channel over (as
// when a scene fades the old one out), a Shift+click selected the clicked strip alone.
TEST(StripGestures, TheAnchorOutlivesTheStripItWasChosenOn)
{
    constexpr int audio = (int) ChannelType::audio;
    MixerStrips mixer;
    StripRow row{mixer};
    row.click(2, row.painted(2));
    auto follower = std::make_unique<ChannelStrip>(mixer, ChannelType::audio, 3);
    follower->setBounds(row[2].getBounds());
    row.container.addAndMakeVisible(*follower);
    row.strips[2] = std::move(follower);
    ASSERT_TRUE(mixer.model().isSelected(audio, 3));
    EXPECT_EQ(mixer.selectionAnchor().getComponent(), &row[2]) << "the channel's strip now";

    row.click(5, row.painted(5), shiftLeft);
    EXPECT_EQ(row.selection(), Numbers({3, 4, 5, 6}));
}

TEST(StripGestures, AHorizontalSweepSelectsTheStripsItTouches)
{
    MixerStrips mixer;
    StripRow row{mixer};
    auto& s = row[1];
    const auto p = row.painted(1);
    s.mouseDown(mouseEventOn(s, p.toFloat(), left, 1, p.toFloat()));
    EXPECT_EQ(row.selection(), Numbers({2}));

    s.mouseDrag(mouseEventOn(s, p.translated(4, 0).toFloat(), left, 1, p.toFloat()));
    EXPECT_EQ(mixer.sweepOrigin().getComponent(), nullptr) << "4 px is no sweep";
    s.mouseDrag(mouseEventOn(s, p.translated(5, 0).toFloat(), left, 1, p.toFloat()));
    EXPECT_EQ(mixer.sweepOrigin().getComponent(), &s) << "5 px is";

    s.mouseDrag(mouseEventOn(s, p.translated(210, 0).toFloat(), left, 1, p.toFloat()));
    EXPECT_EQ(row.selection(), Numbers({2, 3, 4}));
    EXPECT_EQ(mixer.selectionAnchor().getComponent(), &s);
    // Back across the start point: only the strips on the other side.
    s.mouseDrag(mouseEventOn(s, p.translated(-60, 0).toFloat(), left, 1, p.toFloat()));
    EXPECT_EQ(row.selection(), Numbers({1, 2}));
    s.mouseUp(mouseEventOn(s, p.translated(-60, 0).toFloat(), {}, 1, p.toFloat()));
    EXPECT_EQ(mixer.sweepOrigin().getComponent(), nullptr);
    EXPECT_EQ(row.selection(), Numbers({1, 2}));
}

TEST(StripGestures, RangesAndLassoSpansFollowPositionsVisibilityAndEdges)
{
    MixerStrips mixer;
    StripRow row{mixer};
    ChannelStrip::selectRange(&row[2], &row[2]);
    EXPECT_EQ(row.selection(), Numbers({3}));

    // A hidden strip inside the range stays out; hidden ends are taken.
    mixer.model().deselectAll();
    row[2].setVisible(false);
    row[4].setVisible(false);
    ChannelStrip::selectRange(&row[4], &row[0]);
    EXPECT_EQ(row.selection(), Numbers({1, 2, 4, 5}));
    row[2].setVisible(true);
    row[4].setVisible(true);

    // Strips at the same x keep their child order: the range from the first to the third of three
    // stacked strips takes the one between them too.
    mixer.model().deselectAll();
    for (int i : {3, 4, 5})
        row[i].setTopLeftPosition(300, 0);
    ChannelStrip::selectRange(&row[3], &row[5]);
    EXPECT_EQ(row.selection(), Numbers({4, 5, 6}));
    mixer.model().deselectAll();
    ChannelStrip::selectRange(&row[3], &row[4]);
    EXPECT_EQ(row.selection(), Numbers({4, 5}));
    for (int i : {3, 4, 5})
        row[i].setTopLeftPosition(100 * i, 0);

    // Strips of different containers make no range.
    juce::Component elsewhere;
    ChannelStrip stranger(mixer, ChannelType::audio, 9);
    elsewhere.addAndMakeVisible(stranger);
    mixer.model().deselectAll();
    ChannelStrip::selectRange(&row[0], &stranger);
    EXPECT_EQ(row.selection(), Numbers());

    struct Case
    {
        int from, to;
        Numbers selected;
    };
    // Strips end at 100, 200, ... (a strip covers x .. x + 99).
    const Case cases[] = {
        {150, 150, {2}},    {100, 100, {2}},       {99, 100, {1, 2}}, {200, 250, {3}},
        {199, 200, {2, 3}}, {350, 120, {2, 3, 4}}, {-40, -5, {}},     {600, 900, {}},
    };
    for (const auto& c : cases)
    {
        ChannelStrip::selectStripsInXRange(mixer, &row.container, c.from, c.to);
        EXPECT_EQ(row.selection(), c.selected) << c.from << ".." << c.to;
        auto* anchor = mixer.selectionAnchor().getComponent();
        if (c.selected.empty())
            EXPECT_EQ(anchor, nullptr);
        else
            EXPECT_EQ(anchor != nullptr ? anchor->getNumber() : -1, c.selected.front());
    }
}

// Guards against a sweep that took the swept strips alone, and a range that counted a held channel folded
// inside a collapsed stack as shown: a sweep and a Shift range take what the mixer shows between their
// ends, a channel held without a strip too, and leave a hidden or folded one out.
TEST(StripGestures, ASweepAndAShiftRangeTakeTheShownChannelsHeldBetweenTheirEnds)
{
    constexpr int audio = (int) ChannelType::audio;
    constexpr int aux = (int) ChannelType::aux;
    constexpr int bus = IoRouting::firstSumBus;
    struct Case
    {
        const char* what;
        std::function<void(ChannelLinks&)> links;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"a plain held channel", [](ChannelLinks&) {}, true},
        {"a hidden one", [](ChannelLinks& l) { l.hidden = true; }, false},
        {"one inside a collapsed stack", [](ChannelLinks& l) { l.stackOf = bus; }, false},
        {"one under a collapsed folder", [](ChannelLinks& l) { l.vcaOf = 1; }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MixerStrips mixer;
        StripRow row{mixer};
        auto& model = mixer.model();
        // A collapsed stack head and a collapsed folder head, held at the end of the mixer's order.
        ChannelSettings headSettings;
        headSettings.inputId = IoRouting::busSourceId(bus);
        ASSERT_TRUE(model.setChannelRecord(channelRecord(aux, 1, "Sum", headSettings)));
        ChannelLinks head;
        head.stackHead = head.stackCollapsed = true;
        head.stackOf = bus;
        ASSERT_TRUE(model.setChannelLinks(aux, 1, head));
        ASSERT_TRUE(model.setChannelRecord(channelRecord(aux, 2, "Folder")));
        ChannelLinks folder;
        folder.vcaHead = folder.vcaFolder = folder.vcaCollapsed = true;
        folder.vcaNum = 1;
        ASSERT_TRUE(model.setChannelLinks(aux, 2, folder));
        ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 9, "Held")));
        ChannelLinks links;
        c.links(links);
        ASSERT_TRUE(model.setChannelLinks(audio, 9, links));
        ASSERT_TRUE(model.moveChannel({audio, 9}, 2)) << "between Audio 2 and Audio 3";

        ChannelStrip::selectStripsInXRange(mixer, &row.container, 150, 350);
        EXPECT_EQ(model.isSelected(audio, 9), c.taken) << "swept";
        EXPECT_EQ(row.selection(), Numbers({2, 3, 4}));
        EXPECT_EQ(model.selectedChannels().size(), c.taken ? 4u : 3u);
        EXPECT_EQ(model.selectionAnchor(), (std::optional<MixerModel::ChannelKey>{{audio, 2}}));

        model.deselectAll();
        row.click(1, row.painted(1));
        row.click(3, row.painted(3), shiftLeft);
        EXPECT_EQ(model.isSelected(audio, 9), c.taken) << "a Shift range";
        EXPECT_EQ(row.selection(), Numbers({2, 3, 4}));
    }
}

TEST(StripGestures, RightClicksOpenTheMenuOfThePlacePressed)
{
    MixerStrips mixer;
    StripRow row(mixer, 1);
    auto& s = row[0];
    ChannelStrip master(mixer, ChannelType::master, 1);
    master.setBounds(0, 0, 100, 800);
    std::vector<ChannelStrip::MenuChoice> opened;
    for (auto* strip : {&s, &master})
        strip->menuHook = [&](ChannelStrip&, ChannelStrip::MenuChoice c, juce::Point<int>)
        { opened.push_back(c); };
    using M = ChannelStrip::StripMenu;
    auto rightClick = [&](ChannelStrip& strip, juce::Point<int> p)
    {
        opened.clear();
        strip.mouseDown(mouseEventOn(strip, p.toFloat(), rightButton));
        return opened.size() == 1 ? opened.front() : ChannelStrip::MenuChoice{M::strip, -99};
    };
    const auto insert = s.sectionRect(3), sends = s.sectionRect(4), fader = s.sectionRect(9);
    ASSERT_GT(insert.getHeight(), 20);
    ASSERT_GT(sends.getHeight(), 20);
    struct Case
    {
        juce::Point<int> at;
        ChannelStrip::MenuChoice menu;
    };
    const Case cases[] = {
        {s.nameRowArea().getCentre(), {M::strip, 0}},
        {insert.getTopLeft().translated(10, 3), {M::section, 4}},
        {insert.getBottomLeft().translated(10, -3), {M::section, 4}},
        {sends.getTopLeft().translated(10, 3), {M::section, 3}},
        {sends.getBottomLeft().translated(10, -3), {M::section, 3}},
        {s.sectionRect(0).getCentre(), {M::section, 5}},
        {s.sectionRect(2).getCentre(), {M::section, 6}},
        {s.sectionRect(7).getTopLeft().translated(10, 3), {M::section, 1}},
        {s.sectionRect(6).getCentre(), {M::section, 2}},
        {fader.getTopLeft().translated(20, 6), {M::section, 0}},
        {fader.getCentre().withX(fader.getX() + 2), {M::fader, 0}},
        {s.meterArea().getCentre(), {M::meter, 0}},
        {s.sectionRect(8).getCentre(), {M::icon, 0}},
        {s.sectionRect(10).getCentre(), {M::element, 10}},
        {s.sectionRect(1).getCentre(), {M::element, 1}},
    };
    for (const auto& c : cases)
    {
        const auto got = rightClick(s, c.at);
        EXPECT_TRUE(got == c.menu) << c.at.toString() << " opened " << (int) got.menu << "/" << got.number;
    }
    ASSERT_FALSE(master.sectionRect(0).isEmpty());
    EXPECT_TRUE(rightClick(master, master.sectionRect(0).getCentre()) ==
                (ChannelStrip::MenuChoice{M::element, 0}))
        << "a master's input section opens the element menu";
    EXPECT_EQ(row.selection(), Numbers()) << "right-clicks select nothing";
}

TEST(StripGestures, PeakHoldPressResetsOneStripOrWithAltTheWholeRow)
{
    MixerStrips mixer;
    StripRow row(mixer, 3);
    auto holdAll = [&]
    {
        for (int i = 0; i < 3; ++i)
            row[i].peakHoldDb = -3.0f;
    };
    holdAll();
    const auto peak = row[1].peakArea();
    ASSERT_FALSE(peak.isEmpty());
    row.click(1, peak.getCentre());
    EXPECT_EQ(row[1].heldPeakDb(), -100.0f);
    EXPECT_EQ(row[0].heldPeakDb(), -3.0f);
    EXPECT_EQ(row.selection(), Numbers()) << "the peak label is no selection click";
    holdAll();
    row.click(1, peak.getCentre(), altLeft);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(row[i].heldPeakDb(), -100.0f) << i;
}

TEST(StripGestures, DraggingTheNameMovesTheStripThroughTheMainWindow)
{
    MixerStrips mixer;
    StripRow row(mixer, 2);
    auto& s = row[0];
    std::vector<int> starts;
    int moves = 0, drops = 0;
    mixer.onStripDragStart = [&](ChannelStrip&, int d) { starts.push_back(d); };
    mixer.onStripDragMove = [&](ChannelStrip&, juce::Point<int>) { ++moves; };
    mixer.onStripDrop = [&](ChannelStrip&, juce::Point<int>) { ++drops; };
    const auto p = row.name(0);
    s.mouseDown(mouseEventOn(s, p.toFloat(), left, 1, p.toFloat()));
    s.mouseDrag(mouseEventOn(s, p.translated(3, 3).toFloat(), left, 1, p.toFloat()));
    EXPECT_TRUE(starts.empty()) << "4 px is no drag";
    s.mouseDrag(mouseEventOn(s, p.translated(30, 0).toFloat(), left, 1, p.toFloat()));
    s.mouseDrag(mouseEventOn(s, p.translated(60, 0).toFloat(), left, 1, p.toFloat()));
    s.mouseUp(mouseEventOn(s, p.translated(60, 0).toFloat(), {}, 1, p.toFloat()));
    EXPECT_EQ(starts, std::vector<int>({30}));
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(row.selection(), Numbers({1})) << "the press selected it and the drop keeps it";
}

TEST(StripGestures, RenamingInPlaceTrimsAndKeepsTheOldNameOnEscapeOrBlank)
{
    MixerStrips mixer;
    StripRow row(mixer, 1);
    auto& s = row[0];
    s.setName("Kick");
    auto doubleClickName = [&]
    { s.mouseDoubleClick(mouseEventOn(s, row.name(0).toFloat(), left, 2, row.name(0).toFloat())); };
    // The editor reports its keys through the message queue.
    auto press = [&](int key)
    {
        EXPECT_TRUE(s.nameEditorBox()->keyPressed(juce::KeyPress(key)));
        EXPECT_TRUE(pumpMessagesUntil([&] { return s.nameEditorBox() == nullptr; }));
    };

    doubleClickName();
    auto* editor = s.nameEditorBox();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getText(), "Kick");
    EXPECT_EQ(editor->getTitle(), "Rename Kick");
    EXPECT_EQ(editor->getParentComponent(), &s);
    EXPECT_EQ(editor->getBounds(), s.nameRowArea().reduced(2));
    doubleClickName();
    EXPECT_EQ(s.nameEditorBox(), editor) << "a second request opens no second editor";

    juce::Component::SafePointer<juce::Component> gone(editor);
    editor->setText("  Bass  ", false);
    editor->focusLost(juce::Component::focusChangedByMouseClick);
    EXPECT_TRUE(pumpMessagesUntil([&] { return gone == nullptr; })) << "the editor is deleted afterwards";
    EXPECT_EQ(s.getName(), "Bass");
    EXPECT_EQ(s.nameEditorBox(), nullptr);

    doubleClickName();
    s.nameEditorBox()->setText("Snare", false);
    press(juce::KeyPress::escapeKey);
    EXPECT_EQ(s.getName(), "Bass");

    doubleClickName();
    s.nameEditorBox()->setText("   ", false);
    press(juce::KeyPress::returnKey);
    EXPECT_EQ(s.getName(), "Bass");

    doubleClickName();
    s.nameEditorBox()->setText("Tom", false);
    press(juce::KeyPress::returnKey);
    EXPECT_EQ(s.getName(), "Tom");
    EXPECT_EQ(s.nameEditorBox(), nullptr);

    // Away from the name a double-click renames nothing.
    s.mouseDoubleClick(mouseEventOn(s, row.painted(0).toFloat(), left, 2));
    EXPECT_EQ(s.nameEditorBox(), nullptr);
}

TEST(StripGestures, APressHeldStillLiftsTheSectionAndTheDropReordersTheSharedOrder)
{
    MixerStrips mixer;
    StripRow row(mixer, 1);
    ScreenReaderRunning reader;
    reader.listensTo(row.container);
    auto& s = row[0];
    auto& g = s.gestureState();
    const auto ms = s.sectionRect(10);
    const auto p = ms.getCentre();

    // A press on the name row (no section) starts no wait.
    s.mouseDown(mouseEventOn(s, row.name(0).toFloat(), left, 1));
    EXPECT_EQ(s.liftCandidate(), -1);
    EXPECT_FALSE(g.liftTimer.isTimerRunning());
    s.mouseUp(mouseEventOn(s, row.name(0).toFloat(), {}, 1));

    s.mouseDown(mouseEventOn(s, p.toFloat(), left, 1, p.toFloat()));
    EXPECT_EQ(s.liftCandidate(), 10);
    EXPECT_TRUE(g.liftTimer.isTimerRunning());
    const auto t0 = g.pressTimeMs;
    EXPECT_TRUE(s.liftTick(t0 + 490, p.translated(3, 3), true));
    EXPECT_FALSE(s.sectionLifted()) << "490 ms is not long enough";
    EXPECT_FALSE(s.liftTick(t0 + 500, p.translated(3, 3), true));
    EXPECT_TRUE(s.sectionLifted());
    EXPECT_EQ(s.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::DraggingHandCursor));
    EXPECT_TRUE(g.dragImage.isValid());
    const auto spoken = reader.spokenTexts(1);
    EXPECT_NE(std::find(spoken.begin(), spoken.end(), "Section lifted: drag it, then release"), spoken.end());

    // Over the upper half of Pan, which follows the M / S row already: the release changes nothing.
    const auto order = mixer.model().sectionOrderText();
    const auto pan = s.sectionRect(7);
    s.mouseDrag(mouseEventOn(s, pan.getTopLeft().translated(10, 2).toFloat(), left, 1, p.toFloat()));
    EXPECT_EQ(s.sectionDropTarget(), 7);
    s.mouseUp(mouseEventOn(s, pan.getTopLeft().translated(10, 2).toFloat(), {}, 1, p.toFloat()));
    EXPECT_FALSE(s.sectionLifted());
    EXPECT_EQ(mixer.model().sectionOrderText(), order);
    EXPECT_EQ(s.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));

    // A press that wanders 7 px during the wait never lifts.
    s.mouseDown(mouseEventOn(s, p.toFloat(), left, 1, p.toFloat()));
    EXPECT_FALSE(s.liftTick(g.pressTimeMs + 100, p.translated(7, 0), true));
    EXPECT_FALSE(s.liftTick(g.pressTimeMs + 900, p, true));
    EXPECT_FALSE(s.sectionLifted());
    s.mouseUp(mouseEventOn(s, p.toFloat(), {}, 1, p.toFloat()));

    // The fader lifted and dropped on Pan goes in front of it; below everything it goes last.
    const auto fader = s.sectionRect(9).getCentre();
    s.mouseDown(mouseEventOn(s, fader.toFloat(), left, 1, fader.toFloat()));
    ASSERT_FALSE(s.liftTick(g.pressTimeMs + 600, fader, true));
    s.mouseDrag(mouseEventOn(s, pan.getTopLeft().translated(10, 2).toFloat(), left, 1, fader.toFloat()));
    s.mouseUp(mouseEventOn(s, pan.getTopLeft().translated(10, 2).toFloat(), {}, 1, fader.toFloat()));
    EXPECT_EQ(mixer.model().sectionOrderText(), "1,0,2,3,4,8,6,10,9,7,100,5");
    EXPECT_EQ(row.selection(), Numbers({1})) << "the presses selected the strip, the lift kept it";
}

TEST(StripGestures, IconAndHeaderDragsNameTheirTargetStripAndAStillIconPressOpensThePicker)
{
    MixerStrips mixer;
    StripRow row(mixer, 3);
    struct Drop
    {
        ChannelStrip* from;
        ChannelStrip* to;
        int header;
        bool copy;
    };
    std::vector<Drop> drops;
    int pickers = 0;
    mixer.headerDropHook = [&](ChannelStrip& from, ChannelStrip* to, int header, bool copy) {
        drops.push_back({&from, to, header, copy});
    };
    for (auto& strip : row.strips)
        strip->menuHook = [&](ChannelStrip&, ChannelStrip::MenuChoice c, juce::Point<int>)
        { pickers += c.menu == ChannelStrip::StripMenu::iconPicker ? 1 : 100; };

    auto& s = row[0];
    const auto icon = s.sectionRect(8).getCentre();
    s.mouseDown(mouseEventOn(s, icon.toFloat(), left, 1, icon.toFloat()));
    s.mouseUp(mouseEventOn(s, icon.translated(2, 2).toFloat(), {}, 1, icon.toFloat()));
    EXPECT_EQ(pickers, 1) << "a press without a drag opens the icon picker";
    EXPECT_TRUE(drops.empty());

    // Onto the third strip (200 px to the right), with Alt: a copy.
    s.mouseDown(mouseEventOn(s, icon.toFloat(), left, 1, icon.toFloat()));
    s.mouseDrag(mouseEventOn(s, icon.translated(4, 0).toFloat(), left, 1, icon.toFloat()));
    EXPECT_EQ(mixer.iconDropTarget().getComponent(), nullptr) << "4 px is no drag";
    s.mouseDrag(mouseEventOn(s, icon.translated(200, 0).toFloat(), altLeft, 1, icon.toFloat()));
    EXPECT_EQ(mixer.iconDropTarget().getComponent(), &row[2]);
    EXPECT_EQ(s.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::CopyingCursor));
    s.mouseUp(mouseEventOn(s, icon.translated(200, 0).toFloat(), Mods(Mods::altModifier), 1, icon.toFloat()));
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].from, &s);
    EXPECT_EQ(drops[0].to, &row[2]);
    EXPECT_EQ(drops[0].header, 3);
    EXPECT_TRUE(drops[0].copy);
    EXPECT_EQ(mixer.iconDropTarget().getComponent(), nullptr);
    EXPECT_EQ(pickers, 1);

    // The Insert header dragged onto the second strip without modifiers: a move; the press selected the
    // strip and the drag swept nothing.
    mixer.model().deselectAll();
    const auto header = s.sectionRect(3).getTopLeft().translated(20, 5);
    s.mouseDown(mouseEventOn(s, header.toFloat(), left, 1, header.toFloat()));
    s.mouseDrag(mouseEventOn(s, header.translated(100, 0).toFloat(), left, 1, header.toFloat()));
    s.mouseUp(mouseEventOn(s, header.translated(100, 0).toFloat(), {}, 1, header.toFloat()));
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[1].to, &row[1]);
    EXPECT_EQ(drops[1].header, 1);
    EXPECT_FALSE(drops[1].copy);
    EXPECT_EQ(row.selection(), Numbers({1}));
    mixer.headerDropHook = nullptr;
}
