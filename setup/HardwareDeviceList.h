#pragma once

#include "engine/HardwareSetup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** The "Audio Hardware" device list of the Hardware window: every device of the current set-up and
    every device present now, one row each, to tick, order and give the clock; Apply hands the new set-up
    on. Nothing changes until Apply.
    Thread: message
*/
namespace AudioHardware
{
class RowList : public juce::Component, public juce::TooltipClient, private juce::AsyncUpdater
{
public:
    struct Row
    {
        juce::String name;
        int ins = 0;
        int outs = 0;
        bool virtualCable = false;
        bool connected = true;
        bool ticked = false;
        bool selected = false;
    };

    RowList() = default;
    ~RowList() override;

    std::vector<Row> rows;
    juce::String clockMaster;
    int anchor = -1;
    std::function<void()> onChange;

    void moveSelected(int direction);
    void selectOnly(int row);
    void toggleTick(int row);
    void makeClockMaster(int row);
    /** The clock master stays a ticked row: else the first ticked one, else none. */
    void fixClockMaster();
    juce::String proxySignature() const;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    juce::String getTooltip() override;

private:
    void handleAsyncUpdate() override;
    void rebuildProxies();
    void layoutProxies();
    void paintRow(juce::Graphics& g, const Row& row, int y, float opacity);
    void changed();
    void post(void (RowList::*action)(int), int row);

    std::vector<std::unique_ptr<juce::Component>> proxies;
    juce::String signature;
    int dragIndex = -1, dragY = 0, dropIndex = 0;
};

class Panel : public juce::Component
{
public:
    Panel(HardwareDialogInfo info, std::function<void(const HardwareSetup&)> onApply);
    ~Panel() override;

    /** The set-up Apply hands on now: ticked connected rows in order and the clock master. */
    HardwareSetup chosenSetup() const;
    void apply();
    juce::String summaryText() const;
    RowList& getList() noexcept { return list; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    HardwareDialogInfo dialogInfo;
    std::function<void(const HardwareSetup&)> onApply;
    RowList list;
    juce::Viewport viewport;
    juce::TextButton moveUpButton, moveDownButton, applyButton;
};
} // namespace AudioHardware
