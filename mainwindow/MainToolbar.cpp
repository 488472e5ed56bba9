/*
 * Dresses the toolbar's controls, adds them straight to the window's content and answers the
 * controllers that ask for slots, help items or new texts. The two show methods set texts and add
 * children but give no bounds; those come from the two place methods and from the slot lists
 * handed out by group id. The place methods cut their space out of the rectangle they are given,
 * so the order of the calls decides what stands where. Later updates change captions, colours and
 * tooltips on the same member controls.
 */
#include "mainwindow/MainToolbar.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "app/VellHelp.h"
#include "effects/framework/EffectSwitches.h"

namespace
{
void styleMenuButton(juce::TextButton& button)
{
    // Connected edges are a hint to the look-and-feel that neighbours touch on both sides, so it
    // need not round those corners.
    button.setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    // A TextButton picks its face by toggle state, so both colours are cleared; with one alone,
    // the other state would still paint a filled face.
    button.setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    button.setColour(juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    button.getProperties().set("menuFont", true);
}
} // namespace

// Only references are kept, so the window, the layout, the switches and the other parts must
// outlive the toolbar. The clock is a reference to the caller's pointer variable: pass a lasting
// variable, since a function's name would bind to a temporary that is gone after the call.
MainToolbar::MainToolbar(juce::Component& windowContent, WindowLayout& windowLayout,
                         const EffectSwitches& effectSwitches, double (*const& clock)(),
                         OtherParts otherParts)
    : window(windowContent), layout(windowLayout), switches(effectSwitches), tapClock(clock),
      others(otherParts)
{
}

void MainToolbar::showMenuButtons()
{
    const std::pair<juce::TextButton*, const char*> menus[] = {{&file, "File"},     {&edit, "Edit"},
                                                               {&view, "View"},     {&setup, "Setup"},
                                                               {&helpMenu, "Help"}, {&about, "About"}};
    for (auto [button, text] : menus)
    {
        button->setButtonText(Lang::tr(text));
        styleMenuButton(*button);
        window.addAndMakeVisible(*button);
    }
}

// Of the parts owned by others, only the device figures and the CPU meter are made children here;
// undo, redo and the rate and sync indicators are not added.
void MainToolbar::showBarControls()
{
    scenePrevious.setButtonText("<");
    sceneNext.setButtonText(">");
    sceneBox.getProperties().set("centredBig", true);
    store.setButtonText(Lang::tr("Store"));
    store.setTooltip(
        VellHelp::winKeyNames(Lang::tr("Store current mixer into this scene and save the file (Ctrl+S)")));
    newScene.setButtonText(Lang::tr("New"));
    newScene.setTooltip(Lang::tr("Create a new scene from the current mixer, after the active one"));
    help.setButtonText("?");
    tap.setButtonText(Lang::tr("Tap"));
    tap.setTooltip(
        Lang::tr("Tap tempo (shortcut: /). Right-click = MIDI / Key Learn: a MIDI note, a CC or a key "
                 "of the computer taps too."));
    // The scene box and the BPM box are not TextButtons, so they cannot join this list and are
    // added on their own below.
    for (auto* button : {&scenePrevious, &sceneNext, &store, &newScene, &help, &tap})
    {
        button->getProperties().set("menuFont", true);
        window.addAndMakeVisible(*button);
    }
    window.addAndMakeVisible(sceneBox);

    bpmBox.setJustificationType(juce::Justification::centred);
    bpmBox.setFont(juce::Font(12.0f));
    // A single click does nothing and a double click opens the editor; leaving the editor keeps
    // what was typed.
    bpmBox.setEditable(false, true);
    bpmBox.setColour(juce::Label::textColourId, Theme::textNormal);
    window.addAndMakeVisible(bpmBox);

    struct ToolbarButton
    {
        juce::TextButton* button;
        const char* text;
        const char* tooltip;
        bool menuFont;
    };
    // A null tooltip here leaves the text to the help key in helpItems. Ducking and the three key
    // buttons have a null key there, so the tooltips in this table are the ones they keep. "Key 0"
    // stands until showKey brings a different text.
    const ToolbarButton toolbar[] = {
        {&pads, "Pads",
         "Sample Pads: shows the pads beside the master channel when pinned, else in the pad window", true},
        {&media, "Media", nullptr, true},
        {&channels, "Channels", "Channels sidebar: show or hide channels in the mixer", true},
        {&meters, "Meters", nullptr, true},
        {&visualiser, "Visualiser", nullptr, true},
        {&ducking, "Ducking",
         "Ducking: turns every Ducking effect on every channel on/off at once. Right-click to map a MIDI CC "
         "or note.",
         true},
        {&keyDown, "-",
         "Key down: lowers every Transposer effect by one note (semitone). Right-click to map a MIDI CC, "
         "note or key.",
         true},
        {&key, "Key 0",
         "The key of the Transposer effects (notes up or down). Click = back to 0. Add a Transposer in an "
         "INSERT slot "
         "first.",
         false},
        {&keyUp, "+",
         "Key up: raises every Transposer effect by one note (semitone). Right-click to map a MIDI CC, note "
         "or key.",
         true},
        {&themePrevious, "<", "Previous theme", true},
        {&theme, "Theme", "Theme: choose a colour theme (View > Theme, Setup > Theme to edit)", true},
        {&themeNext, ">", "Next theme", true},
        {&zoom, "100%",
         "UI Zoom: the size of the whole app. Click for the sizes; Ctrl + Shift + = bigger, Ctrl + Shift + - "
         "smaller (Key Commands).",
         true},
        {&add, "Add", nullptr, true},
        {&del, "Del", nullptr, true},
    };
    for (const auto& entry : toolbar)
    {
        entry.button->setButtonText(Lang::tr(entry.text));
        if (entry.tooltip != nullptr)
            entry.button->setTooltip(Lang::tr(entry.tooltip));
        // The property is only ever set to true; a row with false leaves it absent.
        if (entry.menuFont)
            entry.button->getProperties().set("menuFont", true);
        window.addAndMakeVisible(*entry.button);
    }
    ducking.getProperties().set("keepColours", true);
    theme.getProperties().set("dropArrow", true);
    // The title is what a screen reader speaks. Without one a button falls back to its caption,
    // which here would be "<", ">" or "100%". These four are not in helpItems, so their titles are
    // set here.
    themePrevious.setTitle(Lang::tr("Previous theme"));
    theme.setTitle(Lang::tr("Theme"));
    themeNext.setTitle(Lang::tr("Next theme"));
    zoom.setTitle(Lang::tr("UI Zoom"));
    // This must follow the table's loop, which would otherwise put its own captions back. The
    // slots of these two buttons are just 34 pixels wide.
    if (Lang::isIndonesian())
    {
        add.setButtonText("Tbh");
        del.setButtonText("Hps");
    }

    auto& deviceStatus = others.deviceStatus;
    deviceStatus.setText(Lang::tr("No Device | --- kHz | --- samples | --- ms"), juce::dontSendNotification);
    deviceStatus.setJustificationType(juce::Justification::centredLeft);
    deviceStatus.setFont(juce::Font(12.0f));
    window.addAndMakeVisible(deviceStatus);
    learnIndicator.setText("CC", juce::dontSendNotification);
    learnIndicator.setFont(juce::Font(11.0f, juce::Font::bold));
    learnIndicator.setJustificationType(juce::Justification::centred);
    window.addAndMakeVisible(learnIndicator);
    window.addAndMakeVisible(others.cpuMeter);
}

// The y is counted from 0 and not from the row's own top, so the row has to start at the top of
// the window. With a row height of 24 the buttons stand at y = (24 - 22) / 2 = 1.
void MainToolbar::placeMenuButtons(juce::Rectangle<int>& menuRow, int rowHeight)
{
    for (int i = 0; i < 6; ++i)
    {
        // Each call shortens the row, so the next button's x follows from what is left and not
        // from the index.
        const int x = ToolbarGroupsController::takeSlot(menuRow, 46, true);
        menuButton(i).setBounds(x, (rowHeight - 22) / 2, 46, 22);
    }
}

void MainToolbar::placeHelpButton(juce::Rectangle<int>& topBar)
{
    ToolbarGroupsController::placeInSlot(&help, topBar, 26, 22, false);
    // This slot holds no control; it is taken only to keep a gap before whatever is placed next in
    // the bar.
    ToolbarGroupsController::takeSlot(topBar, 8, true);
}

// The index is clamped, not checked: -1 gives File and 9 gives About. The order must stay that of
// the indices 0 to 5 that callers use, and placeMenuButtons relies on it for the order on screen.
juce::TextButton& MainToolbar::menuButton(int index) noexcept
{
    juce::TextButton* const buttons[] = {&file, &edit, &view, &setup, &helpMenu, &about};
    return *buttons[juce::jlimit(0, 5, index)];
}

void MainToolbar::updateDuckingButton()
{
    // Read once, so the face and the caption agree even if the switch changes while this runs.
    const bool on = switches.duckingEnabled.load();
    ducking.setColour(juce::TextButton::buttonColourId, on ? Theme::buttonBg : Theme::muteRed);
    // The look-and-feel paints this button's own face plain, hovered or held, lighter at the top and
    // darker at the bottom: the caption reads on all of them.
    const auto text =
        ThemeUtil::readableOn(on ? Theme::monoOrange : juce::Colours::white,
                              {Theme::buttonBg.brighter(0.06f), Theme::buttonBg.darker(0.08f),
                               Theme::buttonHover.brighter(0.06f), Theme::buttonHover.darker(0.08f),
                               Theme::buttonDown.brighter(0.06f), Theme::buttonDown.darker(0.08f)});
    // Both states get the same colour, so the button's toggle state cannot bring back a caption
    // that was not chosen for these faces.
    ducking.setColour(juce::TextButton::textColourOffId, text);
    ducking.setColour(juce::TextButton::textColourOnId, text);
}

// Keeps the controller's order and carries each theme's id along, which is the id that comes back
// through onPick.
std::vector<ScenePicker::Row> MainToolbar::themeListRows(ThemeController& themes)
{
    std::vector<ScenePicker::Row> rows;
    for (const auto& row : themes.themeRows())
        rows.push_back({row.name, row.id, row.current, false, false, false});
    return rows;
}

void MainToolbar::showThemeList(ThemeController& themes)
{
    // The list can outlive the controller (the window closing under it): it then shows and picks nothing.
    ScenePicker::Callbacks callbacks;
    // The rows are built at each call, so the list shows the themes as they are then. The builder
    // is static, so the callback holds no pointer to the toolbar.
    callbacks.rows = [weak = juce::WeakReference<ThemeController>(&themes)]
    { return weak.get() != nullptr ? themeListRows(*weak.get()) : std::vector<ScenePicker::Row>(); };
    // The weak reference is read into a pointer once and tested before use; a pick after the
    // controller has gone is dropped.
    callbacks.onPick = [weak = juce::WeakReference<ThemeController>(&themes)](int id)
    {
        if (auto* controller = weak.get())
            controller->chooseTheme(id);
    };
    ScenePicker::show(theme, std::move(callbacks));
}

// The text is set without notification, so a tempo shown here is not taken for one the user typed
// into the box.
void MainToolbar::showTempo(const juce::String& text, bool automatic, const juce::String& helpText)
{
    bpmBox.setText(text, juce::dontSendNotification);
    bpmBox.setColour(juce::Label::textColourId, automatic ? Theme::accentBlue : Theme::textNormal);
    bpmBox.setTooltip(helpText);
}

// The description is written only when the caption differs from the one shown, so a caller must
// change the two together. The three buttons are enabled at each call, whether or not the text
// changed.
void MainToolbar::showKey(const juce::String& text, const juce::String& description)
{
    if (key.getButtonText() != text)
    {
        key.setButtonText(text);
        key.setDescription(description);
    }
    for (auto* button : {&keyDown, &key, &keyUp})
        button->setEnabled(true);
}

void MainToolbar::keysShowLearnState(const juce::String& text)
{
    learnIndicator.setText(text, juce::dontSendNotification);
}

// Each entry gives the control, its width, its height and the gap after it. An unknown id gets an
// empty list, so a new group needs a branch here before it can show anything.
std::vector<ToolbarGroupsController::Slot> MainToolbar::toolbarSlots(const juce::String& id)
{
    // The last item's gap is the group's own trailing gap. The sample-rate and sync indicators have no
    // component in this build yet; their slots stay so the items after them keep their places.
    if (id == "undo")
        return {{&others.undo, 30, 22, 2}, {&others.redo, 30, 22, 8}};
    if (id == "channels")
        return {{&del, 34, 22, 2}, {&add, 34, 22, 4}, {&channels, 76, 22, 8}};
    // The arrows and the box touch, as the gaps between them are 0. The whole group takes 22 + 150
    // + 22 + 8 + 46 + 2 + 46 + 8 = 304 pixels.
    if (id == "scenes")
        return {{&scenePrevious, 22, 22, 0},
                {&sceneBox, 150, 22, 0},
                {&sceneNext, 22, 22, 8},
                {&store, 46, 22, 2},
                {&newScene, 46, 22, 8}};
    if (id == "pads")
        return {{&pads, 44, 22, 4}, {&media, 76, 22, 8}};
    if (id == "meters")
        return {{&meters, 68, 22, 8}};
    if (id == "visualiser")
        return {{&visualiser, 84, 22, 8}};
    if (id == "ducking")
        return {{&ducking, 64, 22, 8}};
    if (id == "transpose")
        return {{&keyDown, 24, 22, 0}, {&key, 52, 22, 0}, {&keyUp, 24, 22, 8}};
    if (id == "cpu")
        return {{&others.cpuMeter, 76, -2, 4}};
    if (id == "status")
        return {{&learnIndicator, 40, -4, 6},
                {&others.sampleRate, 54, -4, 6},
                {&others.deviceStatus, 170, -4, 8}};
    if (id == "tempo")
        return {{&tap, 38, 22, 0}, {&bpmBox, 68, 22, 2}, {&others.sync, 54, 22, 4}, {&zoom, 70, 22, 8}};
    if (id == "theme")
        return {{&themePrevious, 22, 22, 0}, {&theme, 96, 22, 0}, {&themeNext, 22, 22, 8}};
    return {};
}

// The layout runs first so that the repaint shows the new places. Moving a child redraws only the
// areas it left and entered; repainting the whole content also renews what the content itself
// draws around the groups.
void MainToolbar::toolbarGroupsMoved()
{
    layout.layOutAgain();
    window.repaint();
}

// The items refer to the live controls, so the list must not outlive the toolbar or the parts
// handed in. The Channels, theme and zoom buttons are not listed; showBarControls gives them their
// texts.
std::vector<HelpController::Item> MainToolbar::helpItems()
{
    // Items with a null key keep the tooltip they were given at construction (or by the CPU meter's
    // refresh, or the tempo display); items with a null title get none. The CPU meter's tooltip is a
    // changing report, not a description of the control.
    return {
        {file, "h.tb.file", "File menu"},
        {edit, "h.tb.edit", "Edit menu"},
        {view, "h.tb.view", "View menu"},
        {setup, "h.tb.setup", "Setup menu"},
        {helpMenu, "h.tb.helpMenu", "Help menu"},
        {about, "h.tb.about", "About"},
        {others.undo, "h.tb.undo", "Undo"},
        {others.redo, "h.tb.redo", "Redo"},
        {del, "h.tb.del", "Delete channel"},
        {add, "h.tb.add", "Add channel"},
        {scenePrevious, "h.tb.scenePrev", "Previous scene"},
        {sceneNext, "h.tb.sceneNext", "Next scene"},
        {sceneBox, "h.tb.sceneBox", "Scene list"},
        {store, "h.tb.store", "Store scene"},
        {newScene, "h.tb.new", "New scene"},
        {tap, "h.tb.tap", "Tap tempo"},
        {bpmBox, nullptr, "Tempo in beats per minute"},
        {others.cpuMeter, nullptr, "CPU load", false},
        {pads, "h.tb.pads", "Sample pads"},
        {media, "h.tb.recorder", "Media window"},
        {meters, "h.tb.meters", "Meter strip window"},
        {visualiser, "h.tb.visualiser", nullptr},
        {ducking, nullptr, "Ducking on or off"},
        {keyDown, nullptr, "Key down one note"},
        {key, nullptr, "Current key"},
        {keyUp, nullptr, "Key up one note"},
        {help, "h.tb.help", "Help tooltips on or off"},
        {learnIndicator, "h.st.midi", "MIDI activity"},
    };
}

// The order is this list's own and does not follow the groups when they are moved: "?" comes last
// although it stands at the left end of the top bar. A control left out, such as Tap or the BPM
// box, is not part of this ring.
std::vector<juce::Component*> MainToolbar::focusRing()
{
    return {&file,  &edit,    &view,          &setup,    &helpMenu,  &about, &others.undo, &others.redo,
            &del,   &add,     &scenePrevious, &sceneBox, &sceneNext, &store, &newScene,    &pads,
            &media, &ducking, &keyDown,       &key,      &keyUp,     &help};
}
