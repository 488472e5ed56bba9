// The listing's selection of rows and the reordering of pads by dragging rows.
#include "pads/ui/PadDock.h"

#include <array>
#include <numeric>
#include <vector>

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "pads/SamplePads.h"

// Shift selects the span between the anchor and the pad and leaves the anchor where it is, so the
// next Shift click spans from the same pad. With the anchor at 4, Shift on 7 selects 4 to 7, and
// Shift on 2 then selects 2 to 4. Without an anchor, Shift alone acts as a plain click.
void PadDock::select(int pad, juce::ModifierKeys mods)
{
    if (mods.isShiftDown() && anchorPad >= 0)
    {
        selectedPads.clear();
        for (int p = juce::jmin(pad, anchorPad); p <= juce::jmax(pad, anchorPad); ++p)
            selectedPads.insert(p);
    }
    else if (mods.isCtrlDown() || mods.isCommandDown())
    {
        // erase returns how many entries it removed; 0 means the pad was not selected, so it is
        // added. The pad becomes anchor and current pad even when this click deselected it.
        if (!selectedPads.erase(pad))
            selectedPads.insert(pad);
        anchorPad = pad;
    }
    else
    {
        selectedPads = {pad};
        anchorPad = pad;
    }
    currentPad = pad;
    updateSelectionMarks();
}

// A negative pad clears the selection and also the anchor, so a following Shift click has nothing
// to span from.
void PadDock::selectOnly(int pad)
{
    currentPad = anchorPad = pad;
    selectedPads.clear();
    if (pad >= 0)
        selectedPads.insert(pad);
    updateSelectionMarks();
}

void PadDock::updateSelectionMarks()
{
    for (int i = 0; i < SamplePads::numPads; ++i)
    {
        auto& r = *padRows[(size_t) i];
        // Rows whose mark already matches are left alone, which avoids refreshing the whole
        // listing on each click.
        const bool in = selectedPads.count(i) != 0;
        if (r.selected != in)
        {
            r.selected = in;
            r.refresh();
        }
    }
}

// The set is sorted, so comparing the banks of its first and last pad covers those between. Pads
// 17 and 30 give bank 1; pads 15 and 16 lie in two banks and give -1, as does an empty selection.
int PadDock::selectionBank() const
{
    if (selectedPads.empty())
        return -1;
    const int low = *selectedPads.begin() / 16, high = *selectedPads.rbegin() / 16;
    return low == high ? low : -1;
}

bool PadDock::dropMovesWithinBank() const
{
    const int bank = selectionBank();
    // The insert index names a gap between rows, not a row, so both ends count: for bank 1 the
    // gaps 16 to 32 are valid, 32 being the one below its last pad.
    return bank >= 0 && dropInsertIndex >= bank * 16 && dropInsertIndex <= bank * 16 + 16;
}

// Gives the first row of the block that the selection will occupy. Up to 16 pads stay inside the
// bank under the pointer: three pads dropped on row 15 start at min(15, 0 + 16 - 3) = 13. A larger
// selection cannot fit one bank and is merely kept within the pad range.
int PadDock::blockStart() const
{
    const int n = (int) selectedPads.size();
    if (n <= 16)
        return juce::jmin(dropRow, (dropRow / 16) * 16 + 16 - n);
    return juce::jlimit(0, SamplePads::numPads - n, dropRow);
}

void PadDock::dragMove(juce::Point<int> screenPosition)
{
    auto inView = viewport.getLocalPoint(nullptr, screenPosition);
    // A pointer above or below the view is treated as being at its edge, so the listing goes on
    // scrolling when the mouse leaves it.
    inView.y = juce::jlimit(0, juce::jmax(0, viewport.getHeight()), inView.y);
    viewport.autoScroll(inView.x, inView.y, 34, 14);

    // Converted after the scroll, because scrolling moves the content under a pointer that stands
    // still.
    const auto inContent = content.getLocalPoint(nullptr, screenPosition);
    dragY = juce::jlimit(0, content.getHeight(), inContent.y);
    // Adding half a row rounds to the nearest gap, while dropRow is the row under the pointer. If
    // rows were 40 high, a dragY of 70 would give gap 2 but row 1.
    dropInsertIndex = juce::jlimit(0, SamplePads::numPads, (dragY + rowHeight / 2) / rowHeight);
    dropRow = juce::jlimit(0, SamplePads::numPads - 1, dragY / rowHeight);
    // The first move of a drag dims nothing twice: it marks the selected rows and installs the
    // overlay once, and endDrag takes both back.
    if (!dragging)
    {
        dragging = true;
        for (int p : selectedPads)
        {
            padRows[(size_t) p]->moving = true;
            padRows[(size_t) p]->repaint();
        }
        content.onPaintOver = [this](juce::Graphics& g) { paintDragOverlay(g); };
    }
    content.repaint();
}

void PadDock::paintDragOverlay(juce::Graphics& g)
{
    if (!dragging)
        return;
    const int c = content.getWidth();
    g.setColour(Theme::accentBlue);
    // A thin line marks the gap when the pads are reordered inside their bank; a frame marks the
    // rows they will exchange with otherwise. endDrag makes the same test, so the drawing matches
    // the result.
    if (dropMovesWithinBank())
        g.fillRect(6, rowHeight * dropInsertIndex - 1, c - 12, 2);
    else
        g.drawRect(2, rowHeight * blockStart(), c - 4, rowHeight * (int) selectedPads.size(), 2);

    int k = 0;
    for (int p : selectedPads)
    {
        // The first dragged pad is centred on the pointer and the rest follow one row apart, so
        // pads selected with gaps between them already appear as one closed block.
        const int centre = dragY + rowHeight * k++;
        const int t = centre - rowHeight / 2;
        g.setColour(Theme::buttonHover.withAlpha((juce::uint8) 224));
        g.fillRoundedRectangle(4.0f, (float) t, (float) (c - 8), 34.0f, 6.0f);
        g.setColour(Theme::sectionBorder);
        g.drawRoundedRectangle(4.5f, (float) t + 0.5f, (float) juce::jmax(c - 9, 0), 33.0f, 6.0f, 1.0f);
        g.setColour(Theme::textDim);
        for (int i = 0; i < 3; ++i)
            g.fillRoundedRectangle(12.0f, (float) (centre - 8 + 5 * i), 12.0f, 2.0f, 1.0f);
        const auto& pad = pads.pad(p);
        g.setColour(Theme::textBright);
        g.setFont(juce::Font(14.0f));
        g.drawText(SamplePads::padLabel(p) + "   " +
                       (pad.sample.load() != nullptr ? pad.name : juce::String("Empty")),
                   34, t, juce::jmax(c - 38, 0), 34, juce::Justification::centredLeft, true);
    }
}

void PadDock::endDrag()
{
    // The drag state is cleared before anything else, so the rows and overlay are restored even
    // when the drop changes nothing.
    const bool wasDragging = dragging;
    dragging = false;
    content.onPaintOver = nullptr;
    for (auto& r : padRows)
        if (r->moving)
        {
            r->moving = false;
            r->repaint();
        }
    content.repaint();
    if (!wasDragging || selectedPads.empty())
        return;

    const std::vector<int> sel(selectedPads.begin(), selectedPads.end());
    const int n = (int) sel.size();
    // order[i] is the pad that shall end up in place i; it starts with each pad in its own place.
    std::array<int, SamplePads::numPads> order{};
    std::iota(order.begin(), order.end(), 0);
    if (dropMovesWithinBank())
    {
        // The unselected pads of the bank keep their sequence, and the selection goes in after
        // those above the gap. With pads 2 and 5 dropped at gap 8, before is 6 and the bank
        // becomes 0, 1, 3, 4, 6, 7, 2, 5, 8 and so on.
        const int s = 16 * selectionBank();
        std::vector<int> rest;
        int before = 0;
        for (int p = s; p < s + 16; ++p)
            if (selectedPads.count(p) == 0)
            {
                rest.push_back(p);
                if (p < dropInsertIndex)
                    ++before;
            }
        rest.insert(rest.begin() + before, sel.begin(), sel.end());
        std::copy(rest.begin(), rest.end(), order.begin() + s);
    }
    else
    {
        // Pads pushed out of the target block take the places the selection leaves. The two lists
        // are equally long, since both leave out the overlap of selection and block. Pads 15 and
        // 16 dropped at row 16 displace 17 and free 15, so places 15, 16 and 17 get pads 17, 15
        // and 16.
        const int start = blockStart();
        std::vector<int> displaced, freed;
        for (int j = 0; j < n; ++j)
            if (selectedPads.count(start + j) == 0)
                displaced.push_back(start + j);
        for (int p : sel)
            if (p < start || p >= start + n)
                freed.push_back(p);
        for (int j = 0; j < n; ++j)
            order[(size_t) (start + j)] = sel[(size_t) j];
        for (size_t j = 0; j < displaced.size() && j < freed.size(); ++j)
            order[(size_t) freed[j]] = displaced[j];
    }

    bool identity = true;
    for (int i = 0; i < SamplePads::numPads; ++i)
        identity = identity && order[(size_t) i] == i;
    if (identity)
        return;

    // Carried out with whole-pad exchanges only, so the audio thread never meets a half-moved pad.
    std::array<int, SamplePads::numPads> at{};
    // at[i] tracks which original pad sits in place i after the exchanges made so far. Places
    // before i are settled, so the search starts behind it. For the order 2, 0, 1, exchanging
    // places 0 and 2 and then 1 and 2 is enough.
    std::iota(at.begin(), at.end(), 0);
    for (int i = 0; i < SamplePads::numPads; ++i)
    {
        if (at[(size_t) i] == order[(size_t) i])
            continue;
        int j = i + 1;
        while (j < SamplePads::numPads && at[(size_t) j] != order[(size_t) i])
            ++j;
        if (j >= SamplePads::numPads)
            continue;
        pads.swapPads(i, j);
        std::swap(at[(size_t) i], at[(size_t) j]);
    }

    // The selection follows the pads to their new places. It is built in a second set because the
    // old one is still being read to tell which pads were dragged.
    std::set<int> moved;
    for (int i = 0; i < SamplePads::numPads; ++i)
        if (selectedPads.count(order[(size_t) i]) != 0)
            moved.insert(i);
    selectedPads = moved;
    currentPad = anchorPad = moved.empty() ? -1 : *moved.begin();
    refresh();
    updateSelectionMarks();
    A11y::announce(*this, juce::String(n) + Lang::tr(n == 1 ? " pad moved" : " pads moved"), false);
}
