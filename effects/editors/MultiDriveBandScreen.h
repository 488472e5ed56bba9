#pragma once

#include "app/A11yProxy.h"
#include "effects/framework/ui/EffectFader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class InsertEffect;

/** The crossover frequency as the screens show it: "150 Hz", "1.50 kHz". */
juce::String formatCrossoverHz(float hz);

/** The Multi Drive's four bands as hills between three crossovers on a 20 Hz .. 20 kHz axis; a hill's
    height is its Drive, a muted or unsoloed band turns grey. Gold handles move the crossovers (drag,
    Alt-click resets, double-click types); each handle has a focusable slider stand-in for the keyboard
    and screen readers. Reads and writes the effect's parameters directly.
    Thread: message
*/
class BandScreen : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr int numCrossovers = 3;

    /** A handle as the keyboard and a screen reader see it: a slider in semitone steps. */
    class HandleProxy : public A11y::ValueProxy
    {
    public:
        HandleProxy(BandScreen& screen, int index);
        bool keyPressed(const juce::KeyPress& key) override;

    private:
        BandScreen& screen;
        int index;
    };

    explicit BandScreen(InsertEffect& effect);
    ~BandScreen() override;

    /** Stores the crossover in whole hertz, kept 1.2 times away from its neighbours and within its range. */
    void setCrossover(int i, float hz);
    /** The handle within 9 pixels of x (the nearest, the lower of equals), or -1. */
    int handleAt(float x) const;
    void layoutHandles();
    /** Opens the typing box of a crossover over its handle. */
    void openEntry(int i);

    float crossoverHzToX(float hz) const noexcept;
    float xToCrossoverHz(float x) const noexcept;
    static juce::Colour bandColour(int band) noexcept;

    HandleProxy& handleProxy(int i) noexcept { return *handleProxies[i]; }
    EffectFader& entryFader(int i) noexcept { return *entryFaders[i]; }
    int draggedHandle() const noexcept { return dragIndex; }
    int hoveredHandle() const noexcept { return hoverIndex; }

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    std::function<void()> onChange;

private:
    float crossover(int i) const noexcept;
    float plotWidth() const noexcept;
    float plotHeight() const noexcept;

    InsertEffect& effect;
    juce::OwnedArray<EffectFader> entryFaders;
    juce::OwnedArray<HandleProxy> handleProxies;
    int dragIndex = -1, hoverIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BandScreen)
};
