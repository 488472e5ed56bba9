/*
 * Puts two rows of controls above an effect's editor and keeps editor, frame and window in step.
 * Sizes travel both ways: resized lays out the bars and then the editor from the frame's size,
 * while an editor that changes its own size reaches editorResized, which fits the window to it and
 * lays out again. Both rest on naturalW and naturalH, the editor's unscaled size. An editor too
 * large for its area moves into a viewport, and leaveScrollMode must take it out again before it
 * is replaced or destroyed. A timer picks up bypass and clipboard changes made elsewhere.
 */
#include "effects/framework/ui/BypassFrame.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/framework/EffectClipboard.h"
#include "effects/framework/ui/EffectWindow.h"
#include "effects/framework/InsertEffect.h"

#include <cmath>

namespace
{
constexpr juce::uint32 goldOnBackground = 0xff1a1a1e;
constexpr juce::uint32 goldOnText = 0xffe0c040;

void announce(const juce::Component& from, const juce::String& text)
{
    if (A11y::screenReaderActive() && text.isNotEmpty())
        A11y::announce(from, text, false);
}

/** The display area that holds the window, less the native frame's borders. */
juce::Rectangle<int> usableArea(juce::Component& window)
{
    // A window that touches no display falls back to the primary one, and without any display to a
    // fixed 1920 x 1080 area, so callers get a usable size in each case.
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect(window.getScreenBounds());
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    auto area = display != nullptr ? display->userArea : juce::Rectangle<int>(0, 0, 1920, 1080);
    auto* peer = window.getPeer();
    if (peer == nullptr && window.getParentComponent() != nullptr)
        peer = window.getParentComponent()->getPeer();
    // The native frame lies outside the component's bounds, so its borders come off the area here;
    // while the platform reports no frame size, the area stays whole.
    if (peer != nullptr)
        if (const auto frame = peer->getFrameSizeIfPresent())
            area = (*frame).subtractedFrom(area);
    return area;
}
} // namespace

// Stands in for childBoundsChanged while the editor sits in the viewport and is no direct child of
// the frame. A change to the natural size itself is ignored, so layoutEditor's own setBounds does
// not come back as a new resize.
void BypassFrame::EditorWatch::componentMovedOrResized(juce::Component& c, bool, bool wasResized)
{
    if (wasResized && frame.naturalW > 0 &&
        (c.getWidth() != frame.naturalW || c.getHeight() != frame.naturalH))
        frame.editorResized(c.getWidth(), c.getHeight());
}

// Takes ownership of the editor. Both the editor and the effect may be null, which is the empty
// slot; the buttons are created all the same, and their handlers check for what is absent.
BypassFrame::BypassFrame(juce::Component* ed, InsertEffect* fx, std::function<bool()> bypassed,
                         std::function<void(bool)> setBypass)
    : editor(ed), effect(fx), isBypassed(std::move(bypassed)), setBypassed(std::move(setBypass))
{
    jassert(isBypassed != nullptr);
    if (editor != nullptr)
        addAndMakeVisible(*editor);

    bypassButton.setButtonText(Lang::tr("Bypass"));
    bypassButton.setClickingTogglesState(true);
    bypassButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(goldOnBackground));
    bypassButton.setColour(juce::TextButton::textColourOnId, juce::Colour(goldOnText));
    // Its own gold-on-dark face, not the look-and-feel's generic one, which a light theme washes out.
    bypassButton.getProperties().set("keepColours", true);
    bypassButton.setToggleState(isBypassed && isBypassed(), juce::dontSendNotification);
    bypassButton.setTitle(Lang::tr("Bypass") + (effect != nullptr ? " " + effect->name() : juce::String()));
    bypassButton.setDescription(
        Lang::tr("Bypass this effect: it passes the sound unchanged. Press to switch."));
    bypassButton.onClick = [this]
    {
        // The click has already flipped the toggle, so its state is the one to apply.
        if (setBypassed)
            setBypassed(bypassButton.getToggleState());
        announce(*this, bypassButton.getTitle() + Lang::tr(bypassButton.getToggleState() ? " on" : " off"));
    };
    addAndMakeVisible(bypassButton);
    paramClicker.attach(bypassButton, "__bypass");

    undoButton.setButtonText(Lang::tr("Undo"));
    redoButton.setButtonText(Lang::tr("Redo"));
    resetWindowButton.setButtonText(Lang::tr("Reset Window"));

    // Without an effect the history stays null, and historyStep then reports that there is nothing
    // to undo or redo.
    if (effect != nullptr)
        history = std::make_unique<PluginUndo>(*effect);

    undoButton.onClick = [this] { historyStep(false); };
    redoButton.onClick = [this] { historyStep(true); };
    resetWindowButton.onClick = [this]
    {
        // The window is looked up at each click, because the frame has no parent yet while it is
        // being constructed.
        if (auto* window = findParentComponentOfClass<EffectWindow>())
            window->restoreDefaultSize();
    };
    addAndMakeVisible(undoButton);
    addAndMakeVisible(redoButton);
    addAndMakeVisible(resetWindowButton);

    onTopButton.setButtonText(Lang::tr("On top"));
    onTopButton.setClickingTogglesState(true);
    // The window around the frame sets the choice it follows once it holds the frame.
    onTopButton.setToggleState(true, juce::dontSendNotification);
    onTopButton.setTitle(Lang::tr("Always on top"));
    onTopButton.setDescription(
        Lang::tr("On: plug-in windows stay above the mixer. Off: they behave like normal "
                 "windows. Applies to every plug-in window."));
    onTopButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(goldOnBackground));
    onTopButton.setColour(juce::TextButton::textColourOnId, juce::Colour(goldOnText));
    onTopButton.getProperties().set("keepColours", true);
    onTopButton.onClick = [this]
    {
        const bool on = onTopButton.getToggleState();
        if (auto* window = findParentComponentOfClass<EffectWindow>())
            window->chooseWindowsOnTop(on);
        announce(*this, Lang::tr(on ? "Plug-in windows stay on top" : "Plug-in windows are normal windows"));
    };
    addAndMakeVisible(onTopButton);

    const auto slotName = effect != nullptr ? effect->name() : Lang::tr("Empty");
    insertButton.setTitle(Lang::tr("INSERT slot") + ": " + slotName);
    insertButton.setDescription(Lang::tr("Opens the INSERT menu: change the effect or plug-in in this slot"));
    insertButton.setTooltip(
        slotName + " - " +
        Lang::tr("change the effect or plug-in in this slot (the same menu as the slot in "
                 "the strip)"));
    insertButton.onClick = [this]
    {
        if (auto* window = findParentComponentOfClass<EffectWindow>())
            if (window->insertMenuRequested)
                window->insertMenuRequested(&insertButton);
    };
    addAndMakeVisible(insertButton);

    if (hasCopyGroup())
    {
        copyButton.setButtonText(Lang::tr("Copy"));
        pasteButton.setButtonText(Lang::tr("Paste"));
        resetButton.setButtonText(Lang::tr("Reset"));
        copyButton.onClick = [this] { copySettings(); };
        pasteButton.onClick = [this] { pasteSettings(); };
        resetButton.onClick = [this] { resetSettings(); };
        addAndMakeVisible(copyButton);
        addAndMakeVisible(pasteButton);
        addAndMakeVisible(resetButton);
        // No clipboard can be found before the frame has a parent, so Paste starts disabled and
        // the timer enables it later.
        updatePasteEnabled();
    }
    if (hasCopyGroup())
        setupPresetBar();
    applyHelpTexts();

    // An editor that shows a window of its own (a hosted plug-in's) keeps its size: scaling would
    // only reach its frame, not what it draws.
    scaledEditor = editor == nullptr || !(bool) editor->getProperties()["nativeSize"];
    if (editor != nullptr)
    {
        // Must be known before setSize below, which runs resized and through it layoutEditor.
        naturalW = editor->getWidth();
        naturalH = editor->getHeight();
    }
    // An editor of no width (a layout that cannot be used) gets the same room as no editor.
    setSize(naturalW > 0 ? naturalW : emptyWidth, naturalH + barsHeight());
    startTimer(100);
}

// The editor may still be shown by the viewport and have editorWatch as its listener. Both ties
// are cut here, while all members still exist, so the order of their destruction does not matter.
BypassFrame::~BypassFrame()
{
    stopTimer();
    leaveScrollMode();
}

// The constructor adds Copy, Paste and Reset only when this holds, and resized asks again before
// it gives them room.
bool BypassFrame::hasCopyGroup() const
{
    return effect != nullptr && effect->numParams() > 0;
}

juce::Colour BypassFrame::accentColour()
{
    return effect != nullptr ? effectCategoryColour(effect->name()) : juce::Colour(0xff40c040);
}

// The INSERT button is left out: its tooltip names the effect in the slot and is set in the
// constructor.
void BypassFrame::applyHelpTexts()
{
    bypassButton.setTooltip(VellHelp::text("h.fx.bypass"));
    undoButton.setTooltip(VellHelp::text("h.fx.undo"));
    redoButton.setTooltip(VellHelp::text("h.fx.redo"));
    resetWindowButton.setTooltip(VellHelp::text("h.fx.size"));
    onTopButton.setTooltip(VellHelp::text("h.fx.top"));
    copyButton.setTooltip(VellHelp::text("h.fx.copy"));
    pasteButton.setTooltip(VellHelp::text("h.fx.paste"));
    resetButton.setTooltip(VellHelp::text("h.fx.reset"));
}

// Returns whether a step was taken. A history exists only with an effect, so past the first check
// the effect can be used without a test of its own.
bool BypassFrame::historyStep(bool redo)
{
    if (history == nullptr || !history->step(redo))
    {
        announce(*this, Lang::tr(redo ? "Nothing to redo" : "Nothing to undo"));
        return false;
    }
    announce(*this, Lang::tr(redo ? "Redo" : "Undo") + " " + effect->name());
    return true;
}

// Settings fit only an effect of the same type, so Paste is enabled just when the clipboard holds
// this effect's typeId.
void BypassFrame::updatePasteEnabled()
{
    if (effect == nullptr)
        return;
    const auto* clipboard = findClipboard();
    pasteButton.setEnabled(clipboard != nullptr && clipboard->typeId == effect->typeId());
}

// The clipboard belongs to a parent component that implements Holder; the result is null while the
// frame is not inside one, so callers must check it.
EffectClipboard* BypassFrame::findClipboard() const
{
    auto* holder = findParentComponentOfClass<EffectClipboard::Holder>();
    return holder != nullptr ? &holder->effectClipboard() : nullptr;
}

void BypassFrame::copySettings()
{
    auto* clipboard = findClipboard();
    if (effect == nullptr || clipboard == nullptr)
        return;
    clipboard->copyFrom(*effect);
    updatePasteEnabled();
}

// The editor is rebuilt only after a successful paste, so that its controls start from the new
// values; a refused paste leaves it as it is.
void BypassFrame::pasteSettings()
{
    const auto* clipboard = findClipboard();
    if (effect != nullptr && clipboard != nullptr && clipboard->pasteInto(*effect))
        rebuildEditor();
}

void BypassFrame::resetSettings()
{
    if (effect == nullptr)
        return;
    setPresetName({});
    refreshPresetLabel();
    EffectEdit::resetToDefaults(*effect);
    for (int i = 0; i < InsertEffect::numExtraKeySources; ++i)
        EffectEdit::writeExtraKey(*effect, i, -1, EffectEdit::Source::preset);
    // Comes last, so the new editor is built from the values just reset.
    rebuildEditor();
}

// Leaves the editor without a parent: the caller must add it to the frame again or let it go. The
// listener goes first, so nothing done to the editor afterwards is reported through it.
void BypassFrame::leaveScrollMode()
{
    if (!inViewport)
        return;
    if (editor != nullptr)
        editor->removeComponentListener(&editorWatch);
    viewport.setViewedComponent(nullptr, false);
    removeChildComponent(&viewport);
    inViewport = false;
}

// Replaces the editor but keeps the frame's size, so the new one is fitted into the room the old
// one had. The old editor is destroyed at the assignment, after it has left the viewport and the
// frame.
void BypassFrame::rebuildEditor()
{
    leaveScrollMode();
    if (editor != nullptr)
        removeChildComponent(editor.get());
    std::unique_ptr<juce::Component> fresh(effect != nullptr ? createEffectEditor(*effect) : nullptr);
    editor = std::move(fresh);
    // Zero stands for no known size: childBoundsChanged and EditorWatch then report no resize, and
    // layoutEditor does not scale.
    naturalW = naturalH = 0;
    if (editor != nullptr)
    {
        addAndMakeVisible(*editor);
        naturalW = editor->getWidth();
        naturalH = editor->getHeight();
    }
    // The frame's own bounds did not change, so no resize event would lay out the new editor.
    resized();
}

void BypassFrame::paint(juce::Graphics& g)
{
    const int W = getWidth();
    g.fillAll(Theme::bodyBg);
    const int e = juce::jmin(getHeight(), topBarHeight);
    g.setColour(Theme::topbarBg);
    g.fillRect(0, 0, W, e);
    g.setColour(Theme::sectionBorder);
    g.drawLine(0.0f, (float) e - 0.5f, (float) W, (float) e - 0.5f, 1.0f);
    // The preset bar takes the top bar's colour at 80 percent brightness: a channel of 100 becomes
    // 80.
    const auto c = Theme::topbarBg;
    g.setColour(juce::Colour((juce::uint8)(c.getRed() * 0.8f), (juce::uint8)(c.getGreen() * 0.8f),
                             (juce::uint8)(c.getBlue() * 0.8f), c.getAlpha()));
    g.fillRect(0, e, W, presetBarHeight);
    g.setColour(Theme::sectionBorder);
    g.drawLine(0.0f, (float) (e + presetBarHeight) - 0.5f, (float) W, (float) (e + presetBarHeight) - 0.5f,
               1.0f);
    if (effect != nullptr)
    {
        g.setColour(accentColour());
        g.fillRoundedRectangle(10.0f, (float) e * 0.5f - 9.0f, 3.0f, 18.0f, 1.5f);
    }
}

void BypassFrame::resized()
{
    const int W = getWidth(), H = getHeight();
    // On a low frame the top bar takes its height first, the preset bar what is left and the
    // editor the rest, so none of the three heights turns negative.
    const int e = juce::jmin(H, topBarHeight);
    const int f = juce::jmin(H - e, presetBarHeight);
    const juce::Rectangle<int> row(10, 6, juce::jmax(W - 20, 0), juce::jmax(e - 12, 0));

    // With an effect the INSERT button starts at 10 + 22 = 32, clear of the accent strip that
    // paint draws from 10 to 13; without one it starts at 16.
    int left = row.getX() + (effect != nullptr ? 22 : 6);
    insertButton.setBounds(left + (34 - 34) / 2, row.getY() + (row.getHeight() - 24) / 2, 34, 24);
    left += 34 + 8;

    // The buttons sit from the right in groups: the window's (Reset Window, On top, Bypass), the
    // settings' (Reset, Paste, Copy) and the history's (Redo, Undo). When the row is short, Copy, Paste
    // and Reset go first, then On top and Reset Window, then Redo; Undo goes last and Bypass only
    // narrows: an editor opened narrow on a small screen still has its undo under the mouse.
    struct Slot
    {
        juce::Component* button;
        int width, group, innerGap;
        bool shown;
    };
    enum
    {
        windowGroup,
        settingsGroup,
        historyGroup
    };
    const bool copyGroup = hasCopyGroup();
    // In their places from the right.
    Slot slots[] = {
        {&resetWindowButton, 92, windowGroup, 6, false}, {&onTopButton, 64, windowGroup, 6, false},
        {&bypassButton, 74, windowGroup, 6, true},       {&resetButton, 46, settingsGroup, 3, false},
        {&pasteButton, 46, settingsGroup, 3, false},     {&copyButton, 46, settingsGroup, 3, false},
        {&redoButton, 42, historyGroup, 3, false},       {&undoButton, 42, historyGroup, 3, false}};
    // Indices into slots, so both lists must keep the same order.
    enum
    {
        resetWindowSlot,
        onTopSlot,
        bypassSlot,
        resetSlot,
        pasteSlot,
        copySlot,
        redoSlot,
        undoSlot
    };
    const int room = juce::jmax(0, row.getRight() - left);
    // The width of the buttons shown so far with their gaps: 8 between groups, innerGap within
    // one. Bypass and Undo need 74 + 8 + 42 = 124, the full set 489.
    auto needed = [&]
    {
        int total = 0;
        const Slot* previous = nullptr;
        for (const auto& slot : slots)
            if (slot.shown)
            {
                if (previous != nullptr)
                    total += previous->group == slot.group ? slot.innerGap : 8;
                total += slot.width;
                previous = &slot;
            }
        return total;
    };
    // Buttons get their room in this order, and the first that does not fit ends the search, so a
    // narrower one further on cannot take its place. With a room of 240, Undo and Redo fit beside
    // Bypass; Reset Window would need 267, and On top, which would fit with 239, is not tried.
    const int need[] = {undoSlot, redoSlot, resetWindowSlot, onTopSlot, resetSlot, pasteSlot, copySlot};
    for (const int index : need)
    {
        if (slots[index].group == settingsGroup && !copyGroup)
            continue;
        slots[index].shown = true;
        if (needed() > room)
        {
            slots[index].shown = false;
            break;
        }
    }
    // Bypass alone narrows with the row rather than go.
    slots[bypassSlot].width = juce::jmin(74, room);

    // The right edge of the next button, moving left with each one placed.
    int right = row.getRight();
    const Slot* previous = nullptr;
    for (auto& slot : slots)
    {
        if (!slot.shown)
        {
            slot.button->setVisible(false);
            continue;
        }
        // The gaps must match those in needed(), or a row judged to fit could run into the INSERT
        // button.
        if (previous != nullptr)
            right -= previous->group == slot.group ? slot.innerGap : 8;
        slot.button->setBounds(right - slot.width, row.getY(), slot.width, row.getHeight());
        slot.button->setVisible(true);
        right -= slot.width;
        previous = &slot;
    }

    layoutPresetBar(e + 3, juce::jmax(f - 6, 0));
    layoutEditor({0, e + f, W, juce::jmax(0, H - e - f)});
}

// Enlarges a scaled editor to fill the area, but does not shrink it: one that is too large keeps
// its natural size and scrolls. An editor that may not be scaled, or has no natural size, simply
// gets the area as its bounds.
void BypassFrame::layoutEditor(juce::Rectangle<int> area)
{
    if (editor == nullptr)
        return;
    if (scaledEditor && naturalW > 0 && naturalH > 0)
    {
        // The smaller ratio keeps both sides inside: an area of 1200 x 900 for a natural 600 x 400
        // gives min(2.25, 2) = 2.
        const float s = juce::jmin((float) area.getHeight() / (float) naturalH,
                                   (float) area.getWidth() / (float) naturalW);
        // A tiny shortfall still counts as fitting: 1499 pixels for a natural 1500 give 0.9993 and
        // bring up no scroll bars.
        if (s < 0.999f)
        {
            if (!inViewport)
            {
                // A scale left over from the other mode would otherwise still apply inside the
                // viewport.
                editor->setTransform({});
                removeChildComponent(editor.get());
                // The false leaves ownership with the frame; the viewport must not delete the
                // editor.
                viewport.setViewedComponent(editor.get(), false);
                viewport.setScrollBarsShown(true, true, true, true);
                addAndMakeVisible(viewport);
                editor->addComponentListener(&editorWatch);
                inViewport = true;
            }
            editor->setBounds(0, 0, naturalW, naturalH);
            viewport.setBounds(area);
        }
        else
        {
            if (inViewport)
            {
                leaveScrollMode();
                // leaveScrollMode took the editor out of the viewport, so it needs the frame as
                // its parent again.
                addAndMakeVisible(*editor);
            }
            editor->setBounds(0, 0, naturalW, naturalH);
            // Centres the scaled editor in the spare room: 1200 x 800 in an area of 1200 x 900
            // starts 50 below the area's top. The bounds stay at 0, 0, so the transform alone sets
            // the position.
            const float tx = (float) area.getX() + ((float) area.getWidth() - (float) naturalW * s) / 2.0f;
            const float ty = (float) area.getY() + ((float) area.getHeight() - (float) naturalH * s) / 2.0f;
            editor->setTransform(juce::AffineTransform::scale(s).translated(tx, ty));
        }
        return;
    }
    editor->setBounds(area);
}

// Reacts to an editor that resized itself. Comparing sizes first ends the loop, since the layout's
// own setBounds arrives here too, with the size already known.
void BypassFrame::childBoundsChanged(juce::Component* child)
{
    if (child == nullptr || child != editor.get())
        return;
    if (scaledEditor)
    {
        if (naturalW > 0 && (editor->getWidth() != naturalW || editor->getHeight() != naturalH))
            editorResized(editor->getWidth(), editor->getHeight());
        return;
    }
    // An unscaled editor sets the frame's size directly; the layout that follows gives it back the
    // same bounds, so the sizes settle.
    if (editor->getWidth() != getWidth() || editor->getHeight() != getHeight() - barsHeight())
        setSize(editor->getWidth(), editor->getHeight() + barsHeight());
}

void BypassFrame::editorResized(int w, int h)
{
    // The zoom in use before the change, so it has to be read before naturalW is overwritten: a
    // frame 900 wide around a natural 600 gives 1.5, and an editor that grows to 800 then asks for
    // 1200.
    const float zoom = getWidth() > 0 && naturalW > 0 ? (float) getWidth() / (float) naturalW : 1.0f;
    naturalW = w;
    naturalH = h;
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
    {
        // What the window adds around the frame, such as borders and a title bar; it does not
        // scale with the editor.
        const int chromeW = window->getWidth() - getWidth();
        const int chromeH = window->getHeight() - getHeight();
        const auto area = usableArea(*window);
        const float fitW = (float) (area.getWidth() - chromeW) / (float) (w < 2 ? 1 : w);
        const float fitH = (float) (area.getHeight() - barsHeight() - chromeH) / (float) (h < 2 ? 1 : h);
        // Keeps the old zoom unless the screen is too small for it, and stops at 0.6. Below 1 the
        // window gets smaller but the editor does not: layoutEditor scrolls it. If even 0.6 is too
        // large, the limits on width and height hold the window to the area.
        const float scale = juce::jmax(juce::jmin(zoom, fitW, fitH), 0.6f);

        auto* fxWindow = dynamic_cast<EffectWindow*>(window);
        // The earlier value is put back afterwards, so a call made during another resize does not
        // clear the flag too soon.
        const bool previous = fxWindow != nullptr && fxWindow->resizeInProgress;
        if (fxWindow != nullptr)
            fxWindow->resizeInProgress = true;
        const int width = juce::jmin(area.getWidth(), juce::jmax(0, chromeW + (int) std::lround(w * scale)));
        const int height = juce::jmin(area.getHeight(),
                                      juce::jmax(0, chromeH + (int) std::lround(h * scale) + barsHeight()));
        // Moves the window only as far as it must to lie within the area: 1200 wide on 0 to 1920,
        // x may be at most 720.
        const int x =
            juce::jlimit(area.getX(), area.getX() + juce::jmax(area.getWidth() - width, 0), window->getX());
        const int y =
            juce::jlimit(area.getY(), area.getY() + juce::jmax(area.getHeight() - height, 0), window->getY());
        window->setBounds(x, y, width, height);
        if (fxWindow != nullptr)
        {
            // The size the window took for the new editor becomes its default.
            fxWindow->defaultWidth = window->getWidth();
            fxWindow->defaultHeight = window->getHeight();
            fxWindow->resizeInProgress = previous;
        }
    }
    // Still needed after setBounds: there may be no window, or its bounds may be unchanged, and
    // then nothing has laid out the new natural size.
    resized();
}

// Follows a bypass state changed outside this button. The toggle is set without a notification, so
// onClick does not run and write the state back or announce it.
void BypassFrame::timerCallback()
{
    const bool bypassed = isBypassed && isBypassed();
    if (bypassed != bypassButton.getToggleState())
        bypassButton.setToggleState(bypassed, juce::dontSendNotification);
    updatePasteEnabled();
}
