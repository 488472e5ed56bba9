/*
 * Divides the strip between channel meters, measuring panels and the large view, and lets dividers
 * change the split. A divider callback writes a stored wish (largeShare, cardWidth, levelWidth or
 * two panel weights) and reruns the layout, which clamps the sizes into the values in use; the
 * next drag starts from there. Without a large view, layoutPanels stacks the pinned panels in one
 * column by weight. With one, layoutLarge works out widths first, then heights, since panelHeight
 * reads cardWidthInUse, then cuts panels out of two rows and returns the rectangle left for the
 * channel meters.
 */
#include "meters/ui/MeterStripContent.h"

#include "app/Lang.h"
#include "effects/time-pitch-colour/MeterSuite.h"

#include <algorithm>
#include <cmath>

namespace MeterStripUi
{
namespace
{
int roundEven(double v)
{
    return (int) std::nearbyint(v);
}
} // namespace

void Content::wireGrabs()
{
    for (auto* g : {&largeHeightGrab, &spectrumHeightGrab})
    {
        g->onDragStart = [this] { dragStart = largeViewHeight; };
        g->onDrag = [this](int d)
        {
            // A positive d shrinks the large view: with areaHeight 600, a start of 270 and d = -60
            // the share becomes 330 / 600 = 0.55. The lower bound keeps a drag from storing 0, the
            // value for an automatic height.
            largeShare = std::clamp((float) (dragStart - d) / (float) std::max(areaHeight, 1), 0.15f, 0.85f);
            resized();
        };
        g->onReset = [this]
        {
            largeShare = 0.0f;
            resized();
        };
    }
    spectrumWidthGrab.onDragStart = [this] { dragStart = cardWidthInUse; };
    spectrumWidthGrab.onDrag = [this](int d)
    {
        // The inner max keeps the upper bound at 290 or more; std::clamp is undefined when its
        // bounds cross, and largestCard can be below 290 in a narrow strip.
        cardWidth = std::clamp(dragStart - d, 290, std::max(largestCard, 290));
        resized();
    };
    spectrumWidthGrab.onReset = [this]
    {
        cardWidth = 0;
        resized();
    };
    levelWidthGrab.onDragStart = [this] { dragStart = levelWidthInUse; };
    levelWidthGrab.onDrag = [this](int d)
    {
        // A narrow level panel has a width of its own; otherwise it shares cardWidth with the
        // stereo field, so this divider resizes both.
        if (narrowLevel)
            levelWidth = std::clamp(dragStart + d, 100, std::max(levelRoom, 100));
        else
            cardWidth = std::clamp(dragStart + d, 290, std::max(largestCard, 290));
        resized();
    };
    levelWidthGrab.onReset = [this]
    {
        if (narrowLevel)
            levelWidth = 100;
        else
            cardWidth = 0;
        resized();
    };
    // Comes last because onStep takes a copy of onDrag as it is now. The layout is saved when a
    // drag ends, not on every movement.
    for (auto* g : {&largeHeightGrab, &spectrumHeightGrab, &spectrumWidthGrab, &levelWidthGrab})
    {
        g->onStep = g->onDrag;
        g->onDragEnd = [this] { saveLayout(); };
    }
}

// Hands out dividers from a pool that grows on demand and does not shrink. Entries are held by
// pointer, so the raw e in the callbacks and the returned reference stay valid when the vector
// reallocates.
Content::HeightGrab& Content::heightGrab(size_t index)
{
    while (heightGrabs.size() <= index)
    {
        auto entry = std::make_unique<HeightGrab>();
        entry->grab = std::make_unique<SplitGrab>(juce::String(), false);
        auto* e = entry.get();
        e->grab->onDragStart = [e]
        {
            e->startUpper = e->upper->weight;
            e->startLower = e->lower->weight;
        };
        e->grab->onDrag = [this, e](int d)
        {
            const int a = e->startUpper, b = e->startLower;
            // Turns pixels into weight, the inverse of the height formula in layoutPanels: total
            // 70, freeHeight 350 and d = 50 give s = 10.
            int s = (int) std::nearbyint((double) e->total * d / std::max(e->freeHeight, 1));
            // What one panel gains the other loses, and neither may fall below 4: from 20 and 30,
            // s = 40 is cut to 26, leaving 46 and 4.
            if (s < 4 - a)
                s = 4 - a;
            else if (s > b - 4)
                s = b - 4;
            e->upper->weight = std::clamp(a + s, 4, 400);
            e->lower->weight = std::clamp(b - s, 4, 400);
            layoutPanels();
        };
        e->grab->onStep = e->grab->onDrag;
        e->grab->onReset = [this, e]
        {
            for (int i = 0; i < numPanels; ++i)
                if (box(i) == e->upper || box(i) == e->lower)
                    box(i)->weight = defaultWeight(i);
            layoutPanels();
        };
        e->grab->onDragEnd = [this] { saveLayout(); };
        panelInner.addChildComponent(*e->grab);
        heightGrabs.push_back(std::move(entry));
    }
    return *heightGrabs[index];
}

void Content::useVerticalLed(int index)
{
    auto* b = box(index);
    if (b == nullptr)
        return;
    if (auto* body = dynamic_cast<PartBody*>(b->body.get()); body != nullptr && !body->compact.verticalLed)
    {
        body->compact.verticalLed = true;
        body->compact.repaint();
    }
}

void Content::layoutPanels()
{
    useVerticalLed(1);
    std::vector<std::pair<int, PanelBox*>> shown;
    for (int i = 0; i < numPanels; ++i)
        if (auto* b = box(i))
        {
            b->setMoveKey(false, b->moveKey.up);
            const bool visible = b->pinned && !(i == 2 && largeView != nullptr);
            b->setVisible(visible);
            if (visible)
                shown.emplace_back(i, b);
        }
    const int n = (int) shown.size();
    int T = 0, z = 0;
    for (auto& [i, b] : shown)
    {
        T += b->weight;
        z += b->weight == 0 ? 1 : 0;
    }
    const int columnHeight = panelColumn.getHeight();
    // Each panel has 22 fixed rows and a gap of 6; weights share out the rest. In a column 600
    // high, weights 20, 20 and 30 leave F = 600 - 84 - 6 = 510, so the heights are 22 + 145, 22 +
    // 145 and 22 + 218.
    int F = columnHeight - 28 * n - 22 * z - 6;
    if (F < 1)
        F = 0;
    int y = 6;
    size_t used = 0;
    for (int k = 0; k < n; ++k)
    {
        auto* b = shown[(size_t) k].second;
        const int h = 22 + (b->weight > 0 && T > 0 ? b->weight * F / T : 0);
        b->setBounds(4, y, 282, h);
        // A panel of weight 0 has no height to trade, so no divider is put beside it.
        if (k + 1 < n && b->weight > 0 && shown[(size_t) k + 1].second->weight > 0)
        {
            auto& g = heightGrab(used++);
            g.upper = b;
            g.lower = shown[(size_t) k + 1].second;
            g.total = T;
            g.freeHeight = std::max(F, 1);
            g.grab->setTitle(Lang::tr("Height between ") + panelTitle(shown[(size_t) k].first) +
                             Lang::tr(" and ") + panelTitle(shown[(size_t) k + 1].first));
            g.grab->setBounds(4, y + h, 282, 6);
            g.grab->setVisible(true);
        }
        y += h + 6;
    }
    for (size_t k = used; k < heightGrabs.size(); ++k)
        heightGrabs[k]->grab->setVisible(false);
    panelInner.setBounds(panelColumn.getLocalBounds());
}

// Height that suits the current card width, so cardWidthInUse must be set first. A panel whose
// part is hidden in the suite gets 56; at a width of 290 an open one gets 131 + 42 = 173.
int Content::panelHeight(int index) const
{
    auto* s = activeSuite();
    if (s != nullptr)
    {
        const int hidden = (int) std::lround(s->getParam(MeterSuite::hiddenParts));
        if ((hidden & (index == 1 ? 2 : 8)) != 0)
            return 56;
    }
    int H = std::max(90, (cardWidthInUse - 28) / 2 + 42);
    if (s != nullptr && s->getParam(MeterSuite::meter) <= 0.5f)
        H = std::max(H, roundEven((cardWidthInUse - 16) * 0.5 * 0.78) + 44);
    return H;
}

// Narrowest strip that holds the pinned panels beside the large view, with the same minimums as
// layoutLarge. A narrow level panel and the stereo field both in the lower row need 108 + 598 =
// 706; the wider of the two rows decides.
int Content::panelsWidth() const
{
    if (largeView == nullptr || !panelsOpen || visiblePanelCount() == 0)
        return 0;
    const int L = narrowLevel ? 108 : 298;
    const bool LP = panelPinned(1), FP = panelPinned(3);
    const int bottom = (LP && !levelUp ? L : 0) + (FP && !fieldUp ? 598 : 300);
    const int top = (LP && levelUp ? L : 0) + (FP && fieldUp ? 498 : 200);
    return std::max(bottom, top);
}

juce::Rectangle<int> Content::layoutLarge(juce::Rectangle<int> area)
{
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const bool PO = panelsOpen && visiblePanelCount() > 0;
    const bool LP = PO && panelPinned(1), FP = PO && panelPinned(3), NP = PO && panelPinned(0);
    const bool LU = LP && levelUp, LD = LP && !LU, FU = FP && fieldUp, FD = FP && !FU;
    areaHeight = h;
    auto* s = activeSuite();
    const bool narrow = s == nullptr || s->getParam(MeterSuite::meter) > 0.5f;
    narrowLevel = narrow;

    if (LP && narrow)
    {
        const int R = w - 8 - (LU ? 200 : 300) - (FP && FU == LU ? 298 : 0);
        levelRoom = R;
        levelWidthInUse = std::clamp(levelWidth, std::min(std::max(R, 0), 100), std::max(R, 100));
    }
    int C = w;
    // Widest card that still leaves 300 for the large view in the lower row and 200 for the
    // channel meters in the upper. With w = 1000 and a level panel 100 wide beside the field
    // below, C = 1000 - 300 - 8 - 108 = 584.
    const int nB = (LP && !narrow && LD ? 1 : 0) + (FD ? 1 : 0);
    if (nB > 0)
        C = std::min(w, (w - 300 - 8 * nB - (LP && narrow && LD ? levelWidthInUse + 8 : 0)) / nB);
    const int nT = (LP && !narrow && LU ? 1 : 0) + (FU ? 1 : 0);
    if (nT > 0)
        C = std::min(C, (w - 200 - 8 * nT - (LP && narrow && LU ? levelWidthInUse + 8 : 0)) / nT);
    largestCard = C;
    const int wish = cardWidth > 0 ? cardWidth : std::min(w / 4, 460);
    const int lo = std::min(std::max(C, 0), 290), hi = std::max(C, 290);
    cardWidthInUse = wish < lo ? lo : std::min(wish, hi);
    if (LP && !narrow)
        levelWidthInUse = cardWidthInUse;

    const int I = LP ? panelHeight(1) : 0, J = FP ? panelHeight(3) : 0;
    const int K = std::max(LU ? I : 0, FU ? J : 0);
    const int B = std::max(LD ? I : 0, FD ? J : 0);
    juce::Rectangle<int> meters{x, y, 0, 0}, region;
    if (folded)
    {
        int restY = y;
        if (K > 0)
        {
            const int kh = std::min({K, h / 2, h});
            meters = {x, y, w, kh};
            restY = y + kh + std::min(6, h - kh);
        }
        region = {x, restY, w, std::max(0, y + h - restY)};
        largeViewHeight = region.getHeight();
    }
    else
    {
        // P keeps room for the meters above, S for the panels below, and P wins when both cannot
        // be met. With h = 600 and no panels, Q = 270 lies between 140 and 482 and is used as it
        // is.
        const int P = std::max(std::min(140, h), h - std::max(K, 110) - 8);
        const int S = PO ? (NP ? 86 : 0) + std::max(B, 140) : 140;
        const int low = std::min(S, P);
        const int Q = largeShare > 0.0f ? roundEven(h * (double) largeShare)
                      : B > 0           ? (NP ? 86 : 0) + B
                                        : roundEven(h * 0.45);
        largeViewHeight = Q < low ? low : std::min(Q, P);
        const int g = std::min(8, h - largeViewHeight);
        meters = {x, y, w, std::max(0, h - largeViewHeight - g)};
        largeHeightGrab.setBounds(x, y + h - largeViewHeight - g, w, std::max(0, g));
        region = {x, y + h - largeViewHeight, w, largeViewHeight};
    }

    if (!PO)
    {
        largeView->setBounds(region);
        return meters;
    }

    // The panel layer covers the whole area, so panel bounds are taken relative to its origin,
    // while the width dividers use Content's own coordinates.
    panelColumn.setBounds(area);
    panelInner.setBounds(panelColumn.getLocalBounds());
    for (auto& b : boxes)
        if (b != nullptr)
            b->setVisible(false);
    for (auto& g : heightGrabs)
        g->grab->setVisible(false);
    const juce::Point<int> origin{x, y};
    auto place = [&](int index, juce::Rectangle<int> r)
    {
        auto* b = box(index);
        b->setBounds(r - origin);
        b->setVisible(true);
    };
    if (NP)
    {
        const int nh = std::min(80, region.getHeight());
        box(0)->setMoveKey(false, false);
        place(0, region.removeFromTop(nh));
        region.removeFromTop(std::min(6, region.getHeight()));
    }
    // Cuts the panel and its divider out of the row passed by reference, so what is left of that
    // row goes to whatever is placed next.
    auto atLeft = [&](juce::Rectangle<int>& from, int index, int width, int height, bool up)
    {
        const int bw = std::min(width, from.getWidth()), bh = std::min(height, from.getHeight());
        const juce::Rectangle<int> r{from.getX(), from.getBottom() - bh, bw, bh};
        box(index)->setMoveKey(true, up);
        useVerticalLed(index);
        place(index, r);
        from.removeFromLeft(bw);
        const int gw = std::min(8, from.getWidth());
        levelWidthGrab.setBounds(from.getX(), r.getY(), gw, bh);
        levelWidthGrab.setVisible(true);
        from.removeFromLeft(gw);
    };
    auto atRight = [&](juce::Rectangle<int>& from, int index, int width, int height, bool up)
    {
        const int bw = std::min(width, from.getWidth()), bh = std::min(height, from.getHeight());
        const juce::Rectangle<int> r{from.getRight() - bw, from.getBottom() - bh, bw, bh};
        box(index)->setMoveKey(true, up);
        useVerticalLed(index);
        place(index, r);
        from.removeFromRight(bw);
        const int gw = std::min(8, from.getWidth());
        spectrumWidthGrab.setBounds(from.getRight() - gw, r.getY(), gw, bh);
        spectrumWidthGrab.setVisible(true);
        from.removeFromRight(gw);
    };
    if (LD)
        atLeft(region, 1, levelWidthInUse, I, false);
    if (FD)
        atRight(region, 3, cardWidthInUse, J, false);
    if (LU)
        atLeft(meters, 1, levelWidthInUse, I, true);
    if (FU)
        atRight(meters, 3, cardWidthInUse, J, true);
    if (!folded)
    {
        spectrumHeightGrab.setBounds(region.removeFromTop(std::min(8, region.getHeight())));
        spectrumHeightGrab.setVisible(true);
    }
    largeView->setBounds(region);
    return meters;
}
} // namespace MeterStripUi
