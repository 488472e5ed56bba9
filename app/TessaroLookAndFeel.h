#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The program's one look-and-feel: wears the current theme in the framework's colour ids, draws the
    program's own buttons, labels, combo boxes, faders, knobs, progress bars, table headers, alert
    windows and pop-up menus, and reads per-component properties for drawing variants
    (`alertDefault`, `alertRed`, `keepColours`, `tinyText`, `menuFont`, `pillFont`, `dropArrow`,
    `centredBig`, `recessed`, `fxOpen`, `slotSel`, `slotOff`, `extraCount`, `arcFromEnd`, `liveProp`,
    `faderHandleW`, `faderHandleH`, `vellAlertBar`).
    Thread: message
*/
class TessaroLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TessaroLookAndFeel();
    ~TessaroLookAndFeel() override;

    /** Copies the current theme values into the framework's colour ids. A theme change does not
        reach them by itself. */
    void applyThemeColours();

    /** Arms the touch-sized menu mode of the default look-and-feel; returns the item height 30 to
        pass to the menu that opens next. */
    static int bigMenuItemHeight();

    /** Stores the menu style setting of this look-and-feel and re-colours it. */
    void setGlassMode(int mode);
    int glassMode() const noexcept { return glass; }

    /** True while a touch-sized pop-up menu is open. */
    bool isBigMenu() const noexcept { return bigMenu; }

    /** True for button texts that name a destructive choice (they begin with Delete, Reset or Remove,
        in English or in the user-interface language). */
    static bool isDangerText(const juce::String& text);

    /** The framework's default sans-serif typeface in a style ("Regular", "Semibold", "Bold"). */
    static juce::Font uiFont(const juce::String& style, float height);

    /** Gives a combo box's item a shorter text that the box shows in place of the item's own when that
        is too wide for it; an empty text removes it. The list and the screen reader keep the own text. */
    static void setCompactItemText(juce::ComboBox& box, int itemId, const juce::String& text);
    /** The text a combo box shows for its chosen item in a width, with the given font squeezed down to
        at most the minimum scale. */
    static juce::String shownComboText(const juce::ComboBox& box, const juce::String& text,
                                       const juce::Font& font, int width, float minimumScale);

    /** A lit button's face (toggled on or held down) and the caption that reads on it. */
    struct LitLook
    {
        juce::Colour face, caption;
    };

    /** The lit face is `buttonBg` brightened by 0.55, by 0.08 more when hovered; where no caption reads
        on its gradient it is shifted the least way towards white or black (hue kept) that lets one read.
        The caption is the contrast text, moved the least way that reads on the face. */
    static LitLook litLook(bool highlighted);

    /** Paints one knob. Angles are radians clockwise from 12 o'clock; an arc origin below 0 starts
        the value arc at the start angle. */
    static void paintKnob(juce::Graphics& g, float cx, float cy, float radius, float startAngle,
                          float endAngle, float proportion, float arcOrigin, juce::Colour arcColour,
                          bool enabled, bool hover, bool muted);

    /** Builds the alert window for the options: header bar, measured layout, buttons right to left
        with fixed keys, a blue default and red destructive buttons. The caller owns the result. */
    juce::AlertWindow* createAlertWindow(const juce::MessageBoxOptions& options);

    /** Height of an alert's title and message laid out for a window of the given width
        (at max(200, width - 60), centred, wrapped by word). */
    int alertTextHeight(const juce::String& title, const juce::String& message, int windowWidth);

    // Scroll bars
    int getDefaultScrollbarWidth() override;

    // Buttons
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                        bool shouldDrawButtonAsDown) override;

    // Alert windows
    juce::AlertWindow* createAlertWindow(const juce::String& title, const juce::String& message,
                                         const juce::String& button1, const juce::String& button2,
                                         const juce::String& button3, juce::MessageBoxIconType iconType,
                                         int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox(juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                      juce::TextLayout&) override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    // Pop-up menus
    /** A menu shown while none of the program's windows holds the focus closes itself at once: a click
        that opens one reaches the program before the window manager's focus does, and a screen
        reader's press brings no focus at all. The menu's window first takes it back. */
    void preparePopupMenuWindow(juce::Component& newWindow) override;
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;

    // Combo boxes
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu(juce::ComboBox&, juce::Label&) override;

    // Labels
    void drawLabel(juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont(juce::Label&) override;

    // Sliders
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                          juce::Slider&) override;
    int getSliderThumbRadius(juce::Slider&) override;
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox(juce::Slider&) override;

    // Text editors
    /** A `FocusCaret`: it blinks only while its editor has the keyboard focus. */
    juce::CaretComponent* createCaretComponent(juce::Component* keyFocusOwner) override;

    // Tooltips, table headers, progress bars
    juce::Rectangle<int> getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) override;
    void drawTableHeaderBackground(juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawProgressBar(juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                         const juce::String& textToShow) override;

    // The file chooser's rows
    void drawFileBrowserRow(juce::Graphics&, int width, int height, const juce::File& file,
                            const juce::String& filename, juce::Image* icon,
                            const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                            bool isDirectory, bool isItemSelected, int itemIndex,
                            juce::DirectoryContentsDisplayComponent&) override;

private:
    /** Drops the touch-sized menu mode once no modal component is left. */
    class BigMenuTimer : public juce::Timer
    {
    public:
        explicit BigMenuTimer(TessaroLookAndFeel& owner) : owner(owner) {}
        void timerCallback() override;

    private:
        TessaroLookAndFeel& owner;
    };

    void armBigMenu();

    BigMenuTimer bigMenuTimer{*this};
    bool bigMenu = false;
    int glass = 0;
    // The newest menu window opened with this look, which its highlighted items are spoken from.
    juce::Component::SafePointer<juce::Component> openMenu;
    // The menu item this look spoke last, so that repainting the same highlight does not repeat it.
    juce::String lastSpokenItem;
    juce::uint32 lastSpokenAt = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TessaroLookAndFeel)
};
