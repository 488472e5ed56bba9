/*
 * Lets the user tick groups of data to reset, asks once more, and hands the choice on as a bit
 * mask. Each item row carries one bit; currentBits() combines the ticked ones, and refresh()
 * derives the Reset All tick and the Reset button's state from that mask, so the toggles are the
 * only place the choice is kept. The confirmation hides the window and then calls the callback
 * given to the constructor. Two free functions name the request file and write a mask to it; the
 * content does not call them itself.
 */
#include "setup/ResetWindow.h"

#include "app/AppPaths.h"
#include "app/DesktopWhileShown.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/PendingReset.h"
#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "platform/FileReplace.h"

namespace
{
// A row of 46 holds a 24 pixel toggle and a 20 pixel description, with 2 to spare.
constexpr int margin = 14, rowHeight = 46, buttonWidth = 90;
} // namespace

ResetWindow::Content::Content(ResetWindow& window, std::function<void(int)> confirmed)
    : owner(window), onConfirm(std::move(confirmed))
{
    // Zero bits mark this row as a shortcut and not an item, so the mask, the list of names and
    // addRow()'s click handler pass it over. It must stay the first row, as resized() puts a gap
    // after row 0.
    addRow(resetAll, "Reset All", "Everything below at once, as if Tessaro was just installed.", 0, false);
    struct Item
    {
        const char* title;
        const char* description;
        int bits;
    };
    static constexpr Item items[] = {
        {"Settings", "App settings, window sizes, theme, language, MIDI Learn.", settings},
        {"Hardware", "Audio device, sample rate, buffer, input and output names.", hardware},
        {"Key Commands", "All shortcuts back to the defaults.", keyCommands},
        {"Plug-In Scanner", "The list of scanned plug-ins. They are scanned again at the next start.",
         pluginScanner},
        {"Presets", "Your channel presets and plug-in presets.", presets},
        {"Scenes", "Your scene files and scene templates.", scenes},
        {"Sample Pad Kits", "The saved pad kits.", padKits},
    };
    for (const auto& item : items)
    {
        // Rows keep plain pointers to the toggles, so each one is allocated on its own and stays
        // put when the vector grows.
        groupToggles.push_back(std::make_unique<juce::ToggleButton>());
        addRow(*groupToggles.back(), item.title, item.description, item.bits, true);
    }
    // Its bit 0x80 lies outside resetAllBits, and the toggle is not in groupToggles, so Reset All
    // neither ticks nor clears it.
    addRow(recordingsToggle, "Recordings", "The recorded files. Not part of Reset All: tick it on its own.",
           recordings, false);

    resetAll.onClick = [this]
    {
        const bool on = resetAll.getToggleState();
        // The toggles change silently and one refresh() follows, instead of one for each toggle.
        for (auto& toggle : groupToggles)
            toggle->setToggleState(on, juce::dontSendNotification);
        refresh();
    };

    footer =
        Lang::tr("What you tick moves to the folder \"Tessaro Reset (date)\", nothing is deleted. Tessaro "
                 "closes after Reset; open it again.");
    cancel.setButtonText(Lang::tr("Cancel"));
    cancel.onClick = [this] { owner.closeButtonPressed(); };
    reset.setButtonText(Lang::tr("Reset"));
    reset.setTooltip(Lang::tr("Moves what is ticked away and closes Tessaro."));
    reset.onClick = [this] { confirm(); };
    addAndMakeVisible(cancel);
    addAndMakeVisible(reset);

    refresh();
    // The height depends on the rows, so this comes after the last addRow(): 9 rows give 414 + 152
    // = 566.
    setSize(520, rowHeight * (int) rows.size() + 152);
}

// The row owns its description label but not the toggle, which has to outlive it. The toggle's
// translated caption is also the name that tickedNames() lists in the confirmation.
void ResetWindow::Content::addRow(juce::ToggleButton& toggle, const juce::String& title,
                                  const juce::String& description, int bits, bool)
{
    Row row;
    row.toggle = &toggle;
    row.bits = bits;
    toggle.setButtonText(Lang::tr(title));
    toggle.setTooltip(Lang::tr(description));
    toggle.setDescription(Lang::tr(description));
    row.description = std::make_unique<juce::Label>(juce::String(), Lang::tr(description));
    row.description->setFont(juce::Font(13.0f));
    row.description->setColour(juce::Label::textColourId, Theme::textDim);
    row.description->setInterceptsMouseClicks(false, false);
    row.description->setAccessible(false);
    if (bits != 0)
        toggle.onClick = [this] { refresh(); };
    addAndMakeVisible(toggle);
    addAndMakeVisible(*row.description);
    rows.push_back(std::move(row));
}

int ResetWindow::Content::currentBits() const
{
    int bits = 0;
    for (const auto& row : rows)
        if (row.bits != 0 && row.toggle->getToggleState())
            bits |= row.bits;
    return bits;
}

juce::String ResetWindow::Content::tickedNames() const
{
    juce::StringArray names;
    for (const auto& row : rows)
        if (row.bits != 0 && row.toggle->getToggleState())
            names.add(row.toggle->getButtonText());
    return names.joinIntoString(", ");
}

void ResetWindow::Content::refresh()
{
    const int bits = currentBits();
    // Reset All is on only when all seven group bits are set: 0xFF still counts, 0x5F (no scenes)
    // does not. It is set without notification, because its click handler would otherwise clear
    // the remaining groups as soon as one is unticked.
    resetAll.setToggleState((bits & resetAllBits) == resetAllBits, juce::dontSendNotification);
    reset.setEnabled(bits != 0);
}

void ResetWindow::Content::confirm()
{
    // The mask is taken once and travels with the callback, so what is carried out matches the
    // names in the message even if a toggle changes meanwhile.
    const int bits = currentBits();
    DialogUtil::showAsync(
        juce::MessageBoxOptions()
            .withIconType(juce::MessageBoxIconType::WarningIcon)
            .withTitle(Lang::tr("Reset"))
            .withMessage(
                Lang::tr("Reset these now?") + "\n\n" + tickedNames() + "\n\n" +
                Lang::tr("Tessaro closes. They are moved to the folder \"Tessaro Reset (date)\" when "
                         "you open it again."))
            .withButton(Lang::tr("Reset"))
            .withButton(Lang::tr("Cancel"))
            .withAssociatedComponent(this),
        [weak = juce::Component::SafePointer<Content>(this), bits](int result)
        {
            // The content may be gone by the time the answer comes. Result 1 is the Reset button;
            // with any other answer the window stays open and the ticks stay as they are.
            auto* content = weak.getComponent();
            if (content == nullptr || result != 1)
                return;
            // The callback is copied first, so it stays valid while it runs even if closing the
            // window or the callback itself destroys the content.
            auto confirmed = content->onConfirm;
            content->owner.closeButtonPressed();
            if (confirmed)
                confirmed(bits);
        });
}

void ResetWindow::Content::resized()
{
    auto area = getLocalBounds().reduced(margin);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto row = area.removeFromTop(rowHeight);
        rows[i].toggle->setBounds(row.removeFromTop(24));
        // The first strip has been cut off the row, so its y is now just below the toggle. The
        // indent of 26 sets the description in from the toggle's left edge.
        rows[i].description->setBounds(row.getX() + 26, row.getY(), row.getWidth() - 26, 20);
        if (i == 0)
            area.removeFromTop(8);
    }
    area.removeFromTop(6);
    footerArea = area.removeFromTop(44);
    // The buttons are measured from the bottom edge, apart from the rows. At width 520, Reset
    // starts at 416 and Cancel at 318.
    auto buttons = getLocalBounds().reduced(margin).removeFromBottom(30);
    reset.setBounds(buttons.removeFromRight(buttonWidth));
    buttons.removeFromRight(8);
    cancel.setBounds(buttons.removeFromRight(buttonWidth));
}

void ResetWindow::Content::paint(juce::Graphics& g)
{
    ThemeUtil::paintHeader(g, getLocalBounds(), 6);
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(13.0f));
    juce::AttributedString text;
    text.append(footer, juce::Font(13.0f), Theme::textDim);
    text.setWordWrap(juce::AttributedString::byWord);
    juce::TextLayout layout;
    // The footer is wrapped to the width stored by resized(); the height of 44 is not enforced, so
    // a longer translation could run below it.
    layout.createLayout(text, (float) footerArea.getWidth());
    layout.draw(g, footerArea.toFloat());
}

ResetWindow::ResetWindow(std::function<void(int)> onConfirm)
    : juce::DocumentWindow(Lang::tr("Reset"), Theme::bodyBg, juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar(true);
    auto* content = new Content(*this, std::move(onConfirm));
    content->setTitle(Lang::tr("Reset"));
    // The window takes over the content and its size, which the Content constructor has set.
    setContentOwned(content, true);
    setResizable(false, false);
    setAlwaysOnTop(true);
}

void ResetWindow::closeButtonPressed()
{
    // Hiding keeps the content alive, so the ticks are still there when the same window is shown
    // again.
    setVisible(false);
}

void ResetWindow::setVisible(bool shouldBeVisible)
{
    DesktopWhileShown::setVisible(*this, shouldBeVisible,
                                  [this](bool shown) { juce::DocumentWindow::setVisible(shown); });
}

bool ResetWindow::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Escape counts only without modifiers; other combinations go on to the base class.
    const bool escape = key.getKeyCode() == juce::KeyPress::escapeKey && !mods.isShiftDown() &&
                        !mods.isCtrlDown() && !mods.isAltDown() && !mods.isCommandDown();
    const bool ctrlW = (key.getKeyCode() == 'W' || key.getKeyCode() == 'w') &&
                       (mods.isCtrlDown() || mods.isCommandDown()) && !mods.isAltDown();
    if (escape || ctrlW)
    {
        closeButtonPressed();
        return true;
    }
    return juce::DocumentWindow::keyPressed(key);
}

juce::File resetRequestFile()
{
    return AppPaths::get().editionDataFolder.getChildFile(PendingReset::requestFileName);
}

bool writeResetRequest(int bits, const juce::File& file)
{
    // The folder must exist before the file can be written into it; one that is already there
    // counts as success.
    if (!file.getParentDirectory().createDirectory())
        return false;
    // Settings and presets, 1 + 16, are written as the two characters "17", without line end or
    // terminator. The unsigned cast keeps a minus sign out of the text.
    const auto text = juce::String((juce::uint32) bits).toStdString();
    return FileReplace::write(file, text.data(), text.size()).wasOk() && file.existsAsFile();
}
