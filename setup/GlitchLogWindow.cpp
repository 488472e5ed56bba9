/*
 * Shows the text of a log file read-only, with the path of that file on a line above it. The
 * window owns the label and the editor, and an inner component only borrows them to lay them out.
 * The constructor sets up their look once; show() then fills both from the given file and brings
 * the window to the front.
 */
#include "setup/GlitchLogWindow.h"

#include "app/Lang.h"
#include "app/Theme.h"

class GlitchLogWindow::Content : public juce::Component
{
public:
    Content(juce::Label& p, juce::TextEditor& t) : path(p), text(t)
    {
        addAndMakeVisible(path);
        addAndMakeVisible(text);
        setSize(760, 520);
    }

    void paint(juce::Graphics& g) override { g.fillAll(Theme::bodyBg); }

    void resized() override
    {
        auto area = getLocalBounds().reduced(10);
        path.setBounds(area.removeFromTop(24));
        area.removeFromTop(6);
        text.setBounds(area);
    }

private:
    juce::Label& path;
    juce::TextEditor& text;
};

GlitchLogWindow::GlitchLogWindow()
    : juce::DocumentWindow(Lang::tr("Audio Glitch Log"), Theme::bodyBg, juce::DocumentWindow::closeButton)
{
    text.setMultiLine(true, false);
    text.setReadOnly(true);
    text.setScrollbarsShown(true);
    text.setCaretVisible(false);
    text.setFont(juce::Font(juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain));
    text.setColour(juce::TextEditor::backgroundColourId, Theme::sectionBg);
    text.setColour(juce::TextEditor::textColourId, Theme::textBright);
    text.setTitle(Lang::tr("Audio glitch log"));
    path.setColour(juce::Label::textColourId, Theme::textNormal);
    path.setFont(juce::Font(13.0f));
    path.setMinimumHorizontalScale(1.0f);
    setUsingNativeTitleBar(true);
    // The final true makes the window take its size from the content, 760 by 520, which the
    // content has already set.
    setContentOwned(new Content(path, text), true);
    setResizable(true, false);
    limits.limitWindow(360, 240, 4000, 3000);
}

void GlitchLogWindow::show(const juce::File& file)
{
    path.setText(Lang::tr("Saved as: ") + file.getFullPathName(), juce::dontSendNotification);
    path.setTooltip(file.getFullPathName());
    text.setText(file.loadFileAsString(), false);
    // A file read earlier may have been scrolled down, so the view goes back to the first line.
    text.moveCaretToTop(false);
    setVisible(true);
    toFront(true);
    // Focus can go only to a component on screen, so this follows setVisible.
    text.grabKeyboardFocus();
}
