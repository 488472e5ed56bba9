// The lyrics editor's rows: the time and text fields of one line and its nudge buttons.
#include "karaoke/LyricsEditor.h"

#include "app/Lang.h"

#include <cmath>

namespace Karaoke
{
juce::String formatTimeText(double seconds)
{
    // A hair over, so a start reached by adding steps (8.0 - 0.3 + 0.5 is 8.19999...) shows as 8.2.
    const double x = juce::jmax(seconds, 0.0) + 1e-7;
    // Worked through for 83.57: whole is 83, the fraction times ten floors to 5, and 83 splits
    // into 1 minute and 23 seconds, giving "1:23.5". Negative input was raised to 0 above.
    const double whole = std::floor(x);
    const int tenths = juce::jlimit(0, 9, (int) std::floor((x - whole) * 10.0));
    const auto w = (juce::int64) whole;
    return juce::String::formatted("%d:%02d.%d", (int) (w / 60), (int) (w % 60), tenths);
}

// On false, seconds keeps the caller's value.
bool readTypedTime(const juce::String& typed, double& seconds)
{
    const auto text = typed.trim();
    if (text.isEmpty() || !text.containsOnly("0123456789.:"))
        return false;
    const int colon = text.indexOfChar(':');
    if (colon < 0)
    {
        seconds = text.getDoubleValue();
        return true;
    }
    const auto minutes = text.substring(0, colon), rest = text.substring(colon + 1);
    if (minutes.isEmpty() || rest.isEmpty())
        return false;
    // "1:23.5" gives 1 * 60 + 23.5 = 83.5. The part after the colon may exceed 59, so "1:75" reads
    // as 135.
    seconds = minutes.getLargeIntValue() * 60.0 + rest.getDoubleValue();
    return true;
}

void moveLine(Line& line, double delta)
{
    // A line at 0.05 moved by -0.1 gets d = -0.05 and lands on 0. The same d goes to the end and
    // to every word, so durations and spacing inside the line survive the limit.
    const double d = juce::jmax(delta, -line.start);
    line.start += d;
    line.end += d;
    for (auto& word : line.words)
    {
        word.start += d;
        word.end += d;
    }
}

LyricsEditor::RowComp::RowComp(LyricsEditor& owner) : editor(owner)
{
    for (auto* field : {&timeField, &textField})
    {
        field->setMultiLine(false);
        field->setFont(juce::Font(13.0f));
        field->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0xff151412));
        field->setColour(juce::TextEditor::outlineColourId, juce::Colour(0xff0b0a09));
        addAndMakeVisible(*field);
    }
    timeField.setJustification(juce::Justification::centredRight);
    textField.setJustification(juce::Justification::centredLeft);
    timeField.onReturnKey = [this] { commitTime(); };
    // Leaving the field commits as Return does, so a value typed before clicking elsewhere is
    // kept.
    timeField.onFocusLost = [this] { commitTime(); };
    textField.onReturnKey = [this] { commitText(); };
    textField.onFocusLost = [this] { commitText(); };
    // Read at the moment of the click, not when the row is built. isCommandDown means Cmd on macOS
    // and Ctrl elsewhere.
    const auto fineHeld = [] { return juce::ModifierKeys::getCurrentModifiers().isCommandDown(); };
    earlierButton.onClick = [this, fineHeld] { nudge(-1, fineHeld()); };
    laterButton.onClick = [this, fineHeld] { nudge(1, fineHeld()); };
    addAndMakeVisible(earlierButton);
    addAndMakeVisible(laterButton);
}

LyricsEditor::RowComp::~RowComp() = default;

// The row holds an index, not a pointer to its line, so a shorter list can leave it past the end.
// Every handler that touches the line checks this first.
bool LyricsEditor::RowComp::validRow() const
{
    return row >= 0 && row < (int) editor.lyrics.lines.size();
}

void LyricsEditor::RowComp::update(int index)
{
    row = index;
    if (!validRow())
        return;
    const auto& line = editor.lyrics.lines[(size_t) row];
    timeField.setText(formatTimeText(line.start), juce::dontSendNotification);
    textField.setText(line.text(), juce::dontSendNotification);
    const auto label = Lang::tr("Line ") + juce::String(row + 1);
    timeField.setTitle(label + Lang::tr(" time"));
    textField.setTitle(label + Lang::tr(" text"));
    earlierButton.setTitle(label + Lang::tr(" earlier"));
    laterButton.setTitle(label + Lang::tr(" later"));
    timeField.setTooltip(Lang::tr("When the line starts (m:ss.t). Return sets it."));
    textField.setTooltip(Lang::tr("The words of the line. Return keeps your change."));
    earlierButton.setTooltip(Lang::tr("0.1 seconds earlier (Ctrl: 0.01)"));
    laterButton.setTooltip(Lang::tr("0.1 seconds later (Ctrl: 0.01)"));
}

void LyricsEditor::RowComp::mouseDown(const juce::MouseEvent&)
{
    // Clicks on the fields and buttons go to those children; this one catches clicks in the gaps
    // between them.
    if (validRow())
        editor.list.selectRow(row);
}

void LyricsEditor::RowComp::resized()
{
    const int w = getWidth();
    const int y = 4, h = juce::jmax(0, getHeight() - 8);
    // Width still to hand out, less a margin of 6 on both sides. Each part takes at most what is
    // left, so a narrow row shrinks parts to zero, never below. At w = 400 the buttons start at
    // 370 and 343, the time takes 6 to 70, and the text gets 78 to 337.
    int a = juce::jmax(0, w - 12);
    int right = w - 6;
    const int plus = juce::jmin(a, 24);
    laterButton.setBounds(right - plus, y, plus, h);
    right -= plus;
    a -= plus;
    const int gap = juce::jmin(a, 3);
    right -= gap;
    a -= gap;
    const int minus = juce::jmin(a, 24);
    earlierButton.setBounds(right - minus, y, minus, h);
    a -= minus;
    a -= juce::jmin(a, 6);
    const int time = juce::jmin(a, 64);
    timeField.setBounds(6, y, time, h);
    a -= time;
    const int gap2 = juce::jmin(a, 8);
    a -= gap2;
    textField.setBounds(6 + time + gap2, y, a, h);
}

void LyricsEditor::RowComp::commitTime()
{
    if (!validRow())
        return;
    auto& line = editor.lyrics.lines[(size_t) row];
    const auto typed = timeField.getText().trim();
    // Compared as shown text, because the field hides hundredths: a start of 8.25 shows as
    // "0:08.2", and merely leaving the field would otherwise pull the line back to 8.2 and mark a
    // change.
    if (typed == formatTimeText(line.start))
        return;
    double t = 0.0;
    if (!readTypedTime(typed, t))
    {
        timeField.setText(formatTimeText(line.start), juce::dontSendNotification);
        return;
    }
    // Passing the difference lets the words travel with the start.
    moveLine(line, t - line.start);
    editor.markChanged(false);
}

void LyricsEditor::RowComp::commitText()
{
    if (!validRow())
        return;
    auto& line = editor.lyrics.lines[(size_t) row];
    const auto typed = textField.getText().trim();
    // Unchanged text must stop here, since the code below replaces the timing of every word.
    if (typed == line.text())
        return;
    juce::StringArray words;
    words.addTokens(typed, " \t", "");
    // Runs of spaces or tabs produce empty tokens, which would otherwise become words with a share
    // of the time.
    words.removeEmptyStrings();
    if (words.isEmpty())
    {
        // A line without words would vanish from the file: the words stay as they were.
        textField.setText(line.text(), juce::dontSendNotification);
        return;
    }
    const int n = words.size();
    const double s = line.start;
    // Each word gets at least 0.3 s on average: five words in a line from 10 to 11 push the end to
    // 11.5. A longer line keeps its end.
    const double end = juce::jmax(s + 0.3 * n, line.end);
    line.words.clear();
    // Splits the line evenly, each word starting where the one before ends: four words from 10 to
    // 12 put the second at 10.5 to 11.
    for (int k = 0; k < n; ++k)
        line.words.push_back({words[k], s + k * (end - s) / n, s + (k + 1) * (end - s) / n});
    line.end = end;
    editor.markChanged(false);
}

void LyricsEditor::RowComp::nudge(int direction, bool fine)
{
    if (!validRow())
        return;
    auto& line = editor.lyrics.lines[(size_t) row];
    moveLine(line, direction * (fine ? 0.01 : 0.1));
    editor.markChanged(false);
    // The rows are not rebuilt by markChanged(false), so the field is refreshed here. A fine step
    // may leave the shown tenths unchanged.
    timeField.setText(formatTimeText(line.start), juce::dontSendNotification);
}
} // namespace Karaoke
