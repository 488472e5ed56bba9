#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/HelpController.h"
#include "app/ThemeController.h"
#include "app/ThemeFollower.h"
#include "app/WindowLayout.h"
#include "mainwindow/ToolbarGroupsController.h"
#include "projects/MixerStateController.h"
#include "projects/ScenePicker.h"
#include "setup/KeyCommandsController.h"
#include "setup/TempoController.h"
#include "strip/PresetComboBox.h"

#include <vector>

struct EffectSwitches;

/** The main window's toolbar: the menu row's buttons, the buttons and boxes of the two bars, the BPM box,
    the key display and the learn indicator, their texts, tooltips and looks, and which of them stand in
    which group's slots. It shows what the tempo, key-command and toolbar-group controllers tell it, shows
    the theme controller's list at its theme box, and colours the Ducking button from the session's switch
    and the theme.

    Its controls are shown in the window's own content, not in a component of their own: the keyboard's
    walk and the screen reader's tree order a window's controls by where they stand, so the bottom bar's
    controls come after the strips between the bars only while they are the window's children. The parts
    of the bars that others own (the undo buttons, the CPU meter, the device figures and the rate and sync
    indicators) are handed in and only placed. Thread: message */
class MainToolbar : public TempoController::Frame,
                    public KeyCommandsController::Frame,
                    public ToolbarGroupsController::Frame,
                    public MixerStateController::Frame,
                    public ThemeController::ListView,
                    public HelpController::ItemsSource,
                    public ThemeFollower
{
public:
    /** The parts of the bars that others own and the toolbar only places and names. */
    struct OtherParts
    {
        juce::Button& undo;
        juce::Button& redo;
        juce::Component& cpuMeter;
        juce::Label& deviceStatus;
        juce::Component& sampleRate;
        juce::Component& sync;
    };

    static constexpr int menuRowHeight = 24;
    static constexpr int topBarHeight = 32;
    static constexpr int bottomBarHeight = 28;

    /** The controls are shown in `window`, whose layout `layout` runs again when groups are shown, hidden
        or moved; `tapClock` is read at each tap and may be replaced while the toolbar lives. */
    MainToolbar(juce::Component& window, WindowLayout& layout, const EffectSwitches& switches,
                double (*const& tapClock)(), OtherParts others);

    /** Shows the six menu buttons in the window. */
    void showMenuButtons();
    /** Shows the bars' controls in the window, with the parts of others that stand among them. */
    void showBarControls();
    /** Places the six menu buttons from the left of the menu row, which keeps what is left of it. */
    void placeMenuButtons(juce::Rectangle<int>& menuRow, int rowHeight);
    /** Places the "?" button at the left end of the top bar, which keeps what is left of it. */
    void placeHelpButton(juce::Rectangle<int>& topBar);

    /** The Ducking button's colours from the switch: normal while on, red while off. */
    void updateDuckingButton();
    /** The toolbar's items whose help texts and names the help controller sets, in its order. */
    std::vector<HelpController::Item> helpItems() override;
    /** The keyboard ring of the toolbar (Left and Right move along it): File to "?" in their fixed order. */
    std::vector<juce::Component*> focusRing();
    /** File, Edit, View, Setup, Help and About by their index 0..5. */
    juce::TextButton& menuButton(int index) noexcept;

    // What the tempo controller shows here.
    void showTempo(const juce::String& text, bool automatic, const juce::String& help) override;
    void showKey(const juce::String& text, const juce::String& description) override;
    double tempoTapTime() override { return tapClock(); }

    // What the key commands and a mixer state show here.
    void keysDuckingChanged() override { updateDuckingButton(); }
    void duckingChanged() override { updateDuckingButton(); }
    void keysShowLearnState(const juce::String& text) override;

    // The theme box's list and the theme's colours.
    /** The list of `themes` under the theme box, picked only; the pick goes to the controller while it
        lives. */
    void showThemeList(ThemeController& themes) override;
    /** The theme controller's rows as the list shows them. */
    static std::vector<ScenePicker::Row> themeListRows(ThemeController& themes);
    void themeRecoloured() override { updateDuckingButton(); }

    // The toolbar groups' items and bars.
    std::vector<ToolbarGroupsController::Slot> toolbarSlots(const juce::String& id) override;
    void toolbarGroupsShown() override { layout.layOutAgain(); }
    void toolbarGroupsMoved() override;
    juce::Range<int> toolbarTopBarRows() override { return {menuRowHeight, menuRowHeight + topBarHeight}; }

    juce::TextButton& fileButton() noexcept { return file; }
    juce::TextButton& editButton() noexcept { return edit; }
    juce::TextButton& viewButton() noexcept { return view; }
    juce::TextButton& setupButton() noexcept { return setup; }
    juce::TextButton& helpMenuButton() noexcept { return helpMenu; }
    juce::TextButton& aboutButton() noexcept { return about; }
    juce::TextButton& previousScene() noexcept { return scenePrevious; }
    juce::TextButton& nextScene() noexcept { return sceneNext; }
    PresetComboBox& sceneSelector() noexcept { return sceneBox; }
    juce::TextButton& storeButton() noexcept { return store; }
    juce::TextButton& newButton() noexcept { return newScene; }
    juce::TextButton& helpButton() noexcept { return help; }
    juce::TextButton& tapButton() noexcept { return tap; }
    juce::Label& bpmLabel() noexcept { return bpmBox; }
    juce::TextButton& padsButton() noexcept { return pads; }
    juce::TextButton& mediaButton() noexcept { return media; }
    juce::TextButton& channelsButton() noexcept { return channels; }
    juce::TextButton& metersButton() noexcept { return meters; }
    juce::TextButton& visualiserButton() noexcept { return visualiser; }
    juce::TextButton& duckingButton() noexcept { return ducking; }
    juce::TextButton& keyDownButton() noexcept { return keyDown; }
    juce::TextButton& keyButton() noexcept { return key; }
    juce::TextButton& keyUpButton() noexcept { return keyUp; }
    juce::TextButton& previousTheme() noexcept { return themePrevious; }
    juce::TextButton& themeButton() noexcept { return theme; }
    juce::TextButton& nextTheme() noexcept { return themeNext; }
    juce::TextButton& zoomButton() noexcept { return zoom; }
    juce::TextButton& addButton() noexcept { return add; }
    juce::TextButton& delButton() noexcept { return del; }
    juce::Label& midiLearnLabel() noexcept { return learnIndicator; }

private:
    juce::Component& window;
    WindowLayout& layout;
    const EffectSwitches& switches;
    double (*const& tapClock)();
    OtherParts others;

    juce::TextButton file, edit, view, setup, helpMenu, about;
    juce::TextButton scenePrevious, sceneNext;
    PresetComboBox sceneBox;
    juce::TextButton store, newScene, help;
    juce::TextButton tap;
    juce::Label bpmBox;
    juce::TextButton pads, media, channels, meters, visualiser, ducking;
    juce::TextButton keyDown, key, keyUp;
    juce::TextButton themePrevious, theme, themeNext, zoom;
    juce::TextButton add, del;
    juce::Label learnIndicator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainToolbar)
};
