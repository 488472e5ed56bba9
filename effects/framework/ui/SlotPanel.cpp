/*
 * Draws one slot of the effect chain and turns clicks on its header into writes to the
 * FxChainModel it refers to. A choice in the combo box, made directly or through the search
 * pop-up, ends in choose(), which writes the slot and then calls onChanged; bypass and fold finish
 * with the same callback. The way back is refresh(), which reads the model again and sets the
 * controls and the inner panel from it. While it runs, `refreshing` is set so that the handlers
 * ignore changes made by code. Layout, height and painting share a width limit of 700 pixels.
 */
#include "effects/framework/ui/SlotPanel.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "engine/MixerUndo.h"
#include "app/WindowServices.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "app/VellHelp.h"
#include "effects/framework/EffectCatalogue.h"
#include "effects/framework/EffectClipboard.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/framework/ui/FxChainModel.h"
#include "effects/framework/ui/PanelBase.h"
#include "effects/framework/ui/PluginSearch.h"
#include "effects/framework/ui/SearchPanel.h"

namespace
{
constexpr int retiredKind = 40;
constexpr juce::uint32 emptyAccent = 0xff55555c;

// clang-format off
constexpr int chooserOrder[EffectCatalogue::numKinds] = {
    5, 13, 32, 1, 2, 9, 4, 37, 38, 33, 10, 11, 0, 3, 8, 14, 15, 16, 17, 6, 7, 18, 19, 20, 21, 22, 12, 23, 24, 25,
    26, 27, 28, 29, 34, 30, 31, 35, 36, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57,
    58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71,
};
// clang-format on

bool listable(int type)
{
    // Kinds that fail this test stay in chooserOrder but are left out of both the chooser and the
    // search. The table does hold kind 40, so a walk over it without this check would offer that
    // kind.
    return type != retiredKind && !EffectCatalogue::isPlaceholder(type);
}

// Speaks only when a screen reader is active and there is something to say, so callers can
// announce without checking first.
void announce(const juce::Component& from, const juce::String& text)
{
    if (A11y::screenReaderActive() && text.isNotEmpty())
        A11y::announce(from, text, false);
}

juce::String typeName(int type)
{
    // An empty slot has type -1, which is no index into the catalogue, so it gets a fixed text
    // instead of a lookup.
    return type >= 0 ? EffectCatalogue::nameAt(type) : juce::String("- Empty -");
}
} // namespace

// The pointer carries no length: readers must stop after EffectCatalogue::numKinds entries. If
// numKinds grows without a new entry in the table, the rest is filled with 0 and kind 0 would be
// listed twice. The table also holds kinds that listable() rejects.
const int* slotChooserOrder() noexcept
{
    return chooserOrder;
}

SlotPanel::SlotPanel(FxChainModel& m, int s, std::function<PanelBase*(int)> panels,
                     std::function<void()> changed)
    : model(m), slot(s), panelFor(std::move(panels)), onChanged(std::move(changed))
{
    // choose(), bypassClicked() and setFolded() call onChanged without a test, and calling an
    // empty std::function throws. panelFor may be empty: refresh() tests it and then shows no
    // panel.
    jassert(onChanged != nullptr);
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    const auto n = juce::String(slot + 1);

    chooser.setTitle("Slot " + n + " effect");
    chooser.setDescription(
        "Chooses the effect of this slot. The position of the slot is the processing order. An "
        "effect can be used once.");
    chooser.onChange = [this] { chooserChanged(); };
    addAndMakeVisible(chooser);

    // Rows with an empty title or tooltip get a derived one in the loop below: in slot 0 the
    // button with the text "Undo" is titled "Slot 1 undo", and its tooltip repeats the
    // description. The button is held by reference, so the loop works on the member itself.
    struct Setup
    {
        juce::TextButton& button;
        juce::String text, title, description, tooltip;
    };
    const Setup setups[] = {
        {prevButton, "<", "Slot " + n + " previous preset",
         "The preset before this one (Default first, then the saved presets).",
         "Previous preset of this effect."},
        {nextButton, ">", "Slot " + n + " next preset",
         "The next preset (Default first, then the saved presets).", "Next preset of this effect."},
        {foldButton, "Fold", "Slot " + n + " fold", "Folds this slot to its header, or opens it again.",
         "Folds this slot to its header, or opens it again."},
        {presetButton, "Preset", "Slot " + n + " preset",
         "The presets of this effect: choose one, save the settings under a name, delete one. The same "
         "presets as "
         "the window of the effect alone.",
         "Presets of this effect: choose, save, delete (the same list as the window of the effect alone)."},
        {bypassButton, "Bypass", "Slot " + n + " - Empty - bypass",
         "Takes this effect out of the sound. The latency stays, so nothing moves in time.",
         "Bypass: switch this effect off without removing it (it goes dark). The latency stays."},
        {undoButton, Lang::tr("Undo"), {}, Lang::tr("Undoes the last mixer change (Ctrl+Z)."), {}},
        {redoButton, Lang::tr("Redo"), {}, Lang::tr("Redoes the change you undid (Ctrl+Shift+Z)."), {}},
        {copyButton,
         Lang::tr("Copy"),
         {},
         Lang::tr("Copies the settings of this effect."),
         VellHelp::text("h.fx.copy")},
        {pasteButton,
         Lang::tr("Paste"),
         {},
         Lang::tr("Pastes copied settings of the same kind of effect."),
         VellHelp::text("h.fx.paste")},
        {resetButton,
         Lang::tr("Reset"),
         {},
         Lang::tr("Sets every parameter of this effect back to its default (not the key)."),
         VellHelp::text("h.fx.reset")},
    };
    for (const auto& setup : setups)
    {
        setup.button.setButtonText(setup.text);
        setup.button.setTitle(setup.title.isNotEmpty() ? setup.title
                                                       : "Slot " + n + " " + setup.text.toLowerCase());
        setup.button.setDescription(setup.description);
        setup.button.setTooltip(setup.tooltip.isNotEmpty() ? setup.tooltip : setup.description);
        // Added hidden, because refresh() shows these buttons only while the slot holds an effect.
        addChildComponent(setup.button);
    }
    // With this set, the toggle state has already changed when onClick runs, so the handlers read
    // the new state and must not flip it again.
    foldButton.setClickingTogglesState(true);
    bypassButton.setClickingTogglesState(true);
    bypassButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff1a1a1e));
    bypassButton.setColour(juce::TextButton::textColourOnId, juce::Colour(0xffe0c040));
    bypassButton.getProperties().set("keepColours", true);

    prevButton.onClick = [this] { stepPreset(-1); };
    nextButton.onClick = [this] { stepPreset(1); };
    presetButton.onClick = [this] { showPresetMenu(); };
    foldButton.onClick = [this]
    {
        if (!refreshing)
            setFolded(foldButton.getToggleState(), true);
    };
    bypassButton.onClick = [this] { bypassClicked(); };
    undoButton.onClick = [this] { MixerUndo::step(WindowServices::find<MixerUndo::Target>(*this), false); };
    redoButton.onClick = [this] { MixerUndo::step(WindowServices::find<MixerUndo::Target>(*this), true); };
    copyButton.onClick = [this] { copySettings(); };
    pasteButton.onClick = [this] { pasteSettings(); };
    resetButton.onClick = [this] { resetSettings(); };
    // The slot has no parent yet, so findClipboard() gives null here and Paste starts disabled
    // until a later tick() or refresh() finds a clipboard that fits.
    refresh();
}

SlotPanel::~SlotPanel()
{
    // The panels belong to the chain editor, which keeps them for their kinds.
    if (panel != nullptr)
        removeChildComponent(panel);
}

int SlotPanel::currentType() const
{
    return model.slotType(slot);
}

// Null has two causes: an empty slot, or a kind for which the model has no effect. hasEffect() is
// asked first, so effectForType() is called only for kinds that have one.
InsertEffect* SlotPanel::slotEffect() const
{
    const int t = currentType();
    return t >= 0 && model.hasEffect(t) ? model.effectForType(t) : nullptr;
}

bool SlotPanel::canPaste() const
{
    const auto* fx = slotEffect();
    const auto* clipboard = findClipboard();
    return fx != nullptr && clipboard != nullptr && clipboard->fits(*fx);
}

// Searches the parents at each call and keeps nothing, so the result stays right when the slot is
// put into another window.
EffectClipboard* SlotPanel::findClipboard() const
{
    auto* holder = findParentComponentOfClass<EffectClipboard::Holder>();
    return holder != nullptr ? &holder->effectClipboard() : nullptr;
}

// Item ids are type + 2, which leaves 0 for the combo box's "nothing selected" and 1 for the empty
// item: kind 5 has id 7. The submenus go into the combo box's own root menu, where setSelectedId()
// still finds their items.
void SlotPanel::fillChooser(int t)
{
    chooser.clear(juce::dontSendNotification);
    chooser.addItem(Lang::tr("- Empty -"), emptyItemId);
    chooser.addItem(Lang::tr("Search Plugin"), searchItemId);
    auto* menu = chooser.getRootMenu();
    menu->addSeparator();
    for (const auto& section : effectMenuSections())
    {
        juce::PopupMenu sub;
        bool holdsCurrent = false;
        for (int type : chooserOrder)
        {
            const auto name = EffectCatalogue::nameAt(type);
            if (!listable(type) || effectMenuGroup(name) != section)
                continue;
            // findSlot() gives a negative number for a kind that is in no slot. A kind placed in
            // another slot stays in the menu but is disabled; the one in this slot stays enabled.
            const int placed = model.findSlot(type);
            sub.addItem(type + 2, Lang::tr(name), placed < 0 || placed == slot, false);
            holdsCurrent = holdsCurrent || type == t;
        }
        // A section without listable kinds gets no submenu. The last argument ticks the section
        // that holds the current effect.
        if (sub.getNumItems() > 0)
            menu->addSubMenu(Lang::tr(section), sub, true, nullptr, holdsCurrent);
    }
}

// The menu is rebuilt each time because its disabled items depend on the other slots: after a
// change in one slot, the others need a refresh() too.
void SlotPanel::refresh()
{
    refreshing = true;
    const int t = currentType();
    fillChooser(t);
    chooser.setSelectedId(t >= 0 ? t + 2 : emptyItemId, juce::dontSendNotification);

    for (auto* b : {&prevButton, &nextButton, &foldButton, &bypassButton, &presetButton, &undoButton,
                    &redoButton, &copyButton, &pasteButton, &resetButton})
        b->setVisible(t >= 0);
    presetButton.setButtonText(t >= 0 && presetName.isNotEmpty() ? presetName : juce::String("Preset"));
    pasteButton.setEnabled(canPaste());
    bypassButton.setToggleState(t >= 0 && model.isTypeBypassed(t), juce::dontSendNotification);
    const auto n = juce::String(slot + 1);
    bypassButton.setTitle("Slot " + n + " " + typeName(t) + " bypass");
    setTitle("Slot " + n + ", " + typeName(t));

    // The panel is swapped only when panelFor() returns another one, so a plain refresh leaves the
    // shown panel attached.
    auto* p = t >= 0 && panelFor ? panelFor(t) : nullptr;
    if (p != panel)
    {
        if (panel != nullptr)
            removeChildComponent(panel);
        panel = p;
        if (panel != nullptr)
            addAndMakeVisible(*panel);
    }
    // This comes after the swap because addAndMakeVisible() would show the new panel even in a
    // folded slot.
    if (panel != nullptr)
        panel->setVisible(!folded);
    // Called directly because a new panel has no bounds yet, while the slot's own size may be
    // unchanged and would trigger no layout.
    resized();
    repaint();
    refreshing = false;
}

// Keeps the search item away from choose(), which would take its id for a kind: 262143 - 2 =
// 262141.
void SlotPanel::chooserChanged()
{
    if (refreshing)
        return;
    const int id = chooser.getSelectedId();
    if (id == searchItemId)
    {
        // The chooser never stays on the search item: the slot changes only when an entry is picked.
        const int t = currentType();
        refreshing = true;
        chooser.setSelectedId(t >= 0 ? t + 2 : emptyItemId, juce::dontSendNotification);
        refreshing = false;
        // The pop-up can outlive this slot, so its callback holds a safe pointer and drops the
        // pick once the slot has gone.
        juce::Component::SafePointer<SlotPanel> weak(this);
        // Over the built-in effects alone, as the plug-in host's search over this list does.
        SearchPanel::show(std::make_unique<SearchPanel>(searchEntries(), 1, false,
                                                        [weak](int picked)
                                                        {
                                                            if (auto* self = weak.getComponent())
                                                                self->choose(picked);
                                                        }),
                          &chooser);
        return;
    }
    choose(id);
}

// The entries carry the chooser's ids, so a pick can go straight to choose(). Kinds placed in
// other slots are left out here, where the menu only disables them.
std::vector<PluginSearch::Entry> SlotPanel::searchEntries() const
{
    std::vector<PluginSearch::Entry> entries;
    for (int type : chooserOrder)
    {
        if (!listable(type))
            continue;
        if (const int placed = model.findSlot(type); placed >= 0 && placed != slot)
            continue;
        const auto name = EffectCatalogue::nameAt(type);
        entries.push_back({.id = type + 2,
                           .name = name,
                           .maker = {},
                           .category = effectMenuGroup(name),
                           .format = PluginSearch::builtIn});
    }
    return entries;
}

// Any id below 2 empties the slot, including the combo box's 0 for no selection; id 7 puts in kind
// 5. The controls are not updated here: that needs a refresh() after onChanged.
void SlotPanel::choose(int id)
{
    const bool empty = id < 2;
    const int type = id - 2;
    bool wasPlaced = false;
    // This search must come before setSlotType(), after which the kind would be found in this
    // slot. A kind new to the chain starts with its bypass off, while choosing one that is already
    // placed keeps its bypass.
    if (!empty)
        for (int s = 0; s < model.numSlots(); ++s)
            wasPlaced = wasPlaced || model.slotType(s) == type;
    model.setSlotType(slot, empty ? -1 : type);
    if (!empty && !wasPlaced)
        model.setTypeBypassed(type, false);
    const auto n = juce::String(slot + 1);
    announce(*this,
             empty ? "Slot " + n + " emptied" : "Slot " + n + " set to " + EffectCatalogue::nameAt(type));
    onChanged();
}

void SlotPanel::bypassClicked()
{
    const int t = currentType();
    if (t < 0 || refreshing)
        return;
    // Bypass belongs to the kind, not to the slot number, so it is written under the type.
    model.setTypeBypassed(t, bypassButton.getToggleState());
    announce(*this, EffectCatalogue::nameAt(t) + (bypassButton.getToggleState() ? " bypassed" : " on"));
    repaint();
    onChanged();
}

// Stores the fold state and changes the button, but does not hide the panel: refresh() does that
// from `folded`. onChanged is called because heightForWidth() now gives another value. Asking for
// the present state does nothing, not even an announcement.
void SlotPanel::setFolded(bool fold, bool withAnnouncement)
{
    if (fold == folded)
        return;
    folded = fold;
    refreshing = true;
    foldButton.setToggleState(fold, juce::dontSendNotification);
    foldButton.setButtonText(fold ? "Open" : "Fold");
    refreshing = false;
    if (withAnnouncement)
        announce(*this, "Slot " + juce::String(slot + 1) + (fold ? " folded" : " opened"));
    onChanged();
}

void SlotPanel::tick()
{
    if (const bool paste = canPaste(); paste != pasteButton.isEnabled())
        pasteButton.setEnabled(paste);
}

// A light alternative to refresh(): only the bypass button is compared and set, the menu and panel
// stay as they are, and onChanged is not called. The repaint updates the dimming.
void SlotPanel::followModel()
{
    const int t = currentType();
    if (t >= 0 && bypassButton.getToggleState() != model.isTypeBypassed(t))
    {
        refreshing = true;
        bypassButton.setToggleState(model.isTypeBypassed(t), juce::dontSendNotification);
        refreshing = false;
        repaint();
    }
}

// An open slot is the header plus the height its panel asks for. With a panel of 300, a width of
// 800 gives 344; the panel starts at 40, so resized() hands it 304, 4 more than it asked for.
// Below 700 the pair is 72 and 68.
int SlotPanel::heightForWidth(int W) const
{
    if (currentType() < 0)
        return 96;
    if (!folded && panel != nullptr)
        return (W >= 700 ? 44 : 72) + panel->heightForWidth(W);
    return W >= 700 ? 46 : 74;
}

// Below 700 pixels the action buttons take a second row from y 38 to 62, so the panel starts at
// 68. An empty slot hides those buttons and needs no second row.
int SlotPanel::panelTop() const
{
    return currentType() >= 0 && getWidth() < 700 ? 68 : 40;
}

void SlotPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    const bool narrow = W < 560, wide = W >= 700;
    int x = W - 8;
    // Places controls from right to left: x is the left edge of the last one placed, so the calls
    // below must run from the rightmost button inwards.
    auto place = [&](juce::Component& c, int width, int gapBefore)
    {
        x -= gapBefore + width;
        c.setBounds(x, 6, width, 28);
    };
    place(bypassButton, narrow ? 64 : 72, 0);
    place(foldButton, narrow ? 46 : 56, 6);
    place(nextButton, narrow ? 26 : 30, 6);
    place(presetButton, narrow ? 66 : 96, 2);
    place(prevButton, narrow ? 26 : 30, 2);

    const int y = wide ? 8 : 38;
    // Wide slots continue the same row to the left of the preset buttons; others start the second
    // row at the right edge. At a width of 800, prevButton is at 492, so Reset lands at 432 and
    // Undo at 202.
    int ax = wide ? prevButton.getX() - 60 : W - 60;
    juce::TextButton* actions[] = {&resetButton, &pasteButton, &copyButton, &redoButton, &undoButton};
    for (int i = 0; i < 5; ++i)
    {
        actions[i]->setBounds(ax, y, 52, 24);
        // The step of 62 after Copy leaves a gap of 10 instead of 4, which sets Undo and Redo
        // apart from the settings buttons.
        ax -= actions[i] == &copyButton ? 62 : 56;
    }
    const int right = wide ? undoButton.getX() : prevButton.getX();
    // Starts right of the number badge and ends 6 pixels before the next button, within 60 to 166.
    // At a width of 800, `right` is 202 and the chooser is 154 wide.
    chooser.setBounds(42, 6, juce::jlimit(60, 166, right - 48), 28);
    if (panel != nullptr)
    {
        const int top = panelTop();
        panel->setBounds(0, top, W, juce::jmax(0, H - top));
    }
}

void SlotPanel::paint(juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const int t = currentType();
    const bool bypassed = t >= 0 && model.isTypeBypassed(t);
    auto bg = Theme::sectionBg;
    if (bypassed)
        bg = bg.withMultipliedAlpha(0.75f);
    g.setColour(bg);
    g.fillRoundedRectangle(0.0f, 0.0f, (float) W, (float) H, 8.0f);
    g.setColour(Theme::sectionBorder);
    g.drawRoundedRectangle(0.5f, 0.5f, (float) juce::jmax(0, W - 1), (float) juce::jmax(0, H - 1), 8.0f,
                           1.0f);

    auto accent = t >= 0 ? accentColourForType(t) : juce::Colour(emptyAccent);
    if (bypassed)
        accent = accent.withAlpha((juce::uint8) 0x66);
    g.setColour(accent);
    g.fillRoundedRectangle(0.0f, 0.0f, 5.0f, (float) H, 2.0f);
    g.fillEllipse(14.0f, 10.0f, 22.0f, 22.0f);
    g.setColour(juce::Colour(0xff111111));
    g.setFont(TessaroLookAndFeel::uiFont("Bold", 13.0f));
    g.drawText(juce::String(slot + 1), 14, 10, 22, 22, juce::Justification::centred, false);

    if (t >= 0)
    {
        const int x = chooser.getRight() + 8;
        // The group name uses what is left between the chooser and the next button, and is dropped
        // below 50 pixels. At a width of 600 that is 292 - 6 - 216 = 70, so it is drawn; at 800
        // nothing is left.
        const int avail = (W < 700 ? prevButton.getX() : undoButton.getX()) - 6 - x;
        if (avail >= 50)
        {
            // Falls back to the catalogue's name when the model has no effect for the kind.
            const auto* fx = model.hasEffect(t) ? model.effectForType(t) : nullptr;
            g.setColour(Theme::textDim);
            g.setFont(TessaroLookAndFeel::uiFont("Regular", 12.0f));
            g.drawText(effectMenuGroup(fx != nullptr ? fx->name() : EffectCatalogue::nameAt(t)), x, 6,
                       juce::jmin(avail, 120), 28, juce::Justification::centredLeft, true);
        }
    }
    else
    {
        g.setColour(Theme::textDim);
        g.setFont(TessaroLookAndFeel::uiFont("Regular", 14.0f));
        g.drawText("Empty slot. Choose an effect in the list above.", 0, 40, W, juce::jmax(0, H - 40),
                   juce::Justification::centred, true);
    }
}

// Darkens the panel of a bypassed effect. It has to be drawn after the children, since paint()
// lies beneath them. The header stays clear, and `top` must match panelTop().
void SlotPanel::paintOverChildren(juce::Graphics& g)
{
    const int t = currentType();
    if (t < 0 || !model.isTypeBypassed(t) || folded)
        return;
    const int top = getWidth() < 700 ? 68 : 40;
    g.setColour(juce::Colours::black.withAlpha((juce::uint8) 0x9e));
    g.fillRoundedRectangle(0.0f, (float) top, (float) getWidth(), (float) juce::jmax(0, getHeight() - top),
                           8.0f);
}
