#pragma once

#include "effects/layouts/FaceEditor.h"

#include <functional>
#include <memory>
#include <vector>

/** The panel of an effect described by a layout document: a face editor of the layout's size, colours and
    style, filled with the layout's parts (knobs, faders, buttons, the needle meter) and decor, with the
    drawing and animation hooks they need: the animations on a 16 ms timer, what shows parameters as each
    change of them is made. Built once; the layout is not read again.
    Thread: message
*/
class LayoutEditor : public FaceEditor
{
public:
    /** A drawing or animation record of a decor item or part. */
    struct Hook
    {
        std::function<void(juce::Graphics&)> paint;
        /** Each tick of the timer: animations and readings of meters. */
        std::function<void()> tick;
        bool under = false;
    };

    /** Builds the panel from a document that passed the frame check; problems go to errors. */
    LayoutEditor(InsertEffect& effect, const juce::var& layout);
    ~LayoutEditor() override;

    /** The parameter index a "param"-like value names (a name, letter case ignored, or an index), or -1. */
    int paramIndex(const juce::var& value) const;
    /** The skin object the element's "skin" names, or void. */
    juce::var skinFor(const juce::var& element) const;

    std::vector<Hook> hooks;
    /** What parts and decor do after each change of the effect's parameters from anywhere. */
    std::vector<std::function<void()>> followers;
    juce::var skins;
    juce::OwnedArray<juce::Component> ownedParts;
    juce::StringArray errors;

private:
    void addPart(const juce::var& part);
    void addMeter(const juce::var& part);
    void addKnobPart(const juce::var& part, int param);
    void addFaderPart(const juce::var& part, int param);
    void addButtonPart(const juce::var& part, int param);
    void addDecor(const juce::var& item);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LayoutEditor)
};

/** Layout lookup and building.
    Thread: message
*/
namespace Layouts
{
/** The largest panel side a layout may ask for; larger sizes are limited to it, so a layout cannot make the
    face allocate a texture of gigabytes. */
inline constexpr int maxPanelSide = 4096;

/** A layout folder file larger than this is not read. */
inline constexpr juce::int64 maxLayoutFileBytes = 8 * 1024 * 1024;

/** The layout name the panel of an effect type is described by; null for other types. */
const char* layoutNameForType(int typeId);

/** The text of the layout folder's file for the name (TESSARO_LAYOUT_DIR), or empty with found false when
    there is no such file; a file over the size limit is found but gives an empty text. */
juce::String folderLayoutText(const juce::String& layoutName, bool& found);

/** The built-in layout text of the name; empty when there is none. */
juce::String builtInLayoutText(const juce::String& layoutName);

/** The layout folder's file when there is one, else the built-in text. */
juce::String loadLayoutText(const juce::String& layoutName);

/** The panel of a layout text, or null with the frame problem in error. Problems of parts and decor
    are in the panel's errors. */
std::unique_ptr<LayoutEditor> buildLayoutEditor(InsertEffect& effect, const juce::String& text,
                                                juce::String& error);

/** Every problem of a layout text: the frame problem, or the problems met while building it. */
juce::StringArray layoutProblems(InsertEffect& effect, const juce::String& text);
} // namespace Layouts

/** The panel of the effect from the named layout: the layout folder's file when there is one, else the
    built-in layout. A layout with any problem gives an empty component of no size, and nothing is shown
    or logged about it. Never null; the caller owns the result. */
juce::Component* createLayoutEditor(InsertEffect& effect, const char* layoutName);
