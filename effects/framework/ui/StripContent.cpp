/*
 * Builds the chain's editor, arranges it and keeps it in line with the model. Controls write to
 * the model, and changes of the chain come back through followChain(), which compares the chain's
 * structure with the last snapshot: a difference runs rebuild(), anything else only refresh(). The
 * timer polls what no write reports. rebuild() renews the slot panels, stores the snapshot and
 * lays everything out before it ends in refresh(). Layout runs from resized(), which places the
 * header, to layoutColumn(), which places the scrolled content and sets the boxes that
 * paintColumn() draws.
 */
#include "effects/framework/ui/StripContent.h"

#include "app/A11y.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "effects/framework/EffectCatalogue.h"
#include "effects/framework/ui/RealPanel.h"

#include <cmath>

namespace
{
// Bounds the index into panels, which has 72 entries, so this must not exceed 72.
constexpr int numKinds = EffectCatalogue::numKinds;
constexpr int eqType = 5;
// layoutColumn() subtracts this from the width too, so the slots stay clear of the scroll bar.
constexpr int scrollBarThickness = 12;

ParamInfo trimInfo(const char* name)
{
    return {.name = name, .min = -24, .max = 24, .unit = "dB", .decimals = 1, .group = "TRIM", .step = 0.1f};
}
} // namespace

StripContent::ChainViewport::ChainViewport()
{
    getProperties().set("fxChainShiftWheel", true);
}

void StripContent::ChainViewport::mouseWheelMove(const juce::MouseEvent& e,
                                                 const juce::MouseWheelDetails& wheel)
{
    // With Shift held the view stays still. An event passed up by a child has been made relative
    // to this component by JUCE, so it passes the second test and scrolls the view.
    if (e.mods.isShiftDown() || e.eventComponent != this)
        return;
    juce::Viewport::mouseWheelMove(e, wheel);
}

StripContent::Column::Column()
{
    setAccessible(false);
}

void StripContent::Column::paint(juce::Graphics& g)
{
    if (onPaint)
        onPaint(g);
}

// The model must not be null, as it is dereferenced here. The reference is valid because
// ownedModel is declared before model and so is initialised first.
StripContent::StripContent(std::unique_ptr<FxChainModel> m) : ownedModel(std::move(m)), model(*ownedModel)
{
    inMeter = std::make_unique<LevelMeter>([this] { return model.inputLevel(); });
    outMeter = std::make_unique<LevelMeter>([this] { return model.outputLevel(); });

    liveButton.setClickingTogglesState(true);
    liveButton.setButtonText("Live");
    liveButton.setDescription(
        "On: Gate, Expander and Limiter work without lookahead, so the latency is lower.");
    liveButton.onClick = [this]
    {
        model.setLive(liveButton.getToggleState());
        // Speaks the state the model reports after the write, not the one the button shows.
        announce(juce::String("Live ") + (model.isLive() ? "on" : "off"));
    };
    addAndMakeVisible(liveButton);

    bypassAllButton.setClickingTogglesState(true);
    bypassAllButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff1a1a1e));
    bypassAllButton.setColour(juce::TextButton::textColourOnId, juce::Colour(0xffe0c040));
    bypassAllButton.getProperties().set("keepColours", true);
    bypassAllButton.setButtonText("Bypass all");
    bypassAllButton.setDescription("Takes every effect out of the sound at once.");
    bypassAllButton.onClick = [this]
    {
        // Read once before the loop, so that a refresh() of the button between two writes could
        // not change the value halfway. Bypass belongs to the kind, not to the slot, and empty
        // slots are skipped: with slots 3, -1, 5 the kinds 3 and 5 are written.
        const bool on = bypassAllButton.getToggleState();
        for (int i = 0; i < model.numSlots(); ++i)
            if (const int t = model.slotType(i); t >= 0)
                model.setTypeBypassed(t, on);
        announce(on ? "All slots bypassed" : "All slots on");
        rebuild();
    };
    addAndMakeVisible(bypassAllButton);

    latencyLabel.setFont(TessaroLookAndFeel::uiFont("Regular", 13.0f));
    latencyLabel.setColour(juce::Label::textColourId, Theme::textNormal);
    latencyLabel.setJustificationType(juce::Justification::centredLeft);
    latencyLabel.setTitle("Latency");
    addAndMakeVisible(latencyLabel);

    foldAllButton.setButtonText("Fold all");
    foldAllButton.setDescription("Folds every slot to its header.");
    foldAllButton.onClick = [this] { foldAll(true); };
    unfoldAllButton.setButtonText("Unfold all");
    unfoldAllButton.setDescription("Opens every slot.");
    unfoldAllButton.onClick = [this] { foldAll(false); };
    layoutButton.setDescription(
        "Switches the slots between side by side (horizontal) and one scrolling column "
        "(vertical). The window changes its size and the choice is kept.");
    layoutButton.onClick = [this] { toggleLayout(); };
    for (auto* b : {&foldAllButton, &unfoldAllButton, &layoutButton})
        addAndMakeVisible(*b);

    column.onPaint = [this](juce::Graphics& g) { paintColumn(g); };
    // The column is a member, so the viewport must not delete it; hence the false.
    view.setViewedComponent(&column, false);
    view.setScrollBarsShown(true, false);
    view.setScrollBarThickness(scrollBarThickness);
    view.setTitle("FX Chain slots");
    addAndMakeVisible(view);

    // Every slot of the model gets its panel and chip now, under the same index;
    // visibleSlotCount() later decides how many show. The callbacks hold the position, not the
    // effect, so they stay right when moveSlot() swaps the contents.
    for (int i = 0; i < model.numSlots(); ++i)
    {
        // The panel asks for its content by kind. The content stays owned by panels, which lets it
        // follow an effect from one slot to another.
        auto* panel = slots.add(new SlotPanel(
            model, i, [this](int type) { return panelForType(type); }, [this] { rebuild(); }));
        column.addAndMakeVisible(panel);
        auto* c = chips.add(new SlotChip());
        c->setTitle("Go to slot " + juce::String(i + 1));
        c->setDescription(
            "Scrolls to this slot. Drag it onto another chip to move the slot there; right-click: "
            "Move left / Move right.");
        c->setTooltip(
            "Click: go to this slot. Drag onto another chip: move the slot. Right-click: Move left / "
            "Move right.");
        c->onClick = [this, i] { goToSlot(i); };
        c->onDrop = [this, i](juce::Point<int> at) { dropChip(i, at); };
        c->onRightClick = [this, i] { showMoveMenu(i); };
        addAndMakeVisible(c);
    }

    inTrim = std::make_unique<KnobCell>(
        Bind{[this] { return model.inTrimDb(); }, [this](float v) { model.setInTrimDb(v); }, trimInfo("In")},
        "Input trim", "In");
    outTrim = std::make_unique<KnobCell>(Bind{[this] { return model.outTrimDb(); },
                                              [this](float v) { model.setOutTrimDb(v); }, trimInfo("Out")},
                                         "Output trim", "Out");

    signalPathLabel.setText(
        "Signal path: Input, slot 1 to slot " + juce::String(model.numSlots()) +
            ", Output. The position of a slot is the processing order (left to right, then "
            "the next row).",
        juce::dontSendNotification);
    signalPathLabel.setTitle("Signal path");
    signalPathLabel.setFont(TessaroLookAndFeel::uiFont("Regular", 12.0f));
    signalPathLabel.setColour(juce::Label::textColourId, Theme::textDim);
    signalPathLabel.setJustificationType(juce::Justification::centred);
    signalPathLabel.setMinimumHorizontalScale(1.0f);
    for (juce::Component* c : {(juce::Component*) &signalPathLabel, (juce::Component*) inTrim.get(),
                               (juce::Component*) outTrim.get(), (juce::Component*) inMeter.get(),
                               (juce::Component*) outMeter.get()})
        column.addAndMakeVisible(c);

    updateLayoutButton();
    // Needs the trims, slots and chips made above, because refresh() uses them without a null
    // check. It also replaces the start value of snapshot.
    rebuild();
    setSize(horizontal ? 1240 : 780, horizontal ? 640 : 900);
    // Started last, with the timer: both callbacks reach the controls and the snapshot, which must
    // be complete by then.
    watch = std::make_unique<EffectWatch>(model.chainEffect(), [this] { followChain(); });
    startTimer(tickMs);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

// The sources of callbacks go first, so none arrives while members are being destroyed. The column
// is declared after the view and is destroyed before it, so it is detached here.
StripContent::~StripContent()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    stopTimer();
    watch.reset();
    view.setViewedComponent(nullptr, false);
}

void StripContent::announce(const juce::String& text) const
{
    if (A11y::screenReaderActive() && text.isNotEmpty())
        A11y::announce(*this, text, false);
}

// Makes the panel of a kind at its first use and then returns the same one. The caller gets a
// pointer it does not own, or null for an empty slot, a kind out of range or an effect that does
// not exist yet. Null is not remembered, so a later call can still make the panel.
PanelBase* StripContent::panelForType(int type)
{
    if (type < 0 || type >= numKinds || !model.hasEffect(type))
        return nullptr;
    auto& entry = panels[(size_t) type];
    if (entry == nullptr)
        entry = std::make_unique<RealPanel>(model, type);
    return entry.get();
}

// Shows everything up to the last used slot plus one empty slot to fill, gaps included. Kinds 3,
// -1, 5, -1, -1, -1 give last = 2 and so 4 slots; an empty chain gives 1; with all six used, 7 is
// cut to 6.
int StripContent::visibleSlotCount() const
{
    int last = -1;
    for (int i = 0; i < model.numSlots(); ++i)
        if (model.slotType(i) != -1)
            last = i;
    return juce::jmin(slots.size(), juce::jmax(1, last + 2));
}

std::vector<bool> StripContent::existing() const
{
    std::vector<bool> exists;
    for (int i = 0; i < model.numSlots(); ++i)
    {
        const int t = model.slotType(i);
        exists.push_back(t >= 0 && model.hasEffect(t));
    }
    return exists;
}

// Collects what calls for a rebuild() when it changes. Trims and Live are left out on purpose of
// cost: refresh() alone brings them in line.
StripContent::Structure StripContent::currentStructure() const
{
    Structure s;
    for (int i = 0; i < model.numSlots(); ++i)
        s.slotTypes.push_back(model.slotType(i));
    s.exists = existing();
    for (int t = 0; t < numKinds; ++t)
        s.bypassed.push_back(model.isTypeBypassed(t));
    s.dynamicEq = model.isDynamicEqMode();
    return s;
}

void StripContent::tick()
{
    // The chain makes a slot's inner effect on a timer of its own, after the slot's kind was written: no
    // write tells of it.
    if (existing() != snapshot.exists)
        rebuild();
    for (auto* s : slots)
        s->tick();
    // Latency is polled on each tick as well as after a change of the chain.
    refreshLatency();
    inMeter->repaint();
    outMeter->repaint();
}

void StripContent::followChain()
{
    if (currentStructure() != snapshot)
        rebuild();
    else
        refresh();
}

void StripContent::rebuild()
{
    // The cast gives null while no EQ panel has been made, and the step is skipped. It comes
    // before the slots refresh, so they work with the panel as it is after a mode change.
    if (auto* eq = dynamic_cast<RealPanel*>(panels[(size_t) eqType].get()))
        eq->rebuildIfEqModeChanged();
    for (auto* s : slots)
        s->refresh();
    // Taken before the layout and the final refresh(), so that followChain() and tick() compare
    // with the state just shown and do not rebuild again for it.
    snapshot = currentStructure();
    // Called directly, because the number and heights of the slots may have changed while the
    // editor's own size has not.
    resized();
    refresh();
}

void StripContent::refresh()
{
    for (auto* s : slots)
        s->followModel();
    inTrim->syncFromModel();
    outTrim->syncFromModel();
    // Without a notification, as this only mirrors the model; onClick must not write the value
    // back.
    liveButton.setToggleState(model.isLive(), juce::dontSendNotification);
    bool all = true;
    for (int i = 0; i < model.numSlots(); ++i)
        if (const int t = model.slotType(i); t >= 0 && !model.isTypeBypassed(t))
            all = false;
    bypassAllButton.setToggleState(all, juce::dontSendNotification);

    for (int i = 0; i < chips.size(); ++i)
    {
        const int t = model.slotType(i);
        const bool bypassed = t >= 0 && model.isTypeBypassed(t);
        const auto name = t >= 0 ? EffectCatalogue::nameAt(t) : juce::String();
        auto& c = *chips[i];
        // The number shown counts from 1: index 1 holding a kind named Gate reads "2 Gate". An
        // empty slot has no number on the chip, but its title still gives it.
        c.setButtonText(t < 0 ? juce::String("***") : juce::String(i + 1) + " " + name);
        c.setColour(juce::TextButton::buttonColourId, bypassed ? juce::Colour(0xff141416) : Theme::buttonBg);
        c.setColour(juce::TextButton::textColourOffId, bypassed ? Theme::textDim : Theme::textBright);
        c.setTitle("Go to slot " + juce::String(i + 1) + (t < 0 ? juce::String(", empty") : ", " + name) +
                   (bypassed ? ", bypassed" : ""));
    }
    refreshLatency();
}

void StripContent::refreshLatency()
{
    const int samples = model.latencySamples();
    // Falls back to 48000 while the model has no valid rate, which also avoids a division by zero.
    // At that rate 512 samples read as 10.7 ms.
    const double rate = model.sampleRate() > 0.0 ? model.sampleRate() : 48000.0;
    const auto ms = juce::String(samples * 1000.0 / rate, 1);
    latencyLabel.setText("Latency " + ms + " ms (" + juce::String(samples) + " samples)",
                         juce::dontSendNotification);
    latencyLabel.setTitle("Latency " + ms + " milliseconds");
}

void StripContent::paint(juce::Graphics& g)
{
    g.fillAll(Theme::bodyBg);
}

// Places the header from the right edge leftwards and gives the chips what remains. At a width of
// 1240 the layout button starts at 912; four chips then get (912 - 32) / 4 = 220 each and the last
// ends at 902. Widths are clamped at 0 for a narrow or still unsized editor.
void StripContent::resized()
{
    const int W = getWidth(), H = getHeight();
    const int chooserX = W - 260;
    bypassAllButton.setBounds(chooserX - 104, 12, 96, 28);
    liveButton.setBounds(bypassAllButton.getX() - 72, 12, 64, 28);
    latencyLabel.setBounds(10, 12, juce::jmax(0, liveButton.getX() - 18), 28);
    unfoldAllButton.setBounds(W - 94, 48, 84, 28);
    foldAllButton.setBounds(unfoldAllButton.getX() - 78, 48, 72, 28);
    layoutButton.setBounds(foldAllButton.getX() - 156, 48, 150, 28);
    const int n = juce::jmax(1, visibleSlotCount());
    const int w = (layoutButton.getX() - (4 * n + 16)) / n;
    for (int i = 0; i < chips.size(); ++i)
    {
        chips[i]->setBounds(10 + i * (w + 4), 48, juce::jmax(0, w), 28);
        // dropChip() relies on this: a hidden chip is no drop target.
        chips[i]->setVisible(i < n);
    }
    view.setBounds(0, 84, W, juce::jmax(0, H - 84));
    layoutColumn();
}

// Places the slots, both boxes and their contents in column coordinates, then sizes the column to
// fit. It needs the view's bounds to be set already, since the scroll limit depends on them.
void StripContent::layoutColumn()
{
    const int d = juce::jmax(getWidth() - scrollBarThickness - 20, 200);
    const int n = visibleSlotCount();
    for (int i = 0; i < slots.size(); ++i)
    {
        slots[i]->setVisible(i < n);
        // Hidden slots lose their old bounds, so no stale position remains.
        if (i >= n)
            slots[i]->setBounds({});
    }
    signalPathLabel.setVisible(horizontal);
    int height = 0;
    if (!horizontal)
    {
        inBox = {0, 8, d, 92};
        inTrim->setBounds(16, 14, 66, 78);
        inMeter->setBounds(92, 44, d - 106, 14);
        int y = 118;
        for (int i = 0; i < n; ++i)
        {
            const int h = slots[i]->heightForWidth(d);
            slots[i]->setBounds(0, y, d, h);
            // The 18 pixels between slots hold the arrow that paintColumn() draws. Slots 200 and
            // 40 high start at 118 and 336, which puts the OUTPUT box at 394.
            y += h + 18;
        }
        outBox = {0, y, d, 92};
        outTrim->setBounds(16, y + 6, 66, 78);
        outMeter->setBounds(92, y + 36, d - 106, 14);
        signalPathLabel.setBounds({});
        height = y + 100;
    }
    else
    {
        // Three slots per row with gaps of 8: a width of 1208 gives 397 each, at 0, 405 and 810.
        const int c = (d - 16) / 3;
        int y = 4;
        for (int row = 0; row < n; row += 3)
        {
            int rowHeight = 0;
            // The tallest slot sets the height of its row, so a first pass measures before a
            // second one places.
            for (int k = 0; k < 3 && row + k < n; ++k)
                rowHeight = juce::jmax(rowHeight, slots[row + k]->heightForWidth(c));
            for (int k = 0; k < 3 && row + k < n; ++k)
                slots[row + k]->setBounds(k * (c + 8), y, c, rowHeight);
            y += rowHeight + 14;
        }
        inBox = {0, y, c, 92};
        outBox = {d - c, y, c, 92};
        inTrim->setBounds(16, y + 6, 66, 78);
        inMeter->setBounds(92, y + 36, c - 106, 14);
        outTrim->setBounds(d - c + 16, y + 6, 66, 78);
        outMeter->setBounds(d - c + 92, y + 36, c - 106, 14);
        signalPathLabel.setBounds(c + 14, y + 6, juce::jmax(d - 2 * c - 28, 40), 80);
        height = y + 100;
    }
    const int visible = view.getMaximumVisibleHeight();
    // Keeps the scroll position but never leaves blank space below content that has shrunk. With
    // 500 visible and a height of 800, a column at -400 moves to -300; content shorter than the
    // view goes to 0.
    const int top = juce::jlimit(juce::jmin(visible - height, 0), 0, column.getY());
    column.setBounds(10, top, d, height);
    // The boxes and arrows can move while the column's bounds stay equal, and setBounds() alone
    // would then repaint nothing.
    column.repaint();
}

void StripContent::paintColumn(juce::Graphics& g)
{
    for (auto [box, title] : {std::pair{inBox, "INPUT"}, std::pair{outBox, "OUTPUT"}})
    {
        g.setColour(Theme::sectionBg);
        g.fillRoundedRectangle(box.toFloat(), 8.0f);
        g.setColour(Theme::sectionBorder);
        // The half pixel inset centres the 1 pixel line on whole pixels and keeps it inside the
        // box.
        g.drawRoundedRectangle((float) box.getX() + 0.5f, (float) box.getY() + 0.5f,
                               (float) juce::jmax(0, box.getWidth() - 1),
                               (float) juce::jmax(0, box.getHeight() - 1), 8.0f, 1.0f);
        g.setColour(Theme::textDim);
        g.setFont(TessaroLookAndFeel::uiFont("Bold", 12.0f));
        g.drawText(title, box.getX() + 92, box.getY() + 12, 120, 16, juce::Justification::centredLeft, true);
    }
    // Only the single column has arrows; side by side, the signal path label gives the order
    // instead.
    if (horizontal)
        return;
    g.setColour(Theme::textDim);
    g.setFont(TessaroLookAndFeel::uiFont("Regular", 12.0f));
    g.drawText("v", inBox.getX(), inBox.getBottom(), inBox.getWidth(), 18, juce::Justification::centred,
               false);
    for (auto* s : slots)
        if (s->isVisible())
            g.drawText("v", 0, s->getBottom(), column.getWidth(), 18, juce::Justification::centred, false);
}

void StripContent::globalFocusChanged(juce::Component* focused)
{
    followFocus(focused);
}

// Scrolls a control that gains the keyboard focus into view, with 48 pixels of context. In a view
// at 300 and 500 high, a control at 290 scrolls it to 242, and one from 790 to 820 scrolls it to
// 368. Focus outside the column changes nothing.
void StripContent::followFocus(juce::Component* f)
{
    if (f == nullptr || !column.isParentOf(f))
        return;
    // Column coordinates can be compared with the view position directly, as the column is the
    // viewed component.
    const auto area = column.getLocalArea(f, f->getLocalBounds());
    const int a = area.getY(), b = area.getHeight();
    const int e = view.getViewPositionY(), V = view.getViewHeight();
    if (a < e + 4)
        view.setViewPosition(0, juce::jmax(a - 48, 0));
    else if (a + b > e + V - 4)
        view.setViewPosition(0, juce::jmax(a + b - V + 48, 0));
}
