/*
 * Builds the lyrics window and its content: a button bar over the display. The buttons change the
 * text size, toggle full screen on the enclosing window or call the owner's edit callback. The
 * text size lives in a float the owner passes by reference, so a change made here is written
 * straight into the owner's value. Escape and the close button both end in the owner's close
 * callback.
 */
#include "karaoke/LyricsWindow.h"

#include "app/Lang.h"

namespace Karaoke
{
LyricsWindow::Body::Body(Feed feed, float& sharedScale) : display(std::move(feed)), textScale(sharedScale)
{
    // The display has its own scale, so it is told the shared one here and again after every step.
    display.setTextScale(textScale);
    fullScreenButton.setButtonText(Lang::tr("Full Screen"));
    editButton.setButtonText(Lang::tr("Edit"));
    const std::pair<juce::TextButton*, const char*> buttons[] = {
        {&smallerButton, "Smaller lyrics"},
        {&biggerButton, "Bigger lyrics"},
        {&fullScreenButton, "Full screen"},
        {&editButton, "Edit lyrics"},
    };
    for (const auto& [button, title] : buttons)
    {
        button->setTitle(Lang::tr(title));
        button->setWantsKeyboardFocus(true);
        addAndMakeVisible(*button);
    }
    smallerButton.setTooltip(Lang::tr("Smaller lyrics"));
    biggerButton.setTooltip(Lang::tr("Bigger lyrics"));
    fullScreenButton.setTooltip(Lang::tr("Full screen (Esc leaves it)"));
    editButton.setTooltip(Lang::tr("Edit the lyrics: fix a word, move a time, split or join lines."));
    addAndMakeVisible(display);

    editButton.onClick = [this]
    {
        if (onEdit)
            onEdit();
    };
    smallerButton.onClick = [this] { changeTextScale(-0.15f); };
    biggerButton.onClick = [this] { changeTextScale(0.15f); };
    fullScreenButton.onClick = [this]
    {
        // The window is looked up at the click, as the body has no parent yet while it is
        // constructed; outside a document window the button does nothing.
        if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
            window->setFullScreen(!window->isFullScreen());
    };
}

LyricsWindow::Body::~Body() = default;

void LyricsWindow::Body::changeTextScale(float step)
{
    // Clamped to 0.5 to 3.0: a step of 0.15 from 2.95 stops at 3.0.
    textScale = juce::jlimit(0.5f, 3.0f, textScale + step);
    display.setTextScale(textScale);
}

void LyricsWindow::Body::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff1e1e22));
}

void LyricsWindow::Body::resized()
{
    const int w = getWidth(), h = getHeight();
    const int bar = juce::jmin(h, 30);
    const int buttonHeight = juce::jmax(0, bar - 6);
    const int inner = juce::jmax(0, w - 16);
    // Width is handed out in order of importance: Edit, Full Screen, A+, then A-, each taking at
    // most what is left. At width 200, inner is 184, Edit gets 70, Full Screen 110 and the gap the
    // last 4, so A+ and A- shrink to zero width instead of overlapping.
    const int edit = juce::jmin(inner, 70);
    editButton.setBounds(8, 3, edit, buttonHeight);
    const int full = juce::jmin(inner - edit, 110);
    const int fullRight = juce::jmax(8, w - 8);
    fullScreenButton.setBounds(fullRight - full, 3, full, buttonHeight);

    int rest = inner - edit - full;
    int right = fullRight - full;
    const int gap = juce::jmin(rest, 6);
    rest -= gap;
    right -= gap;
    const int bigger = juce::jmin(rest, 40);
    biggerButton.setBounds(right - bigger, 3, bigger, buttonHeight);
    rest -= bigger;
    right -= bigger;
    const int gap2 = juce::jmin(rest, 4);
    rest -= gap2;
    right -= gap2;
    const int smaller = juce::jmin(rest, 40);
    smallerButton.setBounds(right - smaller, 3, smaller, buttonHeight);

    display.setBounds(0, bar, w, h - bar);
}

LyricsWindow::LyricsWindow(Feed feed, float& textScale)
    : juce::DocumentWindow(Lang::tr("Lyrics"), juce::Colour(0xff000000), juce::DocumentWindow::allButtons,
                           true)
{
    bodyComponent = new Body(std::move(feed), textScale);
    // The window now owns and deletes the body; bodyComponent is only a typed pointer to it.
    setContentOwned(bodyComponent, false);
    setUsingNativeTitleBar(true);
    setResizable(true, false);
    limits.limitWindow(360, 200, 7680, 4320);
    centreWithSize(900, 420);
    setVisible(true);
}

LyricsWindow::~LyricsWindow() = default;

bool LyricsWindow::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() ||
        mods.isAltDown())
        return false;
    if (isFullScreen())
        setFullScreen(false);
    else
        closeButtonPressed();
    return true;
}

void LyricsWindow::closeButtonPressed()
{
    // The owner may delete this window during the call, so no member may be used after it.
    if (onClose)
        onClose();
}
} // namespace Karaoke
