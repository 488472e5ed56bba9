#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

/** The building blocks of the jam-room panel: titled cards of rows, word-wrapped text lines, person
    lines, a padlock, a level bar and the per-person volume fader. They know nothing of the client; the
    panel's section builders fill and wire them. Colours are theme colours read at paint time.

    Thread: message
*/
namespace VeyraUi
{

/** A titled section that stacks rows of components and owns what is handed to it. */
class Card : public juce::Component
{
public:
    struct Item
    {
        juce::Component* component = nullptr;
        int width = 0; ///< 0: a share of what the fixed items leave
    };

    struct Row
    {
        std::vector<Item> items;
        int height = -1; ///< -1: automatic
        int gapAfter = 6;
        bool separator = false;
    };

    Card(const juce::String& title, const juce::String& subtitle);

    /** Takes ownership; returns the same pointer. */
    template <typename T> T* keep(T* component)
    {
        owned.add(component);
        return component;
    }

    void addRow(const std::vector<Item>& items, int height);
    /** Keeps the component and gives it a full-width row of automatic height. */
    void addLine(juce::Component* component, int gap);
    void addSeparator();
    int preferredHeight(int width) const;

    void resized() override;
    void paint(juce::Graphics& g) override;

    bool flat = false;
    juce::String title;
    juce::String subtitle;
    std::vector<Row> rows;
    std::vector<juce::Rectangle<int>> separators;
    juce::OwnedArray<juce::Component> owned;

private:
    int rowHeight(const Row& row, int width) const;
};

/** One word-wrapped text, optionally led by a coloured dot. */
class Words : public juce::Component, public juce::SettableTooltipClient
{
public:
    Words(const juce::String& text, juce::Colour colour, bool bold, float height,
          juce::Justification justification);

    /** Repaints only when the text or the colour changed. */
    void setText(const juce::String& newText, juce::Colour newColour);
    /** The text as it is painted, for a width (the dot's room excluded by the caller). */
    juce::AttributedString attributed() const;
    void paint(juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    uint32_t dotColour = 0;
    juce::String text;
    uint32_t colour = 0;
    bool bold = false;
    float height = 14.0f;
    juce::Justification justification;
};

/** A person line: avatar disc with the initial, name and handle, an optional second line. */
class Person : public juce::Component, public juce::SettableTooltipClient
{
public:
    Person(const juce::String& name, const juce::String& detail, juce::Colour avatarColour);

    void setHandle(const juce::String& newHandle);
    void refreshTitle();
    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    std::function<void()> onMenu;
    uint32_t dotColour = 0;
    uint32_t detailColour = 0;
    juce::String name;
    juce::String detail;
    juce::String handle;
    uint32_t avatarColour = 0;
};

/** A small padlock glyph. */
class Lock : public juce::Component
{
public:
    Lock();
    void paint(juce::Graphics& g) override;
};

/** A thin level bar that rises at once and falls slowly. */
class Level : public juce::Component
{
public:
    Level();
    /** Takes a linear peak; repaints only when the shown value moved. */
    void setLevel(float peak);
    void paint(juce::Graphics& g) override;

    float level = 0.0f;
};

/** The per-person local volume fader: 0..1 in 1/76 steps, 0.8 is 0 dB. */
class Volume : public juce::Slider
{
public:
    explicit Volume(const juce::String& personName);
    juce::String getTextFromValue(double value) override;
    void paint(juce::Graphics& g) override;
};

} // namespace VeyraUi
