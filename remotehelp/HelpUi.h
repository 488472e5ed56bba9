#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** Small pieces shared by the remote-help windows of both sides: the buttons' set-up, the code's display
    form, the countdown row and the can-and-cannot panel, and the hit test from a point of the helper's
    picture view to a shared surface. None keeps state. Thread: message. */
namespace VeyraHelp
{
/** Label, accessible title and tooltip from text; the menu font from a size of 14 up; the toggle state
    set without a notification; the click handler replaced. */
void setupButton(juce::TextButton& button, const juce::String& text, bool toggled,
                 std::function<void()> onClick, float fontSize);
/** `setupButton` at size 14, then visible. */
void showButton(juce::TextButton& button, const juce::String& text, bool toggled,
                std::function<void()> onClick);

/** A six-character code as "123 456"; any other length as "--- ---". */
juce::String codeForDisplay(const juce::String& code);

/** Paints a countdown row (dot, label with the time left, progress bar) and takes it from area's top. */
void paintCountdown(juce::Graphics& g, juce::Rectangle<int>& area, const juce::String& label, int secondsLeft,
                    int totalSeconds, int warnBelow);
/** Paints the two boxes of what the helper can and cannot do and takes them from area's top. */
void paintCanCannot(juce::Graphics& g, juce::Rectangle<int>& area);

/** One surface as the helper's picture view places it, in layout pixels. */
struct PlacedSurface
{
    int id = 0;
    /** Stacking order: higher is in front. */
    int order = 0;
    juce::Rectangle<int> bounds;
};

struct SurfaceLayout
{
    std::vector<PlacedSurface> surfaces;
    int originX = 0, originY = 0;
};

/** The view's offset and scale of the layout. */
struct ViewTransform
{
    float x = 0.0f, y = 0.0f, scale = 1.0f;
};

struct SurfaceHit
{
    bool hit = false;
    int id = -1;
    /** The point inside the surface as fractions of its width and height. */
    float x = 0.0f, y = 0.0f;
};

/** The surface under a view point (the frontmost; of equal order the later in the list), or with a
    preferredId of 0 or more that surface whether or not the point lies on it (a drag keeps its surface). */
SurfaceHit surfaceAt(const SurfaceLayout& layout, const ViewTransform& view, juce::Point<float> point,
                     int preferredId);
} // namespace VeyraHelp
