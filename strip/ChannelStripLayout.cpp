// The strip's resize handling: how tall each section is, where it sits, and where every control goes.
#include "strip/ChannelStrip.h"

#include "app/A11yProxy.h"
#include "app/ArrowSafeComboBox.h"
#include "app/SmoothViewport.h"
#include "strip/PresetComboBox.h"
#include "strip/SendLevelKnob.h"
#include "strip/SplitHandle.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "strip/StripListeners.h"
#include "strip/StripMeter.h"

namespace
{
constexpr int sInput = 0, sPreset = 1, sFilter = 2, sInsert = 3, sSends = 4, sLatency = 5, sOutput = 6,
              sPan = 7, sIcon = 8, sFader = 9, sMs = 10;
// Indices of the shared section extras.
constexpr int panExtra = 0, iconExtra = 1, faderExtra = 2, presetExtra = 3, inputExtra = 4, filterExtra = 5;
constexpr int gap = 3;

/** Takes heights off a shrinking area: never more than is left, never negative. */
struct Remaining
{
    juce::Rectangle<int> area;

    juce::Rectangle<int> top(int n) { return area.removeFromTop(juce::jlimit(0, area.getHeight(), n)); }
    juce::Rectangle<int> bottom(int n) { return area.removeFromBottom(juce::jlimit(0, area.getHeight(), n)); }
    void topGap() { top(gap); }
    void bottomGap() { bottom(gap); }
};

bool shown(int id)
{
    return ChannelStrip::sectionVisible(id);
}

bool insertsOrSends()
{
    return shown(sInsert) || shown(sSends);
}

void setBoundsShown(juce::Component& c, juce::Rectangle<int> r, bool visible)
{
    c.setBounds(r);
    c.setVisible(visible);
}
} // namespace

ChannelStrip::WidthClass ChannelStrip::widthClass(int px) noexcept
{
    return px < 58 ? WidthClass::narrow : px < 72 ? WidthClass::medium : WidthClass::wide;
}

bool& ChannelStrip::panAsSlider() noexcept
{
    static bool on = true;
    return on;
}

juce::Rectangle<int> ChannelStrip::sectionRect(int id) const noexcept
{
    if (id == groupSection)
        return groupArea;
    return elementBounds(id);
}

int ChannelStrip::sectionAt(juce::Point<int> p) const
{
    for (int id : sectionOrder())
        if (const auto r = sectionRect(id); !r.isEmpty() && r.contains(p))
            return id;
    return -1;
}

ChannelStrip::FaderColumns ChannelStrip::faderColumns(int w) noexcept
{
    if (w < 42)
        return {0, 14, 12};
    if (w < 54)
        return {10, 16, 16};
    if (w < 76)
        return {18, 20, juce::jlimit(16, 24, w - 44)};
    return {24, 26, juce::jlimit(16, 24, w - 56)};
}

// Section heights
// ---------------------------------------------------------------------------------------------

/** The heights of Insert, Sends, Output, Pan, Icon and Fader from the area left below Filter; returns
    the fader space these sections leave at their full heights. */
int ChannelStrip::sizeMiddleSections(int e, int panShrink, int iconShrink)
{
    const bool any = insertsOrSends();
    const auto shared = widthClass(stripWidth);
    const bool iconShown = shown(sIcon) && shared != WidthClass::narrow;
    auto extra = [any](int k, bool sectionShown) { return any && sectionShown ? sectionSize(k) : 0; };
    const int xPan = extra(panExtra, shown(sPan)), xIcon = extra(iconExtra, iconShown),
              xFilter = extra(filterExtra, shown(sFilter)), xPreset = extra(presetExtra, shown(sPreset));
    int xInput = extra(inputExtra, shown(sInput));
    xInput = juce::jmax(shared == WidthClass::wide ? -24 : -46, xInput);

    const int d = any ? iconShrink + panShrink - (xIcon + xPan + xFilter + xInput + xPreset) - e : 0;
    lastInsertSendsDelta = d;
    const int half = d / 2, rest = d - half, s = insertSendsSplit;
    const int insertH = juce::jmax(40, rest + s + 106), sendsH = juce::jmax(40, half - s + 106);
    const int loneH = insertH + gap + sendsH;
    const bool both = shown(sInsert) && shown(sSends);

    Remaining r{elementAreas[(size_t) sFader]};
    const int saved = r.area.getHeight();
    int fullHeights = 0;
    auto place = [&](int id, bool visible, int height)
    {
        elementAreas[(size_t) id] = {};
        if (!visible)
            return;
        elementAreas[(size_t) id] = r.top(height);
        r.topGap();
        fullHeights += height + gap;
    };
    place(sInsert, shown(sInsert), both ? insertH : loneH);
    place(sSends, shown(sSends), both ? sendsH : loneH);
    place(sOutput, shown(sOutput), 36);
    place(sPan, shown(sPan), (panAsSlider() ? 40 : 65) - panShrink + xPan);
    place(sIcon, iconShown, 25 - iconShrink + xIcon);
    middleFader = r.area;
    return saved - fullHeights;
}

void ChannelStrip::resized()
{
    for (auto& a : elementAreas)
        a = {};
    groupArea = {};

    // Rows line up across strips: every strip shows the rows that the fullest strip needs.
    ownInsertRows = visibleInsertRows();
    ownSendRows = visibleSendRows();

    const auto inner =
        juce::Rectangle<int>(4, 4, juce::jmax(0, getWidth() - 8), juce::jmax(0, getHeight() - 8));
    const auto shared = widthClass(stripWidth);
    const bool any = insertsOrSends();

    Remaining r{inner};
    nameRow = r.bottom(24);
    r.bottomGap();
    groupArea = r.bottom(0);
    r.bottomGap();
    const bool latency =
        (shared == WidthClass::wide && shown(sLatency)) || stackHead || instrumentOutputStrips > 0 || vcaHead;
    if (latency)
    {
        elementAreas[(size_t) sLatency] = r.bottom(22);
        r.bottomGap();
    }
    if (shown(sMs))
    {
        elementAreas[(size_t) sMs] = r.bottom(46);
        r.bottomGap();
    }

    auto extra = [any](int k, int id) { return any && shown(id) ? sectionSize(k) : 0; };
    const int xInput = juce::jmax(shared == WidthClass::wide ? -24 : -46, extra(inputExtra, sInput));
    if (shown(sPreset))
    {
        elementAreas[(size_t) sPreset] = r.top(46 + extra(presetExtra, sPreset));
        r.topGap();
    }
    if (shown(sInput))
    {
        elementAreas[(size_t) sInput] = r.top((shared == WidthClass::wide ? 40 : 62) + xInput);
        r.topGap();
    }
    if (shown(sFilter))
    {
        elementAreas[(size_t) sFilter] = r.top(50 + extra(filterExtra, sFilter));
        r.topGap();
    }
    const auto middle = r.area;

    auto runMiddle = [&](int e, int panShrink = 0, int iconShrink = 0)
    {
        elementAreas[(size_t) sFader] = middle;
        const int space = sizeMiddleSections(e, panShrink, iconShrink);
        elementAreas[(size_t) sFader] = middleFader;
        return space;
    };

    const bool knobs = fadersAsKnobs();
    const int minF = knobs ? 96 : 150;
    const int xFader = extra(faderExtra, sFader);
    int space = runMiddle(0);
    const int faderH = elementAreas[(size_t) sFader].getHeight();
    if (!shown(sFader))
    {
        if (any)
            runMiddle(-faderH);
        elementAreas[(size_t) sFader] = {};
    }
    else
    {
        int e = 0;
        if (knobs && any)
            space = runMiddle(e = 96 - faderH);
        else if (xFader != 0)
            space = runMiddle(e = juce::jmax(xFader, juce::jmin(0, minF - faderH)));
        if (any && space < minF)
        {
            int deficit = minF - space;
            const int ins = elementAreas[(size_t) sInsert].getHeight(),
                      snd = elementAreas[(size_t) sSends].getHeight();
            const bool both = shown(sInsert) && shown(sSends);
            const int spare = both ? ins + snd - 80 : (shown(sInsert) ? ins : snd) - 40;
            const int fromSlots = juce::jlimit(0, juce::jmax(0, spare), deficit);
            deficit -= fromSlots;
            const int panRoom = juce::jmax(0, (panAsSlider() ? 0 : 9) + extra(panExtra, sPan));
            const int panShrink = shown(sPan) ? juce::jmin(deficit, panRoom) : 0;
            deficit -= panShrink;
            const bool iconShown = shown(sIcon) && shared != WidthClass::narrow;
            const int iconShrink =
                iconShown ? juce::jmin(deficit, juce::jmax(0, 5 + extra(iconExtra, sIcon))) : 0;
            runMiddle(e + fromSlots + panShrink + iconShrink, panShrink, iconShrink);
        }
    }

    layoutSections(inner);

    if (vcaHead)
        for (int id : {sPreset, sInput, sFilter, sInsert, sSends, sOutput, sPan})
            elementAreas[(size_t) id] = {};

    placeControls();
}

void ChannelStrip::layoutSections(juce::Rectangle<int> inner)
{
    std::array<juce::Rectangle<int>, numElements> sized = elementAreas;
    const bool faderSized = !sized[(size_t) sFader].isEmpty();
    for (auto& a : elementAreas)
        a = {};

    Remaining free{inner};
    nameRow = free.bottom(24);
    free.bottomGap();
    auto sizedRect = [&](int id)
    {
        return id == groupSection            ? groupArea
               : id >= 0 && id < numElements ? sized[(size_t) id]
                                             : juce::Rectangle<int>();
    };
    auto store = [&](int id, juce::Rectangle<int> r)
    {
        if (id == groupSection)
            groupArea = r;
        else if (id >= 0 && id < numElements)
            elementAreas[(size_t) id] = r;
    };
    groupArea = {};

    const auto& order = sectionOrder();
    const auto pivot = std::find(order.begin(), order.end(), sFader);
    for (auto it = order.begin(); it != pivot; ++it)
    {
        const auto r = sizedRect(*it);
        if (r.isEmpty())
            continue;
        store(*it, free.top(r.getHeight()));
        free.topGap();
    }
    if (pivot == order.end())
        return;
    for (auto it = order.end(); --it != pivot;)
    {
        const auto r = sizedRect(*it);
        if (r.isEmpty())
            continue;
        store(*it, free.bottom(r.getHeight()));
        free.bottomGap();
    }
    if (faderSized)
        elementAreas[(size_t) sFader] = free.area;
}

// Control placement
// -------------------------------------------------------------------------------------------

void ChannelStrip::placeControls()
{
    const auto own = widthClass(getWidth());
    const bool folder = vcaHead && vcaFolder;

    // Handle size for the look-and-feel.
    const float handle[3][2] = {{14.0f, 22.0f}, {20.0f, 30.0f}, {30.0f, 46.0f}};
    fader->getProperties().set("faderHandleW", handle[(int) own][0]);
    fader->getProperties().set("faderHandleH", handle[(int) own][1]);

    // Preset row: the title is painted above the picker.
    if (presetPicker != nullptr)
    {
        presetPicker->setVisible(shown(sPreset));
        presetPicker->setBounds(sectionRect(sPreset).withTrimmedTop(18).withHeight(22).reduced(4, 0));
    }

    layoutInputSection();
    layoutFilterSection();
    layoutInsertSection();
    layoutSendsSection();

    const auto ins = sectionRect(sInsert), snd = sectionRect(sSends);
    splitHandle->setBounds(ins.getX(), ins.getBottom() - 3, ins.getWidth(), 9);
    splitHandle->toFront(false);
    placeResizeHandles();

    const auto out = sectionRect(sOutput);
    const int outTitle = juce::jmin(14, juce::jmax(0, out.getHeight() - 4));
    setBoundsShown(*outputPicker,
                   {out.getX() + 4, out.getY() + outTitle + 2, juce::jmax(0, out.getWidth() - 8),
                    juce::jlimit(0, 20, out.getHeight() - outTitle - 2)},
                   !out.isEmpty());

    const auto p = sectionRect(sPan);
    const int panW = juce::jmax(0, p.getWidth() - 8),
              control = juce::jmax(0, juce::jmin(96, p.getWidth() - 12));
    const int panX = p.getX() + 4 + (panW - control) / 2;
    if (!panAsSlider())
    {
        const int h = p.getHeight() - 14;
        pan->setBounds(panX, p.getY() + 14, control, h - 17 > 14 ? h : 31);
    }
    else
    {
        const int h = p.getHeight() - 4 - juce::jmin(14, p.getHeight() - 4);
        const int ch = juce::jmax(30, h - 2);
        pan->setBounds(panX, p.getY() + juce::jmin(14, p.getHeight() - 4) + (h - ch) / 2 + 2, control, ch);
    }
    pan->setVisible(!p.isEmpty());

    layoutFaderSection();
    const auto f = sectionRect(sFader);
    fader->setVisible(!f.isEmpty() && !folder);
    valueBox->setVisible(!f.isEmpty() && !folder);

    const auto ms = sectionRect(sMs);
    const int count = getWidth() >= 72 && !folder ? 3 : 2;
    const int rowW = ms.getWidth() > 8 ? ms.getWidth() - 2 : 6;
    const int avail = ms.getHeight() - 16 - juce::jmin(4, ms.getHeight() - 16);
    const int b = juce::jmax(0, std::min({count == 3 ? (rowW - 18) / 3 : (rowW - 12) / 2, avail, 26}));
    const int x0 = ms.getX() + (rowW - count * (b + 6)) / 2;
    const Toggle order[] = {Toggle::mute, Toggle::solo, Toggle::arm};
    for (int i = 0; i < 3; ++i)
        setBoundsShown(toggle(order[i]), {x0 + 4 + i * (6 + b), ms.getY() + 16, b, b},
                       !ms.isEmpty() && i < count);
    toggle(Toggle::safe).setVisible(false);

    insertsView->setVisible(shown(sInsert) && !vcaHead);
    sendsView->setVisible(shown(sSends) && !vcaHead);
    splitHandle->setVisible(insertsView->isVisible() && sendsView->isVisible());

    // Row and header controls.
    nameProxy->setBounds(nameRow);
    groupProxy->setBounds(nameRow);
    groupProxy->setVisible(true);
    iconProxy->setBounds(sectionRect(sIcon));
    iconProxy->setVisible(!sectionRect(sIcon).isEmpty());
    const auto faderHeader = f.reduced(4);
    setBoundsShown(*sectionHeaders[0], faderHeader.withHeight(juce::jmin(12, faderHeader.getHeight())),
                   faderHeader.getWidth() > 0 && faderHeader.getHeight() > 0);
    const int headed[] = {sPan, sOutput, sSends, sInsert, sInput, sFilter};
    for (int k = 0; k < 6; ++k)
    {
        const auto r = sectionRect(headed[k]);
        const bool hidden = headed[k] == sInput && groupOrMasterType();
        setBoundsShown(*sectionHeaders[(size_t) k + 1], r.withHeight(juce::jmin(16, r.getHeight())),
                       r.getWidth() > 0 && !hidden);
    }
    peakResetProxy->setBounds(peakArea());
    peakResetProxy->setVisible(!peakArea().isEmpty());
    const bool audioLike = getType() == ChannelType::audio || getType() == ChannelType::aux;
    setBoundsShown(*monoProxy, monoBadge, !monoBadge.isEmpty() && audioLike);

    placeMeterOverlay();
}

void ChannelStrip::layoutInputSection()
{
    const auto in = sectionRect(sInput);
    const bool off = !shown(sInput) || vcaHead || in.isEmpty();
    monoBadge = {};
    for (juce::Component* c :
         {(juce::Component*) inputPicker.get(), (juce::Component*) inputGain.get(),
          (juce::Component*) phase.get(), (juce::Component*) midiPortPicker.get(),
          (juce::Component*) midiChannelPicker.get(), (juce::Component*) appCaptureButton.get()})
    {
        if (c->getParentComponent() != this)
            addChildComponent(*c);
        c->setVisible(false);
    }
    if (off)
        return;

    const int x = in.getX() + 4, w = juce::jmax(0, in.getWidth() - 8), row1 = in.getY() + 16;
    const bool twoRows = widthClass(stripWidth) != WidthClass::wide;
    const int row2 = row1 + 22;
    std::vector<juce::Component*> placed;
    auto put = [&](juce::Component& c, juce::Rectangle<int> r)
    {
        c.setBounds(r);
        c.setVisible(true);
        placed.push_back(&c);
    };
    switch (getType())
    {
        case ChannelType::instrument:
            if (twoRows)
            {
                put(*midiPortPicker, {x, row1, w, 20});
                put(*midiChannelPicker, {x, row2, w, 20});
            }
            else
            {
                const int portW = w * 3 / 5;
                put(*midiPortPicker, {x, row1, portW - 2, 20});
                put(*midiChannelPicker, {x + portW, row1, w - portW, 20});
            }
            break;
        case ChannelType::audio:
        case ChannelType::aux:
            if (twoRows)
            {
                // The picker keeps the full width so its choice stays readable.
                put(*inputPicker, {x, row1, w, 20});
                put(*appCaptureButton, {in.getRight() - 17, in.getY() + 1, 16, 13});
                put(*inputGain, {x, row2, 20, 20});
                monoBadge = {x + w - 20, row2, 20, 20};
                if (w - 44 >= 26)
                    put(*phase, {x + 22, row2 + 2, w - 44, 16});
            }
            else
            {
                put(*inputGain, {x, row1, 20, 20});
                put(*inputPicker, {x + 22, row1, juce::jmax(0, w - 44), 20});
                monoBadge = {x + w - 20, row1, 20, 20};
                // Beside the title, where a one-row section has room for them.
                put(*phase, {in.getRight() - 35, in.getY() + 1, 34, 13});
                put(*appCaptureButton, {in.getX() + 2, in.getY() + 1, 16, 13});
            }
            break;
        default:
            break;
    }
    // Nothing reaches into the next section.
    for (auto* c : placed)
        if (c->getBottom() > in.getBottom())
            c->setVisible(false);
    if (monoBadge.getBottom() > in.getBottom())
        monoBadge = {};
}

void ChannelStrip::layoutFilterSection()
{
    const auto fl = sectionRect(sFilter);
    const bool off = !shown(sFilter) || vcaHead || fl.isEmpty();
    FilterKnob* knobs[] = {hpfKnob.get(), lpfKnob.get()};
    filterLabels = {};
    for (int i = 0; i < 2; ++i)
    {
        knobs[i]->setVisible(false);
        scChips[(size_t) i]->setVisible(false);
    }
    if (off)
        return;
    const int halfW = juce::jmax(0, (fl.getWidth() - 8) / 2);
    const int k = juce::jlimit(0, 22, halfW - 4);
    for (int i = 0; i < 2; ++i)
    {
        const int cellX = fl.getX() + 4 + i * halfW;
        const auto knob = juce::Rectangle<int>(cellX + (halfW - k) / 2, fl.getY() + 14, k, k);
        knobs[i]->setBounds(knob);
        knobs[i]->setVisible(knob.getBottom() <= fl.getBottom());
        filterLabels[(size_t) i] = {cellX, knob.getBottom(), halfW, 10};
        // The chip beside the knob where there is room for it.
        const int chipW = 16;
        const bool room = halfW >= k + 2 * chipW + 4;
        auto& chip = *scChips[(size_t) i];
        chip.setBounds(room ? juce::Rectangle<int>(knob.getRight() + 2, knob.getY(), chipW, 11)
                            : juce::Rectangle<int>());
        chip.setVisible(room && chip.getBottom() <= fl.getBottom());
    }
    if (filterLabels[0].getBottom() > fl.getBottom())
        filterLabels = {};
}

void ChannelStrip::layoutInsertSection()
{
    const auto r = sectionRect(sInsert);
    insertsView->setBounds(r.getX() + 4, r.getY() + 16, juce::jmax(0, r.getWidth() - 8),
                           juce::jmax(0, r.getHeight() - 18));
    const int rowW = insertsView->getWidth();
    insertRows->setSize(rowW, juce::jmax(insertsView->getHeight(), ownInsertRows * 22 - 2));
    for (int i = 0; i < numInsertSlots; ++i)
    {
        const auto slot = (size_t) i;
        const bool visible = i < ownInsertRows;
        auto& box = *insertBoxes[slot];
        box.setBounds(0, 22 * i, rowW, 20);
        box.setVisible(visible);
        auto& bypass = *bypassButtons[slot];
        bypass.setBounds(juce::jmax(0, rowW - 36), 22 * i + 1, 18, 18);
        bypass.setVisible(visible && box.holdsSomething());
        // Clicks and paint belong to the slot box, which draws the bypass state itself.
        bypass.setAlpha(0.0f);
        bypass.setInterceptsMouseClicks(false, false);
        insertSlotAreas[slot] =
            visible ? box.getBounds() + insertsView->getPosition() - insertsView->getViewPosition()
                    : juce::Rectangle<int>();
    }
}

void ChannelStrip::layoutSendsSection()
{
    const auto r = sectionRect(sSends);
    const int w = r.getWidth() > 8 ? r.getWidth() - 6 : 2, h = r.getHeight() - 4;
    sendsView->setBounds(r.getX() + 4, r.getY() + 2 + 14, juce::jmax(0, w), juce::jmax(0, h - 14));
    const int contentH = ownSendRows * 22 - 2;
    const int bar = contentH > sendsView->getHeight() ? sendsView->getScrollBarThickness() : 0;
    sendsView->setScrollBarsShown(bar > 0, false);
    sendRows->setSize(juce::jmax(0, w - bar), juce::jmax(sendsView->getHeight(), contentH));
    const int rowW = sendRows->getWidth();
    const int k = widthClass(getWidth()) == WidthClass::wide ? 20 : 16;
    for (int i = 0; i < numSendSlots; ++i)
    {
        const auto slot = (size_t) i;
        const int top = 22 * i;
        const bool visible = i < ownSendRows;
        const int knobX = rowW < k ? (rowW - k) / 2 : rowW - k;
        auto& knob = *sendKnobs[slot];
        knob.setBounds(knobX, top + (k == 20 ? 0 : 2), k, k);
        knob.setVisible(visible);
        auto& box = *sendBoxes[slot];
        box.setBounds(0, top, juce::jmax(0, knobX), 20);
        box.setVisible(visible);
        prePostButtons[slot]->setVisible(false);
        auto& mute = *sendMuteButtons[slot];
        const bool routed = box.getSelectedId() > 1;
        mute.setBounds(box.getWidth() - 36, top + 1, 18, 18);
        mute.setVisible(visible && routed);
        mute.setAlpha(0.0f);
        mute.setInterceptsMouseClicks(false, false);
    }
}

void ChannelStrip::layoutFaderSection()
{
    const auto inner = sectionRect(sFader).reduced(4);
    auto rest = inner;
    rest.removeFromTop(juce::jmin(12, rest.getHeight()));
    const auto valueRow = rest.removeFromBottom(juce::jmin(18, rest.getHeight()));
    const auto cols = faderColumns(inner.getWidth());
    const int meterW = juce::jmin(cols.meter, rest.getWidth());
    meterColumn = rest.withLeft(rest.getRight() - meterW);
    const int scaleW = juce::jmin(cols.scale, juce::jmax(0, rest.getWidth() - meterW));
    const auto between = rest.withTrimmedLeft(scaleW).withTrimmedRight(meterW);
    if (fadersAsKnobs())
    {
        const int side = juce::jmin(between.getWidth(), between.getHeight(), 64);
        fader->setBounds(between.withSizeKeepingCentre(side, side));
    }
    else
        fader->setBounds(between);
    valueBox->setBounds(valueRow.withSizeKeepingCentre(juce::jmin(44, valueRow.getWidth()),
                                                       juce::jmin(16, valueRow.getHeight())));
}

void ChannelStrip::placeResizeHandles()
{
    // Shared extras 0..5: Pan, Icon, Fader sit on the section above them; Preset, Input, Filter on their
    // own bottom edge.
    const int ids[] = {sPan, sIcon, sFader, sPreset, sInput, sFilter};
    const int above[] = {sPreset, sInput, sFilter,  sInsert, sSends,       sOutput,
                         sPan,    sIcon,  sLatency, sMs,     groupSection, sFader};
    for (int k = 0; k < 6; ++k)
    {
        auto& handle = *resizeHandles[(size_t) k];
        const auto own = sectionRect(ids[k]);
        juce::Rectangle<int> ref;
        if (k >= 3)
            ref = own;
        else
            for (int id : above)
            {
                const auto r = sectionRect(id);
                if (id == ids[k] || r.isEmpty() || r.getBottom() > own.getY())
                    continue;
                if (ref.isEmpty() || r.getBottom() > ref.getBottom())
                    ref = r;
            }
        const bool visible = insertsOrSends() && !vcaHead && !own.isEmpty() && !ref.isEmpty() &&
                             (ids[k] != sInput || shown(sInput)) && (ids[k] != sFader || !fadersAsKnobs());
        handle.setBounds(own.getX(), ref.getBottom() - 3, own.getWidth(), 9);
        handle.setVisible(visible);
        if (visible)
            handle.toFront(false);
    }
}

void ChannelStrip::placeMeterOverlay()
{
    auto area = sectionRect(sFader).reduced(4);
    area.removeFromTop(juce::jmin(12, area.getHeight()));
    area.removeFromBottom(juce::jmin(18, area.getHeight()));
    area = area.withLeft(area.getRight() -
                         juce::jmin(faderColumns(sectionRect(sFader).getWidth() - 8).meter, area.getWidth()));
    auto* parent = overlay->getParentComponent();
    overlay->setBounds(area + getPosition());
    overlay->setVisible(isVisible() && !area.isEmpty() && parent != nullptr);
}

void ChannelStrip::parentHierarchyChanged()
{
    auto* parent = getParentComponent();
    if (overlay->getParentComponent() != parent)
    {
        if (auto* old = overlay->getParentComponent())
            old->removeChildComponent(overlay.get());
        if (parent != nullptr)
            parent->addChildComponent(*overlay);
    }
    placeMeterOverlay();
}

void ChannelStrip::visibilityChanged()
{
    placeMeterOverlay();
}

void ChannelStrip::moved()
{
    placeMeterOverlay();
}
