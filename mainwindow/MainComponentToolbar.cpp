// The toolbar's place in this window: the layout and painting of the menu row and the two bars around the
// toolbar's own controls.
#include "mainwindow/MainComponent.h"

#include "app/Theme.h"

// Divides the window from top to bottom into menu row, top bar, optional banner, strip area and
// bottom bar, and paints the backgrounds behind them. layoutToolbar runs first and leaves the
// space between the bars in stripArea. Layout and painting use the same height constants, so a
// changed bar height reaches both.
void MainComponent::resized()
{
    layoutToolbar();
    layoutColumns();
    layoutStrips();
}

void MainComponent::layoutToolbar()
{
    const int W = getWidth(), H = getHeight();
    // Six pixels stay free on either side; a window narrower than 12 gives 0 here, not a negative
    // width.
    const int c = juce::jmax(W - 12, 0);

    const int m = juce::jmin(H, menuRowHeight);
    juce::Rectangle<int> menuRow(6 + juce::jmin(c, 8), 0, c - juce::jmin(c, 8), juce::jmax(m, 0));
    toolbar.placeMenuButtons(menuRow, juce::jmax(m, 0));
    // The account button stands at the right end of the menu row.
    const int accountWidth = juce::jmin(accountButton.preferredWidth(), menuRow.getWidth());
    accountButton.setBounds(menuRow.getRight() - accountWidth, (juce::jmax(m, 0) - 22) / 2, accountWidth, 22);

    // Each band takes at most the height the ones above it left over, so a low window loses the
    // bottom bar first and the menu row last.
    const int t = juce::jmin(H - m, topBarHeight);
    juce::Rectangle<int> top(6, m, c, t);
    // The jam-room invitation banner takes a strip below the two rows while it is shown.
    const int b = jamRoomController.placeBanner(m + t, H - m - t);
    toolbar.placeHelpButton(top);

    const int k = juce::jmin(H - m - t - b, bottomBarHeight);
    juce::Rectangle<int> bottom(6, H - k, c, k);
    stripArea = {0, m + t + b, W, H - m - t - b - k};

    toolbarGroupsController.layoutToolbarBar(top, 1, topBarHeight, false);
    jamRoomController.placeHelpChip(bottom);
    toolbarGroupsController.layoutToolbarBar(bottom, 2, bottomBarHeight, true);

    const int r = juce::jmax(bottom.getWidth(), 0);
    const int slot = juce::jmin(r, 380);
    const auto noticeSlot = bottom.removeFromRight(slot);
    const int width = juce::jmin(r - slot, 380);
    // The notice gets what is left beside its slot, up to 380, and is centred in the slot. With r
    // = 1000 it fills all 380; with r = 500 it is 120 wide and starts 130 into the slot; at 380 or
    // less its width is 0.
    updates.notice.setBounds(noticeSlot.getX() + (slot - width) / 2,
                             bottom.getY() + (bottom.getHeight() - 24) / 2, width, 24);
}

void MainComponent::paint(juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const int barsTop = menuRowHeight + topBarHeight;
    g.fillAll(Theme::bodyBg);
    g.setColour(Theme::topbarBg);
    g.fillRect(0, 0, W, juce::jmin(H, barsTop));
    g.setColour(juce::Colour(0x2E000000));
    // A translucent black over the bar colour just painted makes the menu row darker than the top
    // bar, so it has to follow that fill.
    g.fillRect(0, 0, W, menuRowHeight);
    g.setColour(Theme::separator.withAlpha((juce::uint8) 0x99));
    g.fillRect(0, menuRowHeight, W, 1);
    g.setColour(Theme::separator);
    g.fillRect(0, barsTop, W, 1);
    if (H > barsTop)
    {
        g.setColour(Theme::statusBg);
        g.fillRect(0, barsTop, W, juce::jmax(H - barsTop - bottomBarHeight, 0));
    }
    const int bottomHeight = juce::jmin(H, bottomBarHeight);
    g.setColour(Theme::topbarBg);
    g.fillRect(0, H - bottomHeight, W, bottomHeight);
    g.setColour(Theme::separator);
    g.fillRect(0, H - bottomHeight, W, 1);
}

void MainComponent::paintOverChildren(juce::Graphics& g)
{
    // This runs after the child components have painted, so the drop indicator and the drag
    // feedback lie on top of the controls.
    toolbarGroupsController.paintToolbarDropIndicator(g);
    paintStripDragFeedback(g);
}
