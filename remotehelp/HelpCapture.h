#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

namespace VeyraHelp
{
/** True while a capture paints the program's windows into pictures: the helper's pointer overlay paints
    nothing then, so it never shows in the helper's own pictures. One for the process: a capture paints
    on the one message thread, so every paint made while it is set is the capture's. Thread: message. */
inline bool capturing = false;

/** The pictures of the program's windows that go to a remote helper, kept from one capture to the next
    so that each capture can say which rows changed. One record lives in the main window.

    Thread: message
*/
struct Capture
{
    /** One captured window. Id 0 is always the main window; other windows keep an id 1..255 for as long
        as they exist. */
    struct Surface
    {
        int32_t id = 0;
        /** The window's place in this capture (0 is the main window). */
        int32_t index = 0;
        /** Top-left corner relative to the main window's. */
        int32_t x = 0, y = 0;
        /** The picture's size: the window's size clamped to 1..4096. */
        int32_t width = 1, height = 1;
        /** width * height * 4 bytes in the framework's ARGB layout (blue, green, red, alpha), rows packed. */
        std::vector<uint8_t> pixels;
        bool changed = false;
        /** The band of rows that changed since the previous picture of this id and size: all 0 when none
            did, the whole picture when there was no such picture. */
        int32_t dirtyX = 0, dirtyY = 0, dirtyWidth = 0, dirtyHeight = 0;
    };

    /** A captured window other than the main one; the reference empties when the window is deleted. */
    struct WindowRef
    {
        juce::Component::SafePointer<juce::Component> component;
        int32_t id = 0;
    };

    /** Forgets the pictures and windows, so that the next capture reports every surface in full; the two
        input flags are left alone. */
    void clear();

    std::vector<Surface> surfaces;
    std::vector<WindowRef> windows;
    /** A button of the helper's mouse is down, as far as the injected events said. */
    bool held = false;
    /** The helper's current button press began over a component that is not shared. */
    bool blocked = false;
};

/** The most windows besides the main one that a capture takes. */
inline constexpr int maxOtherWindows = 7;
/** The largest picture side. */
inline constexpr int maxSurfaceSide = 4096;

/** Paints the main window and up to seven other visible windows of the program into the capture's
    surfaces, with native-window views (plug-in editors, video) covered and what is kept out of the
    pictures left out. mainWindow is the program's top-level main window. */
void captureWindows(Capture& capture, juce::Component* mainWindow);

/** Covers every native-window view below parent inside the picture of root that g draws into. */
void maskUnshared(juce::Component* root, juce::Component* parent, juce::Graphics& g);

/** Leaves a component and everything inside it out of the pictures: the capture paints what lies behind
    it instead. A top-level window so marked is not captured at all; the framework's file chooser window
    never is. On the customer's own screen the component paints as before. */
void keepOutOfPictures(juce::Component& component);

/** True when the component or one of its parents is kept out of the pictures. */
bool isKeptOutOfPictures(const juce::Component* component);
} // namespace VeyraHelp
