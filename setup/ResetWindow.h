#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/WindowPlace.h"

/** The Reset window: the user ticks what goes back to a fresh installation; after a confirmation the
    ticked bits are handed on, for a request that the next start carries out. Nothing is deleted here.
    Thread: message.
*/
class ResetWindow : public juce::DocumentWindow
{
public:
    /** The item bits of the request; "Reset All" stands for settings to pad kits, never recordings. */
    enum Bits
    {
        settings = 1,
        hardware = 2,
        keyCommands = 4,
        pluginScanner = 8,
        presets = 0x10,
        scenes = 0x20,
        padKits = 0x40,
        recordings = 0x80,
        resetAllBits = 0x7F
    };

    class Content : public juce::Component
    {
    public:
        Content(ResetWindow& owner, std::function<void(int)> onConfirm);

        /** The OR of the bits of every ticked row. */
        int currentBits() const;
        /** Asks for confirmation and, on "Reset", hides the window and hands the bits on. */
        void confirm();
        /** The ticked rows' titles in row order, joined with ", ". */
        juce::String tickedNames() const;

        juce::ToggleButton& rowToggle(int row) { return *rows[(size_t) row].toggle; }
        int numRows() const noexcept { return (int) rows.size(); }
        juce::TextButton& resetButton() noexcept { return reset; }
        juce::TextButton& cancelButton() noexcept { return cancel; }

        void resized() override;
        void paint(juce::Graphics&) override;

    private:
        struct Row
        {
            juce::ToggleButton* toggle = nullptr;
            std::unique_ptr<juce::Label> description;
            int bits = 0;
        };

        void addRow(juce::ToggleButton& toggle, const juce::String& title, const juce::String& description,
                    int bits, bool partOfResetAll);
        void refresh();

        ResetWindow& owner;
        std::function<void(int)> onConfirm;
        juce::ToggleButton resetAll, recordingsToggle;
        std::vector<std::unique_ptr<juce::ToggleButton>> groupToggles;
        std::vector<Row> rows;
        juce::TextButton cancel, reset;
        juce::String footer;
        juce::Rectangle<int> footerArea;
    };

    explicit ResetWindow(std::function<void(int)> onConfirm);

    Content& content() const { return *static_cast<Content*>(getContentComponent()); }

    void closeButtonPressed() override;
    void setVisible(bool shouldBeVisible) override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    WindowPlace::OpenOnWorkArea placement{*this};
};

/** Writes the request file: the bits as a plain decimal number, through a temporary file that replaces
    the old one; the folder is made when missing. False when it could not be written. Thread: message. */
bool writeResetRequest(int bits, const juce::File& file);
/** "reset_request.txt" in the program's data folder. */
juce::File resetRequestFile();
