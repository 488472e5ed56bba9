#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "setup/ViewCommands.h"

#include <array>

class SettingsFile;

/** The UI zoom: the size of every window as the desktop's scale, 80..150 % in six steps, with the
    toolbar button that shows it and opens its menu, and the View menu's "UI Zoom" submenu. The window
    keeps its size in points, so a zoom makes it bigger on the screen, and it is kept on its display. The
    button, the window and the settings file are the window's. Thread: message */
class UiZoomController : public ViewCommands
{
public:
    /** The toolbar button that shows the zoom and opens its menu from here on, until the controller goes;
        the window's content, whose window the zoom keeps on its display; the settings file the zoom is
        kept in ("uiZoom"). All three outlive the controller. */
    UiZoomController(juce::TextButton& button, juce::Component& content, SettingsFile& settings);
    ~UiZoomController();

    /** The zoom steps in order. */
    static constexpr std::array<int, 6> steps{80, 90, 100, 110, 125, 150};
    /** The View menu's ids: the steps at base + percent, then 100 %, zoom in and zoom out. */
    static constexpr int viewMenuBase = 8000, viewMenuReset = 8990, viewMenuIn = 8991, viewMenuOut = 8992;

    int getUiZoom() const noexcept { return uiZoom; }
    /** The stored zoom of the start, limited to 50..200 %, as the desktop scale when it is not 100 %;
        then the button shows it. */
    void applyStored(int percent);
    /** The UI zoom, limited to 80..150 %, as the desktop scale of every window; stored at once. */
    void setUiZoom(int percent, bool announce);
    /** One step up (+1) or down (-1), announced. */
    void stepUiZoom(int direction);
    /** "view.uiZoomIn" and "view.uiZoomOut" step the zoom, "view.uiZoomReset" sets 100 %, announced. */
    bool runViewCommand(const juce::String& id) override;
    /** The step one step from the value; a value between steps counts as the lower one. */
    static int uiZoomStep(int percent, int direction) noexcept;
    /** The steps, item id the percentage, the current one ticked. */
    juce::PopupMenu uiZoomMenu() const;
    void showUiZoomMenu();
    void updateUiZoomButton();
    /** The View menu's "UI Zoom" submenu: zoom in, zoom out and 100 % with their shortcuts, then the
        steps, the current one ticked. */
    juce::PopupMenu viewMenuItems() const;
    /** Carries out an id of that submenu, announced (base + 50..200 and 8990..8992); false, untouched,
        for any other id. */
    bool handleViewMenuItem(int id);

private:
    /** Moves and shrinks the window as little as it takes to stand inside its display's user area. */
    void keepWindowOnItsDisplay();

    /** The window the zoom keeps on its display; null while the content stands in none. */
    juce::DocumentWindow* window() const;

    juce::TextButton& button;
    juce::Component& content;
    SettingsFile& settings;
    int uiZoom = 100;

    JUCE_DECLARE_WEAK_REFERENCEABLE(UiZoomController)
    JUCE_DECLARE_NON_COPYABLE(UiZoomController)
};
