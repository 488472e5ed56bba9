// The strip's resize handling: how tall each section is, where it sits, and where every control goes.
#include "strip/ChannelStrip.h"

#include "app/A11yProxy.h"
#include "app/ArrowSafeComboBox.h"
#include "app/Lang.h"
#include "app/SmoothViewport.h"
#include "app/TessaroLookAndFeel.h"
#include "strip/PresetComboBox.h"
#include "strip/SendLevelKnob.h"
#include "strip/SplitHandle.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "strip/StripListeners.h"
#include "strip/StripMeter.h"

#include <algorithm>

namespace
{
// Lays out a strip in three passes run by resized(). The first finds section heights, trading
// space between Insert, Sends, Pan, Icon and Fader until the fader is tall enough or nothing more
// can give. The second, layoutSections, keeps those heights but stacks the sections in the model's
// order around the fader. The third, placeControls, puts the child components into the final
// rectangles. The passes share elementAreas, groupArea and middleFader, so their order matters.
// Section heights follow the mixer's common strip width, while most control details follow the
// strip's own width.
constexpr int sInput = 0, sPreset = 1, sFilter = 2, sInsert = 3, sSends = 4, sLatency = 5, sOutput = 6,
              sPan = 7, sIcon = 8, sFader = 9, sMs = 10;
// Indices of the shared section extras.
constexpr int panExtra = 0, iconExtra = 1, faderExtra = 2, presetExtra = 3, inputExtra = 4, filterExtra = 5;
constexpr int gap = 3;

/** Takes heights off a shrinking area: never more than is left, never negative. */
struct Remaining
{
    juce::Rectangle<int> area;

    // With 10 px left, top(24) yields 10 px and leaves nothing, so later sections come out empty
    // instead of overlapping.
    juce::Rectangle<int> top(int n) { return area.removeFromTop(juce::jlimit(0, area.getHeight(), n)); }
    juce::Rectangle<int> bottom(int n) { return area.removeFromBottom(juce::jlimit(0, area.getHeight(), n)); }
    void topGap() { top(gap); }
    void bottomGap() { bottom(gap); }
};

bool shown(const MixerStrips& mixer, int id)
{
    return mixer.model().sectionVisible(id);
}

bool insertsOrSends(const MixerStrips& mixer)
{
    return shown(mixer, sInsert) || shown(mixer, sSends);
}

void setBoundsShown(juce::Component& c, juce::Rectangle<int> r, bool visible)
{
    c.setBounds(r);
    c.setVisible(visible);
}

/** The common measures of a section: a 4 px margin each side, a 4 px body margin and a title band of up
    to 14 px at the top. */
struct SectionBody
{
    // A 40 px tall section gives hb 36, t 14 and rest 22. Below 18 px rest reaches 0, and below 4
    // px the title band is gone too.
    explicit SectionBody(juce::Rectangle<int> a)
        : area(a), iw(a.getWidth() > 8 ? a.getWidth() - 8 : 0), hb(a.getHeight() > 4 ? a.getHeight() - 4 : 0),
          t(juce::jmin(hb, 14)), rest(hb - t)
    {
    }
    juce::Rectangle<int> area;
    int iw, hb, t, rest;
    int x() const { return area.getX(); }
    int y() const { return area.getY(); }
};
} // namespace

// Widths up to 57 are narrow, 58 to 71 medium, and 72 and above wide.
ChannelStrip::WidthClass ChannelStrip::widthClass(int px) noexcept
{
    return px < 58 ? WidthClass::narrow : px < 72 ? WidthClass::medium : WidthClass::wide;
}

bool ChannelStrip::panAsSlider() const noexcept
{
    return mixer.panDisplay().shownAsSlider();
}

// The group band lives in groupArea and not in elementAreas, so callers that walk section ids must
// come through here.
juce::Rectangle<int> ChannelStrip::sectionRect(int id) const noexcept
{
    if (id == groupSection)
        return groupArea;
    return elementBounds(id);
}

// Returns -1 when the point lies in a gap or in the name row, which is not in this search.
int ChannelStrip::sectionAt(juce::Point<int> p) const
{
    for (int id : mixer.model().sectionOrder())
        if (const auto r = sectionRect(id); !r.isEmpty() && r.contains(p))
            return id;
    return -1;
}

// The third value follows the width but stays within 16 to 24: at w 64 it is 20, at w 58 it is
// held at 16. At w 76 it drops back to 20, because the other two columns grow there.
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
    // The size adjustments count only while Insert or Sends is shown, since those two sections
    // absorb the difference.
    const bool any = insertsOrSends(mixer);
    const auto shared = widthClass(mixer.model().stripWidth());
    const bool iconShown = shown(mixer, sIcon) && shared != WidthClass::narrow;
    auto extra = [this, any](int k, bool sectionShown)
    { return any && sectionShown ? mixer.model().sectionSize(k) : 0; };
    const int xPan = extra(panExtra, shown(mixer, sPan)), xIcon = extra(iconExtra, iconShown),
              xFilter = extra(filterExtra, shown(mixer, sFilter)),
              xPreset = extra(presetExtra, shown(mixer, sPreset));
    int xInput = extra(inputExtra, shown(mixer, sInput));
    // Input is 40 px on wide strips and 62 px on others, so both floors leave it 16 px. resized()
    // applies the same floor, and the two must agree or the sums below would no longer match the
    // real heights.
    xInput = juce::jmax(shared == WidthClass::wide ? -24 : -46, xInput);

    // Height added to another section is taken from Insert and Sends, which keeps the fader's
    // height steady. A positive e takes more from them and gives it to the fader; a negative e
    // does the reverse.
    const int d = any ? iconShrink + panShrink - (xIcon + xPan + xFilter + xInput + xPreset) - e : 0;
    lastInsertSendsDelta = d;
    // The odd pixel goes to rest, so nothing is lost. With d -21 and no split offset, half is -10
    // and rest is -11, giving Insert 95 and Sends 96.
    const int half = d / 2, rest = d - half, s = mixer.model().currentInsertSendsSplit();
    // The split offset moves height from one section to the other without changing their sum,
    // until one of them meets its 40 px floor.
    const int insertH = juce::jmax(40, rest + s + 106), sendsH = juce::jmax(40, half - s + 106);
    // A section shown alone takes both heights and the gap between them, so the rows below it stay
    // where they are.
    const int loneH = insertH + gap + sendsH;
    const bool both = shown(mixer, sInsert) && shown(mixer, sSends);

    // The caller has put the whole middle area into the fader's slot. It is copied here and cut
    // down from the top.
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
        // Counts the height asked for, not the height granted. The returned space can therefore be
        // negative, which tells resized() the true shortage even when the area has run out.
        fullHeights += height + gap;
    };
    place(sInsert, shown(mixer, sInsert), both ? insertH : loneH);
    place(sSends, shown(mixer, sSends), both ? sendsH : loneH);
    place(sOutput, shown(mixer, sOutput), 36);
    place(sPan, shown(mixer, sPan), (panAsSlider() ? 40 : 65) - panShrink + xPan);
    place(sIcon, iconShown, 25 - iconShrink + xIcon);
    middleFader = r.area;
    // This differs from middleFader's height only when the sections did not fit.
    return saved - fullHeights;
}

void ChannelStrip::resized()
{
    for (auto& a : elementAreas)
        a = {};
    groupArea = {};

    // Rows line up across strips: every strip shows the rows that the fullest strip needs.
    ownInsertRows = mixer.model().visibleInsertRows();
    ownSendRows = mixer.model().visibleSendRows();

    // Leaves a 4 px border on each side; a strip smaller than that gets an empty area, not a
    // negative one.
    const auto inner =
        juce::Rectangle<int>(4, 4, juce::jmax(0, getWidth() - 8), juce::jmax(0, getHeight() - 8));
    const auto shared = widthClass(mixer.model().stripWidth());
    const bool any = insertsOrSends(mixer);

    // The cuts from here on settle heights only. Their positions are provisional, because
    // layoutSections stacks the sections again in the model's order.
    Remaining r{inner};
    nameRow = r.bottom(24);
    r.bottomGap();
    groupArea = r.bottom(groupBandHeight);
    r.bottomGap();
    // Stack heads, VCA heads and strips with instrument outputs get this row at any width, even
    // when the section is switched off.
    const bool latency = (shared == WidthClass::wide && shown(mixer, sLatency)) || stackHead ||
                         instrumentOutputStrips > 0 || vcaHead;
    if (latency)
    {
        elementAreas[(size_t) sLatency] = r.bottom(22);
        r.bottomGap();
    }
    if (shown(mixer, sMs))
    {
        elementAreas[(size_t) sMs] = r.bottom(46);
        r.bottomGap();
    }

    auto extra = [this, any](int k, int id)
    { return any && shown(mixer, id) ? mixer.model().sectionSize(k) : 0; };
    const int xInput = juce::jmax(shared == WidthClass::wide ? -24 : -46, extra(inputExtra, sInput));
    if (shown(mixer, sPreset))
    {
        elementAreas[(size_t) sPreset] = r.top(46 + extra(presetExtra, sPreset));
        r.topGap();
    }
    if (shown(mixer, sInput))
    {
        elementAreas[(size_t) sInput] = r.top((shared == WidthClass::wide ? 40 : 62) + xInput);
        r.topGap();
    }
    if (shown(mixer, sFilter))
    {
        elementAreas[(size_t) sFilter] = r.top(50 + extra(filterExtra, sFilter));
        r.topGap();
    }
    // Kept unchanged so that each run below starts from the same area and not from the result of
    // the run before.
    const auto middle = r.area;

    // May run up to three times per layout. The fader slot first carries the input area to
    // sizeMiddleSections and then receives what was left over.
    auto runMiddle = [&](int e, int panShrink = 0, int iconShrink = 0)
    {
        elementAreas[(size_t) sFader] = middle;
        const int space = sizeMiddleSections(e, panShrink, iconShrink);
        elementAreas[(size_t) sFader] = middleFader;
        return space;
    };

    const bool knobs = mixer.model().fadersAsKnobs();
    const int minF = knobs ? 96 : 150;
    const int xFader = extra(faderExtra, sFader);
    int space = runMiddle(0);
    const int faderH = elementAreas[(size_t) sFader].getHeight();
    if (!shown(mixer, sFader))
    {
        // Passing the fader's height as a negative e hands all of it to Insert and Sends: a 200 px
        // fader adds 100 px to each.
        if (any)
            runMiddle(-faderH);
        elementAreas[(size_t) sFader] = {};
    }
    else
    {
        int e = 0;
        // Knobs need a fixed 96 px. From a 160 px fader e is -64, so the slots gain 64 px; from an
        // 80 px one e is 16 and the slots give it up.
        if (knobs && any)
            space = runMiddle(e = 96 - faderH);
        else if (xFader != 0)
            space = runMiddle(e = juce::jmax(xFader, juce::jmin(0, minF - faderH)));
        if (any && space < minF)
        {
            // The shortage is covered in a fixed order: slots down to 40 px each, then Pan, then
            // Icon. Say 50 px are missing and Insert and Sends are 60 and 55 px: the slots give
            // 35, a knob Pan 9 and the Icon 5, and 1 px stays uncovered.
            int deficit = minF - space;
            const int ins = elementAreas[(size_t) sInsert].getHeight(),
                      snd = elementAreas[(size_t) sSends].getHeight();
            const bool both = shown(mixer, sInsert) && shown(mixer, sSends);
            const int spare = both ? ins + snd - 80 : (shown(mixer, sInsert) ? ins : snd) - 40;
            const int fromSlots = juce::jlimit(0, juce::jmax(0, spare), deficit);
            deficit -= fromSlots;
            // The limit leaves a knob Pan 56 px and a slider Pan 40 px. A Pan already set smaller
            // than that gives nothing.
            const int panRoom = juce::jmax(0, (panAsSlider() ? 0 : 9) + extra(panExtra, sPan));
            const int panShrink = shown(mixer, sPan) ? juce::jmin(deficit, panRoom) : 0;
            deficit -= panShrink;
            const bool iconShown = shown(mixer, sIcon) && shared != WidthClass::narrow;
            const int iconShrink =
                iconShown ? juce::jmin(deficit, juce::jmax(0, 5 + extra(iconExtra, sIcon))) : 0;
            // The shrinks are passed twice on purpose. Inside sizeMiddleSections they cancel out
            // of d, so the slots lose only e + fromSlots while the fader also gains what Pan and
            // Icon gave up.
            runMiddle(e + fromSlots + panShrink + iconShrink, panShrink, iconShrink);
        }
    }

    layoutSections(inner);

    // Done after stacking, so a VCA head leaves blanks where these sections would be and its fader
    // stays level with the other strips.
    if (vcaHead)
        for (int id : {sPreset, sInput, sFilter, sInsert, sSends, sOutput, sPan})
            elementAreas[(size_t) id] = {};

    placeControls();
}

void ChannelStrip::layoutSections(juce::Rectangle<int> inner)
{
    // Only the heights of this copy are used below. The areas themselves are cleared, so a section
    // missing from the model's order ends up empty and hidden.
    std::array<juce::Rectangle<int>, numElements> sized = elementAreas;
    const bool faderSized = !sized[(size_t) sFader].isEmpty();
    for (auto& a : elementAreas)
        a = {};

    Remaining free{inner};
    // The name row is not part of the order and stays at the foot of the strip.
    nameRow = free.bottom(24);
    free.bottomGap();
    const auto sizedGroup = groupArea;
    auto sizedRect = [&](int id)
    {
        // Ids outside the known range give an empty rectangle and are then skipped, so an
        // unexpected id in the order does no harm to the array.
        return id == groupSection            ? sizedGroup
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

    const auto& order = mixer.model().sectionOrder();
    const auto pivot = std::find(order.begin(), order.end(), sFader);
    // Sections listed before the fader stack downwards from the top. They are served first, so a
    // shortage is felt by those below the fader.
    for (auto it = order.begin(); it != pivot; ++it)
    {
        const auto r = sizedRect(*it);
        if (r.isEmpty())
            continue;
        store(*it, free.top(r.getHeight()));
        free.topGap();
    }
    // This return is needed: the backward loop stops only on reaching pivot, and without a fader
    // in the order it would run past the beginning.
    if (pivot == order.end())
        return;
    // Walks from the end, so the section listed last sits lowest, just above the name row.
    for (auto it = order.end(); --it != pivot;)
    {
        const auto r = sizedRect(*it);
        if (r.isEmpty())
            continue;
        store(*it, free.bottom(r.getHeight()));
        free.bottomGap();
    }
    // The fader takes whatever lies between the two stacks, and a hidden fader leaves that space
    // blank.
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
    // Must be set before layoutFaderSection, which reads faderHandleW back to choose the fader's
    // width. The table is indexed by WidthClass, so it needs a row for each class in the same
    // order.
    fader->getProperties().set("faderHandleW", handle[(int) own][0]);
    fader->getProperties().set("faderHandleH", handle[(int) own][1]);

    layoutPresetRow();

    layoutInputSection();
    layoutFilterSection();
    layoutInsertSection();
    layoutSendsSection();

    const auto ins = sectionRect(sInsert), snd = sectionRect(sSends);
    // The 9 px handle covers the 3 px gap and reaches 3 px into the section on either side, which
    // makes it easier to grab.
    splitHandle->setBounds(ins.getX(), ins.getBottom() - 3, ins.getWidth(), 9);
    splitHandle->toFront(false);
    placeResizeHandles();

    const SectionBody out(sectionRect(sOutput));
    setBoundsShown(*outputPicker, {out.x() + 4, out.y() + out.t + 2, out.iw, juce::jmin(out.rest, 20)},
                   !out.area.isEmpty());

    const SectionBody p(sectionRect(sPan));
    // At 60 px section width the control is 48 px wide and starts 6 px in; from 108 px on it stays
    // at 96 and is centred.
    const int control = p.area.getWidth() > 8 ? juce::jmin(p.area.getWidth() - 12, 96) : 0;
    const int panX = p.x() + 4 + (p.iw - control) / 2;
    if (panAsSlider())
    {
        // A 40 px section leaves 22 px under the title, so the slider takes its 30 px minimum and
        // starts 12 px from the top of the section.
        const int ch = p.rest <= 32 ? 30 : p.rest - 2;
        pan->setBounds(panX, p.y() + p.t + (p.rest - ch) / 2 + 2, control, ch);
        pan->setKnobArea(0, 0);
    }
    else
    {
        // The knob's own band: no body margin here.
        const int band = juce::jmin(p.area.getHeight(), 14), r = p.area.getHeight() - band;
        // The knob gets the height less 17 px: a 65 px section gives r 51 and a 34 px knob area.
        // Below r 32 both values stay fixed at 31 and 14.
        pan->setBounds(panX, p.y() + band, control, r >= 32 ? r : 31);
        pan->setKnobArea(r >= 32 ? r - 17 : 14, 5);
    }
    pan->setVisible(!p.area.isEmpty());

    layoutFaderSection();
    const auto f = sectionRect(sFader);

    const auto ms = sectionRect(sMs);
    // Arm is the button dropped on strips under 72 px and on VCA folders.
    const int count = getWidth() >= 72 && !folder ? 3 : 2;
    const int rowW = ms.getWidth() > 8 ? ms.getWidth() - 2 : 6;
    // The full 46 px row leaves 26 px for a button. Rows of 16 px or less give exactly 0, so b
    // never turns negative.
    const int avail = ms.getHeight() - 16 - juce::jmin(4, ms.getHeight() - 16);
    const int b = juce::jmax(0, std::min({count == 3 ? (rowW - 18) / 3 : (rowW - 12) / 2, avail, 26}));
    // Buttons sit b + 6 apart and are centred as a group. With a 72 px row, rowW is 70, b is 17
    // and three buttons take 69 px.
    const int x0 = ms.getX() + (rowW - count * (b + 6)) / 2;
    const Toggle order[] = {Toggle::mute, Toggle::solo, Toggle::arm};
    for (int i = 0; i < 3; ++i)
        setBoundsShown(toggle(order[i]), {x0 + 4 + i * (6 + b), ms.getY() + 16, b, b},
                       !ms.isEmpty() && i < count);
    toggle(Toggle::safe).setVisible(false);

    // Uses the model's visibility and not the rectangle, so the VCA head has to be excluded by
    // name here.
    insertsView->setVisible(shown(mixer, sInsert) && !vcaHead);
    sendsView->setVisible(shown(mixer, sSends) && !vcaHead);
    splitHandle->setVisible(insertsView->isVisible() && sendsView->isVisible());

    // Row and header controls.
    nameProxy->setBounds(nameRow);
    groupProxy->setBounds(groupArea);
    groupProxy->setVisible(!groupArea.isEmpty());
    iconProxy->setBounds(sectionRect(sIcon));
    iconProxy->setVisible(!sectionRect(sIcon).isEmpty());
    const auto faderHeader = f.reduced(4);
    setBoundsShown(*sectionHeaders[0], faderHeader.withHeight(juce::jmin(12, faderHeader.getHeight())),
                   faderHeader.getWidth() > 0 && faderHeader.getHeight() > 0);
    // Header 0 belongs to the fader, so this order must match headers 1 to 6.
    const int headed[] = {sPan, sOutput, sSends, sInsert, sInput, sFilter};
    for (int k = 0; k < 6; ++k)
    {
        const auto r = sectionRect(headed[k]);
        const bool hidden = headed[k] == sInput && groupOrMasterType();
        setBoundsShown(*sectionHeaders[(size_t) k + 1], r.withHeight(juce::jmin(16, r.getHeight())),
                       r.getWidth() > 0 && !hidden);
    }
    // These proxies come late because meterColumn and monoBadge are set by the fader and input
    // layouts above.
    peakResetProxy->setBounds(peakArea());
    peakResetProxy->setVisible(!peakArea().isEmpty());
    setBoundsShown(*meterProxy, meterColumn, !meterColumn.isEmpty());
    const bool audioLike = getType() == ChannelType::audio || getType() == ChannelType::aux;
    setBoundsShown(*monoProxy, monoBadge, !monoBadge.isEmpty() && audioLike);

    placeMeterOverlay();
}

void ChannelStrip::layoutPresetRow()
{
    if (presetPicker == nullptr)
        return;
    // The row keeps its basic height: a taller section leaves the controls at its top.
    const auto area = sectionRect(sPreset);
    const bool on = shown(mixer, sPreset) && !area.isEmpty();
    // Narrow strips have no arrows and the picker takes their room. Zero width also hides the
    // arrows in the visibility test at the end.
    const int arrow = on ? std::array<int, 3>{0, 12, 16}[(size_t) widthClass(getWidth())] : 0;
    const int x = area.getX(), y = area.getY(), w = area.getWidth() - 8;
    presetPrev->setBounds(x + 4, y + 17, arrow, 18);
    presetNext->setBounds(x + 4 + w - arrow, y + 17, arrow, 18);
    if (arrow > 0)
        presetPicker->setBounds(x + arrow + 6, y + 16, juce::jmax(0, w - 2 * arrow - 4), 20);
    else
        presetPicker->setBounds(x + 4, y + 16, juce::jmax(0, w), 20);
    // A squeezed section hides what would reach into the next one.
    for (juce::Component* c : {(juce::Component*) presetPicker.get(), (juce::Component*) presetPrev.get(),
                               (juce::Component*) presetNext.get()})
        c->setVisible(on && c->getWidth() > 0 && c->getBottom() <= area.getBottom());
}

void ChannelStrip::layoutInputSection()
{
    const SectionBody in(sectionRect(sInput));
    const bool off = !shown(mixer, sInput) || vcaHead || in.area.isEmpty();
    monoBadge = {};
    for (juce::Component* c :
         {(juce::Component*) inputPicker.get(), (juce::Component*) inputGain.get(),
          (juce::Component*) phase.get(), (juce::Component*) midiPortPicker.get(),
          (juce::Component*) midiChannelPicker.get(), (juce::Component*) appCaptureButton.get(),
          (juce::Component*) monoMonitorButton.get()})
    {
        // The readouts are made after the first layout.
        if (c == nullptr)
            continue;
        if (c->getParentComponent() != this)
            addChildComponent(*c);
        // Everything starts hidden and only the branch for the strip's type shows its own
        // controls, so nothing lingers after a change of type. Group-like types show none.
        c->setVisible(false);
    }
    if (off)
        return;

    const int x = in.x(), y = in.y(), w = in.area.getWidth();
    // Centres an 18 px row in the first 20 px under the title: a 40 px section puts it 17 px down.
    const int rowTop = y + in.t + 2 + (juce::jmin(in.rest, 20) - 18) / 2;
    std::vector<juce::Component*> placed;
    // Remembers each control it shows, so the check at the end can hide those that do not fit.
    auto put = [&](juce::Component& c, juce::Rectangle<int> r)
    {
        c.setBounds(r);
        c.setVisible(true);
        placed.push_back(&c);
    };
    switch (getType())
    {
        case ChannelType::instrument:
        {
            // With iw 60 the port would get 20 px, less than the channel's 38, so a section with
            // enough height uses two rows. With iw 80 it gets 40 px and one row will do.
            const int channelW = juce::jmin(38, in.iw);
            const int portW = in.iw - channelW - 2;
            // Too narrow for both on one row: the port must stay choosable, so each takes a row.
            if (portW < channelW && in.rest >= 40)
            {
                put(*midiPortPicker, {x + 4, rowTop, in.iw, 18});
                put(*midiChannelPicker, {x + 4, rowTop + 20, in.iw, 18});
                break;
            }
            put(*midiChannelPicker, {x + 4 + in.iw - channelW, rowTop, channelW, 18});
            put(*midiPortPicker, {x + 4, rowTop, juce::jmax(0, portW), 18});
            break;
        }
        case ChannelType::audio:
        case ChannelType::aux:
        {
            const int a = juce::jmin(in.iw, 20), d = in.iw - a;
            const int bandH = in.t < 3 ? 0 : in.t - 2;
            // The title band holds the two small buttons, so the rows below keep their room. Where the
            // band is short of room, the buttons give way to the title between them, down to the width
            // of their short forms.
            constexpr int titleRoom = 16, leastButton = 12;
            int appW = juce::jmin(d, 22), invW = a;
            // The app button gives way first, then the phase button. At iw 48 they are 12 and 20
            // px wide, at iw 40 both are 12, and the title keeps 16 px each time.
            if (in.iw - appW - invW < titleRoom)
            {
                appW = juce::jlimit(juce::jmin(d, leastButton), juce::jmin(d, 22), d - titleRoom);
                invW = juce::jlimit(juce::jmin(a, leastButton), a, in.iw - appW - titleRoom);
            }
            // Only the bounds are set here. Its visibility is settled at the end of the method, so
            // it does not go through put().
            appCaptureButton->setBounds(x + 4, y + 3, appW, bandH);
            const auto appText = Lang::tr("APP");
            appCaptureButton->setButtonText(
                TessaroLookAndFeel::uiFont("Semibold", 8.0f).getStringWidthFloat(appText) <= (float) appW
                    ? appText
                    : juce::String("+"));
            put(*phase, {x + 4 + in.iw - invW, y + 3, invW, bandH});
            // The same limit as the wide class: wide strips have a 40 px section and fit one row,
            // others have 62 px and use two.
            if (getWidth() > 71)
            {
                const int knobTop = y + in.t + 2 - juce::jmax(0, 20 - in.rest) / 2;
                const auto knob = juce::Rectangle<int>(x + w - 2 - 20, knobTop, 20, 20);
                put(*inputGain, knob);
                monoBadge = knob.translated(-20, 0);
                put(*inputPicker, {x + 4, rowTop, juce::jmax(0, d - juce::jmin(d, 20) - 1), 18});
            }
            else
            {
                put(*inputPicker, {x + 4, rowTop, in.iw, 18});
                const int bottom = y + in.area.getHeight();
                // The space between the rows shrinks from 2 px to 0 before the second row is
                // allowed to overrun the section.
                const int second = rowTop + 18 + juce::jlimit(0, 2, bottom - (rowTop + 18) - 20);
                const int knobX = (in.iw >= 52 ? x + w - 7 : x + 4 + in.iw) - 20;
                put(*inputGain, {knobX, second, 20, 20});
                // On the narrowest strips the badge gives way rather than cover the knob.
                int badgeX = in.iw >= 26 ? x + 7 : x + 4, badgeW = 20;
                // At iw 40 in a 48 px section the knob starts at x + 24, so the badge moves from x
                // + 7 to x + 4 and narrows to 19 px.
                if (badgeX + badgeW + 1 > knobX)
                {
                    badgeX = juce::jmax(x + 4, knobX - 21);
                    badgeW = juce::jmin(20, knobX - 1 - badgeX);
                }
                monoBadge =
                    badgeW > 0 ? juce::Rectangle<int>(badgeX, second, badgeW, 20) : juce::Rectangle<int>();
            }
            break;
        }
        case ChannelType::master:
            if (monoMonitorButton != nullptr)
            {
                put(*monoMonitorButton,
                    {x + 8, y + 16 + (juce::jmax(in.area.getHeight() - 18, 0) - 22) / 2, w - 16, 22});
                // The small type spells "STEREO" out where the normal one would be cut to "ST...".
                const bool roomy =
                    TessaroLookAndFeel::uiFont("Semibold", 11.0f).getStringWidthFloat(Lang::tr("STEREO")) <=
                    (float) (w - 16 - 8);
                monoMonitorButton->getProperties().set("tinyText", !roomy);
            }
            break;
        default:
            break;
    }
    // Nothing reaches into the next section.
    for (auto* c : placed)
        if (c->getBottom() > in.area.getBottom() || c->getWidth() <= 0 || c->getHeight() <= 0)
            c->setVisible(false);
    // The badge is only a rectangle at this point, not a placed component, so it needs its own
    // test.
    if (monoBadge.getBottom() > in.area.getBottom())
        monoBadge = {};
    // Comes after the bounds are set, and the size test follows it, so that a button squeezed to
    // nothing ends up hidden whatever the update chose.
    updateAppCaptureButton();
    if (appCaptureButton->getWidth() <= 0 || appCaptureButton->getHeight() <= 0)
        appCaptureButton->setVisible(false);
}

void ChannelStrip::layoutFilterSection()
{
    const SectionBody fl(sectionRect(sFilter));
    const bool off = !shown(mixer, sFilter) || vcaHead || fl.area.isEmpty();
    FilterKnob* knobs[] = {hpfKnob.get(), lpfKnob.get()};
    filterLabels = {};
    for (int i = 0; i < 2; ++i)
    {
        knobs[i]->setVisible(false);
        scChips[(size_t) i]->setVisible(false);
    }
    if (off)
    {
        // The labels were just cleared, so the live readouts must be refreshed on this path as
        // well.
        refreshFilterLiveLabels();
        return;
    }

    const int x = fl.x(), y = fl.y(), w = fl.area.getWidth(), bottom = fl.area.getBottom();
    // The second column takes the odd pixel, so the two always add up to iw.
    const int colX[] = {x + 4, x + 4 + fl.iw / 2}, colW[] = {fl.iw / 2, fl.iw - fl.iw / 2};
    const bool wide = getWidth() >= 58 && fl.iw >= 60;
    auto& labels = filterLabels;

    int knobTop = y + fl.t + 2, knobH = fl.rest;
    // A 50 px section has rest 32: the labels take 10 px and 22 px remain for the knobs.
    if (fl.rest >= 24)
    {
        const int half = (w - 12) / 2;
        labels[0] = {x + 6, y + fl.t + 2, half, 10};
        labels[1] = {x + 6 + half, y + fl.t + 2, w - 12 - half, 10};
        knobTop = y + fl.t + 12;
        knobH = fl.rest - 10;
    }
    else
        for (int i = 0; i < 2; ++i)
            labels[(size_t) i] = {colX[i], bottom, 10, 10};

    std::array<juce::Rectangle<int>, 2> knob, chip;
    // The same limit as the rest >= 43 case below: from there on the chips sit under the knobs,
    // which then span their columns.
    if (fl.rest > 42 && wide)
    {
        const int band = juce::jmin(knobH, 15);
        knobH -= band;
        for (int i = 0; i < 2; ++i)
        {
            const int chipW = juce::jmin(colW[i] - 2, 30);
            chip[(size_t) i] = {colX[i] + (colW[i] - chipW) / 2, knobTop + knobH + (band - 13) / 2, chipW,
                                13};
        }
    }
    for (int i = 0; i < 2; ++i)
    {
        const auto k = (size_t) i;
        // Too little room for a knob: it is placed below the bottom edge on purpose, so the
        // visibility test hides it.
        if (fl.rest <= 11)
            knob[k] = {colX[i], bottom, colW[i], 10};
        else if (fl.rest >= 43)
            knob[k] = {i == 0 ? x + 6 : colX[i] + 2, knobTop, juce::jmax(0, colW[i] - 4), knobH};
        else
        {
            const int side = juce::jmax(0, juce::jmin(colW[i] - 4, knobH));
            int knobPart = colW[i];
            // A chip goes beside the knob only where the column has 24 px to spare. With a 48 px
            // column and a 22 px knob each part gets 24 px, and the chip is 22 px wide.
            if (wide && colW[i] - side > 23)
            {
                knobPart = juce::jmin(juce::jmax(side + 4, colW[i] / 2), colW[i] - 24);
                const int chipPart = colW[i] - knobPart;
                const int chipW = juce::jmin(chipPart - 2, 30);
                chip[k] = {colX[i] + knobPart + (chipPart - chipW) / 2, knobTop + (knobH - 13) / 2, chipW,
                           13};
            }
            knob[k] = {colX[i] + (knobPart - side) / 2, knobTop + (knobH - side) / 2, side, side};
        }
        knobs[i]->setBounds(knob[k]);
        knobs[i]->setVisible(!knob[k].isEmpty() && knob[k].getBottom() <= bottom);
        auto& c = *scChips[k];
        c.setBounds(chip[k]);
        c.setVisible(!chip[k].isEmpty() && chip[k].getBottom() <= bottom);
        c.toFront(false);
    }
    if (labels[0].getBottom() > bottom)
        labels = {};
    refreshFilterLiveLabels();
}

void ChannelStrip::layoutInsertSection()
{
    const auto r = sectionRect(sInsert);
    insertsView->setBounds(r.getX() + 4, r.getY() + 16, juce::jmax(0, r.getWidth() - 8),
                           juce::jmax(0, r.getHeight() - 18));
    const int rowW = insertsView->getWidth();
    // Rows are 20 px high, 22 px apart, and the last one needs no gap: 3 rows make 64 px. The
    // content is never shorter than the view. The row count comes from resized(), so it must be
    // set first.
    insertRows->setSize(rowW, juce::jmax(insertsView->getHeight(), ownInsertRows * 22 - 2));
    for (int i = 0; i < numInsertSlots; ++i)
    {
        const auto slot = (size_t) i;
        const bool visible = i < ownInsertRows;
        auto& box = *insertBoxes[slot];
        box.setBounds(0, 22 * i, rowW, 20);
        box.setVisible(visible);
        auto& bypass = *bypassButtons[slot];
        bypass.setBounds(juce::jmax(0, rowW - 38), 22 * i + 1, 20, 18);
        bypass.setVisible(visible && box.holdsSomething());
        // Clicks and paint belong to the slot box, which draws the bypass state itself.
        bypass.setAlpha(0.0f);
        bypass.setInterceptsMouseClicks(false, false);
        // The box sits in scrolled content, and this turns its bounds into strip coordinates: row
        // 2 at y 44, in a view at y 60 scrolled by 10, gives y 94.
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
    // The scroll bar appears only when the rows are taller than the view, and its thickness then
    // comes off the row width so it does not cover the knobs.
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
        // On a row narrower than the knob, knobX turns negative: the knob is centred and the send
        // box gets zero width.
        const int knobX = rowW < k ? (rowW - k) / 2 : rowW - k;
        auto& knob = *sendKnobs[slot];
        knob.setBounds(knobX, top + (k == 20 ? 0 : 2), k, k);
        knob.setVisible(visible);
        auto& box = *sendBoxes[slot];
        box.setBounds(0, top, juce::jmax(0, knobX), 20);
        box.setVisible(visible);
        prePostButtons[slot]->setVisible(false);
        auto& mute = *sendMuteButtons[slot];
        // Ids 0 and 1 count as not routed, so the mute button is present only for higher ids.
        const bool routed = box.getSelectedId() > 1;
        mute.setBounds(box.getWidth() - 36, top + 1, 18, 18);
        mute.setVisible(visible && routed);
        mute.setAlpha(0.0f);
        mute.setInterceptsMouseClicks(false, false);
    }
}

void ChannelStrip::layoutFaderSection()
{
    const SectionBody body(sectionRect(sFader));
    const auto& a = body.area;
    const bool folder = vcaHead && vcaFolder;
    // Cleared first, so that an early return also hides the meter proxy and the overlay, which
    // test this rectangle.
    meterColumn = {};
    if (a.isEmpty())
    {
        fader->setVisible(false);
        valueBox->setVisible(false);
        layoutFaderStepButtons({}, {}, false);
        return;
    }
    const int x = a.getX() + 4, iw = body.iw;
    const int band = juce::jmin(juce::jmax(a.getHeight() - 8, 0), 12);
    // In a 150 px section the columns start 16 px down, the value row 128 px down, and 112 px
    // remain for the columns.
    const int top = a.getY() + band + 4, rowTop = a.getBottom() - 4 - 18;
    const int columnH = juce::jmax(0, rowTop - top);

    const juce::Rectangle<int> valueRow(x, rowTop, iw, 18);
    const int boxW = juce::jmin(iw, 44);
    const juce::Rectangle<int> box(x + (iw - boxW) / 2, rowTop + 1, boxW, 16);

    const auto cols = faderColumns(iw);
    const int meterW = juce::jmin(cols.meter, iw);
    // The meter is served first, at the right edge. The scale takes what is left of iw, and the
    // fader gets the space between them less 4 px.
    const int scaleW = juce::jmin(cols.scale, iw - meterW);
    meterColumn = {x + iw - meterW, top, meterW, columnH};
    const juce::Rectangle<int> space(x + scaleW, top, juce::jmax(0, meterColumn.getX() - 4 - x - scaleW),
                                     columnH);

    valueBox->setBounds(box);
    valueBox->setVisible(!folder);
    layoutFaderStepButtons(valueRow, box, !folder);
    fader->setVisible(!folder);
    // A VCA folder keeps only its meter column, which is why that is set before this return.
    if (folder)
        return;
    if (mixer.model().fadersAsKnobs())
    {
        // A knob has no scale beside it, so it takes that column as well.
        const auto knobSpace = space.withLeft(x);
        const int side = juce::jlimit(16, 72, juce::jmin(knobSpace.getWidth() - 4, knobSpace.getHeight()));
        fader->setBounds(knobSpace.withSizeKeepingCentre(side, side));
    }
    else
    {
        // Never narrower than the handle the look-and-feel draws, so the cap is not cut off.
        const int handleW = (int) (double) fader->getProperties().getWithDefault("faderHandleW", 30.0);
        const int faderW = juce::jmin(space.getWidth(), juce::jmax(cols.fader, handleW));
        fader->setBounds(space.withSizeKeepingCentre(faderW, columnH));
    }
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
                // Keeps the lowest section that ends above this one. It has to be searched for,
                // because the order of the sections can change.
                if (ref.isEmpty() || r.getBottom() > ref.getBottom())
                    ref = r;
            }
        // Handles appear only where dragging could have an effect: the adjustments count as zero
        // without Insert or Sends, and the fader's is ignored in knob mode.
        const bool visible = insertsOrSends(mixer) && !vcaHead && !own.isEmpty() && !ref.isEmpty() &&
                             (ids[k] != sInput || shown(mixer, sInput)) &&
                             (ids[k] != sFader || !mixer.model().fadersAsKnobs());
        handle.setBounds(own.getX(), ref.getBottom() - 3, own.getWidth(), 9);
        handle.setVisible(visible);
        if (visible)
            handle.toFront(false);
    }
}

void ChannelStrip::placeMeterOverlay()
{
    const auto area = meterColumn;
    auto* parent = overlay->getParentComponent();
    // The overlay is a sibling in the strip's parent and not a child, so the strip's position is
    // added to get parent coordinates.
    overlay->setBounds(area + getPosition());
    overlay->setVisible(isVisible() && !area.isEmpty() && parent != nullptr);
}

void ChannelStrip::parentHierarchyChanged()
{
    auto* parent = getParentComponent();
    // The callback also comes when a component further up is moved elsewhere. The parent is then
    // the same, and only the position is refreshed.
    if (overlay->getParentComponent() != parent)
    {
        if (auto* old = overlay->getParentComponent())
            old->removeChildComponent(overlay.get());
        // Added hidden; placeMeterOverlay then decides whether it shows.
        if (parent != nullptr)
            parent->addChildComponent(*overlay);
    }
    placeMeterOverlay();
}

// Being a sibling, the overlay does not vanish with the strip, so it has to be told.
void ChannelStrip::visibilityChanged()
{
    placeMeterOverlay();
}

// A move without a change of size does not run resized(), so the overlay would otherwise stay at
// the old place.
void ChannelStrip::moved()
{
    placeMeterOverlay();
}
