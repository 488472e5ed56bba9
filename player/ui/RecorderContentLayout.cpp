// The media window's layout, painting, Reset Window and the video state of window sets.
#include "player/ui/RecorderContent.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"

#include <cmath>

namespace RecorderUi
{
// Lays out the window from top to bottom as bands: top bar, transport, waveform, library and
// status line. Each band takes its height from what the ones above left over, so a small window
// shrinks the lower bands to nothing. The panel rectangles stored here are what paint later draws
// behind the controls. Reset Window restores columns, sorting and size, and the video state is
// passed on to the windows object.
void Content::resized()
{
    const int w = getWidth(), h = getHeight();

    // Top bar, right to left.
    const int t = juce::jmin(h, 44);
    // A full bar of 44 gives controls 28 high; a very low window gives 0, not a negative height.
    const int barY = 8, barH = juce::jmax(0, t - 16);
    int avail = juce::jmax(0, w - 24);
    // Each entry holds a control, its full width and the gap to its left, starting from the right
    // edge.
    const std::pair<juce::Component*, std::pair<int, int>> bar[] = {
        {&resetButton, {110, 8}}, {&onTopToggle, {84, 8}},    {&pinToggle, {64, 8}},
        {&targetButton, {84, 4}}, {&autoGainToggle, {96, 8}}, {&videoToggle, {72, 4}},
        {&lyricsToggle, {78, 8}}, {&openButton, {84, 0}},
    };
    // When the output's name would not fit beside the controls at their widths, each control keeps
    // only the width its caption needs.
    const auto captionWidth = [](juce::Component& control)
    {
        // The cast is unchecked, so only buttons may be put in the bar.
        auto& button = static_cast<juce::Button&>(control);
        if (dynamic_cast<ProToggle*>(&control) != nullptr)
            return 20 +
                   (int) std::ceil(
                       juce::Font(10.0f, juce::Font::bold).getStringWidthFloat(button.getButtonText())) +
                   8;
        return (int) std::ceil(TessaroLookAndFeel::uiFont("Semibold", 11.0f)
                                   .getStringWidthFloat(button.getButtonText())) +
               18;
    };
    int full = 0;
    for (const auto& [control, size] : bar)
        full += size.first + size.second;
    // The full widths and gaps add up to 720. In a window 820 wide avail is 796, which leaves 76
    // for the output button; a longer caption makes the bar tight.
    const bool tight = avail - full < captionWidth(outputButton);
    for (const auto& [control, size] : bar)
    {
        // Tight mode can only narrow a control, never widen it, and avail stops at 0.
        const int width =
            juce::jmin(avail, tight ? juce::jmin(size.first, captionWidth(*control)) : size.first);
        control->setBounds(12 + avail - width, barY, width, barH);
        avail -= width;
        avail -= juce::jmin(avail, size.second);
    }
    // Comes after the loop because it takes what the other controls left.
    outputButton.setBounds(12, barY,
                           tight ? juce::jmin(avail, juce::jmax(100, captionWidth(outputButton)))
                                 : juce::jmin(avail, juce::jlimit(100, 190, avail - 8)),
                           barH);

    // Transport.
    const int o = juce::jmin(h - t, 78);
    transportPanel = {4, t + 3, w - 8, o - 6};
    // Centres the keys, 34 high, in the band: with t = 44 and o = 78 they start at 66, so both
    // centres lie at 83.
    const int keyY = t + 8 + (o - 50) / 2;
    int x = 12;
    // Places one key at x and moves x on by its width and gap, both cut down to the room before
    // the right margin, so later keys end with no width instead of running out of the window.
    auto place = [&](juce::Component& key, int gap)
    {
        const int room = juce::jmax(0, w - 12 - x);
        const int width = juce::jmin(40, room);
        key.setBounds(x - (40 - width) / 2 * (width < 40 ? 1 : 0), keyY, width, 34);
        x += width + juce::jmin(gap, juce::jmax(0, w - 12 - x - width));
    };
    for (auto* key : {&prevKey, &backKey, &stopKey, &playKey, &recKey, &forwardKey, &nextKey})
        place(*key, 5);
    x += 8;
    place(loopKey, 5);
    place(shuffleKey, 5);
    x += 10;

    const int p = o - 16;
    // The volume column and the meter are taken from the right, and the display gets what remains.
    // At a width of 820, x is 435, the volume starts at 732 and the meter at 682, so the display
    // runs from 435 to 672.
    const int rest = juce::jmax(0, w - 12 - x);
    const int column = juce::jmin(rest, 76);
    const int columnX = w - 12 - column;
    volumeLabel.setBounds(columnX, t + 8, column, juce::jmin(p, 12));
    volumeKnob.setBounds(columnX, t + 8 + juce::jmin(p, 12), column, juce::jmax(0, p - juce::jmin(p, 12)));
    int right = columnX - 6;
    const int meterWidth = juce::jmin(juce::jmax(0, right - x), 44);
    meter.setBounds(right - meterWidth, t + 8, meterWidth, juce::jmax(0, p));
    right -= meterWidth + 10;
    lcd.setBounds(x, t + 8, juce::jmax(0, right - x), juce::jmax(0, p));
    // The slider creates its own text box and may create it anew, so this is repeated at each
    // layout. The cast skips a first child that is not a label.
    if (auto* box = dynamic_cast<juce::Label*>(volumeKnob.getChildComponent(0)))
    {
        box->setTitle(Lang::tr("Playback volume in dB"));
        box->setWantsKeyboardFocus(false);
    }

    // Waveform.
    const int s = t + o;
    const int u = juce::jmax(0, juce::jmin(h - s, 130));
    wavePanel = {4, s + 3, w - 8, u - 6};
    wave.setBounds(9, s + 7, juce::jmax(0, w - 18), juce::jmax(0, u - 14));
    layoutSubtitleBar();

    // Library band and status band.
    const int sb = juce::jmax(0, juce::jmin(h - s - u, 34));
    // The status band is taken out first and the library gets the rest: a height of 560 leaves 560
    // - 122 - 130 - 34 = 274.
    const int lh = juce::jmax(0, h - s - u - sb);
    const int s2 = s + u;
    const int e = juce::jmin(w, 194);
    sidePanel = {4, s2 + 3, e - 8, lh - 6};
    sideList.setBounds(7, s2 + 7, juce::jmax(0, e - 14), juce::jmax(0, lh - 14));
    listPanel = {e, s2 + 3, w - e - 4, lh - 6};
    const int searchBand = juce::jmin(juce::jmax(0, lh - 14), 30);
    searchBox.setBounds(e + 8, s2 + 10, juce::jmax(0, w - e - 20), juce::jmax(0, searchBand - 6));
    songsTable->setBounds(e + 3, s2 + 7 + searchBand, juce::jmax(0, w - e - 10),
                          juce::jmax(0, lh - 14 - searchBand));
    // Needs the table's new bounds, so it follows setBounds.
    fitColumns();

    const int sb0 = s2 + lh;
    statusPanel = {6, sb0 + 4, w - 12, sb - 10};
    const int c = juce::jmax(0, juce::jmin(w - 28, 110));
    cancelImportButton.setBounds(14 + (w - 28) - c, sb0 + 6, c, juce::jmax(0, sb - 14));
    // Room for the cancel button is kept free even while it is hidden, so the text does not shift.
    statusLabel.setBounds(14, sb0 + 5, juce::jmax(0, (w - 28) - c), juce::jmax(0, sb - 12));
}

void Content::paint(juce::Graphics& g)
{
    const int w = getWidth();
    g.fillAll(Theme::stripAreaBg);
    g.setColour(Theme::topbarBg);
    g.fillRect(0, 0, w, 44);
    if (w > 0)
    {
        g.setColour(Theme::sectionBorder);
        g.fillRect(0, 43, w, 1);
    }
    // The insets in resized can make a panel's size negative, as an empty band gives a height of
    // -6, so such panels are skipped.
    for (const auto& panel : {transportPanel, wavePanel, sidePanel, listPanel, statusPanel})
        if (panel.getWidth() > 0 && panel.getHeight() > 0)
            Theme::paintPanel(g, panel, 7.0f);
}

// Drawn above the child components, so the tint and frame of a file drag cover the whole window.
void Content::paintOverChildren(juce::Graphics& g)
{
    if (!fileDragOver)
        return;
    g.setColour(Theme::selection.withAlpha((juce::uint8) 0x2e));
    g.fillAll();
    g.setColour(Theme::selection);
    g.drawRect(getLocalBounds(), 3);
}

void Content::resetWindow()
{
    sortColumn = 1;
    sortForwards = true;
    // The default columns are shown first; then the stored layout is emptied and the dirty mark
    // cleared, so that a mark left by showColumns does not outlast the reset.
    showColumns(defaultColumns);
    library.columns = {};
    columnsDirty = false;
    saveLibrary();
    wave.showWholeSong();
    // Without a parent the top level component is this one itself, and then its size is left
    // alone.
    if (auto* window = getTopLevelComponent(); window != nullptr && window != this)
    {
        const auto bounds = window->getBounds();
        // Keeps the window's centre: 410 and 280 are half of 820 and 560. A window at x = 100 and
        // 1000 wide has its centre at 600 and moves to x = 190.
        window->setBounds(bounds.getX() + bounds.getWidth() / 2 - 410,
                          bounds.getY() + bounds.getHeight() / 2 - 280, 820, 560);
    }
    refreshSongs({});
    setStatusText(Lang::tr("Window reset: size, columns and their order."));
}

juce::var Content::videoState() const
{
    return windows.videoState();
}

void Content::setVideoState(const juce::var& state)
{
    windows.setVideoState(state);
    // The restored state may differ from what the toggle shows, so it is updated afterwards.
    updateVideoToggle();
}
} // namespace RecorderUi
