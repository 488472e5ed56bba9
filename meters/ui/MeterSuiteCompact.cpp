/*
 * Shows up to four parts of one Meter Suite in a small view: loudness, level, spectrum and stereo
 * field. A timer picks the suite, reads only the data of the parts it shows, and repaints when a
 * text made from what would be seen has changed. Painting also does the layout and records where
 * the parts, fold triangles and folded headers lie; mouse clicks are tested against those
 * rectangles. Which parts are folded is stored in the suite's own parameter, so it is read afresh
 * rather than kept here.
 */
#include "meters/ui/MeterSuiteCompact.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/framework/EffectEdit.h"
#include "effects/time-pitch-colour/MeterSuite.h"
#include "meters/MeterSuiteMenus.h"
#include "meters/MeterSuitePaint.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace
{
// The index 0..3 is shared by foldButtons, foldedHeaders and the part titles; this table turns it
// into the bit used in `parts` and in the hidden mask.
constexpr int partBits[4] = {1, 2, 4, 8};

// The mask is kept as a float parameter, so it is rounded before its bits are tested: 5.0 means
// that loudness (1) and spectrum (4) are folded.
int hiddenOf(const MeterSuiteEffect& s)
{
    return (int) std::lround(s.getParam(MeterSuite::hiddenParts));
}

/** The first `t` pixels (at most what is left) of the top of `rest`. */
juce::Rectangle<float> takeTop(juce::Rectangle<float>& rest, float t)
{
    return rest.removeFromTop(std::clamp(t, 0.0f, rest.getHeight()));
}
} // namespace

MeterSuiteCompact::MeterSuiteCompact(const MeterSuiteRegistry& suites) : listed(suites)
{
    setTitle(Lang::tr("Meter Suite (pinned)"));
    const auto help =
        Lang::tr("Loudness, level, spectrum and stereo field of the pinned Meter Suite. Unpin it "
                 "with Pin to sidebar in its window.");
    setDescription(help);
    setTooltip(help);
    MeterSuiteView::prepareAnalysis(view);
    // Gives `paint` a set of bands to draw before the first tick has analysed anything.
    bandsCopy = view.bands;
    startTimer(33);
}

MeterSuiteCompact::~MeterSuiteCompact()
{
    // The timer goes first, so no tick can use the analysis after its release.
    stopTimer();
    MeterSuiteView::releaseAnalysis(view);
}

MeterSuiteEffect* MeterSuiteCompact::pinnedSuite() const
{
    // A suite set by the owner may have left the session since, so it is looked up in the list
    // before use. If it is gone the answer is null, with no fallback to a pinned one; that search
    // is for views without a suite of their own.
    if (suite != nullptr)
        return listed.contains(suite) ? suite : nullptr;
    for (auto* s : listed.suites())
        if (s->getParam(MeterSuite::pinToSidebar) > 0.5f)
            return s;
    return nullptr;
}

void MeterSuiteCompact::timerCallback()
{
    auto* s = pinnedSuite();
    // Compared before the visibility test below, so a hidden view still tells its owner when a
    // suite appears and can be shown again. The flag is updated before the callback, which sees
    // the new state.
    if ((s != nullptr) != hadSuite)
    {
        hadSuite = s != nullptr;
        if (onPresenceChanged)
            onPresenceChanged();
    }
    if (s == nullptr || !isShowing())
        return;
    // Every compact view reads peak pair 1; only one that shows the level meters may take the peaks,
    // else the Meter Strip's loudness panel would take them from its level panel.
    if ((parts & 2) != 0)
        MeterSuiteEffect::takePeaksDb(levels, *s, 1.0f / 30.0f, 1);
    // A view analyses only what it can show: the Meter Strip's panels each show one part.
    if ((parts & 4) != 0)
        bandsCopy = MeterSuiteView::updateSpectrum(view, *s, s->getParam(MeterSuite::analyzerSpeed) > 0.5f);
    // A failed read sets the count to 0, so old samples left in the arrays are not drawn.
    if ((parts & 8) != 0)
        scopeCount = MeterSuiteEffect::readScope(*s, scopeLeft.data(), scopeRight.data(), 512) ? 512 : 0;
    // About twice a second (15 ticks of 33 ms), so the description for screen readers does not
    // change with each tick.
    if (++tickCount % 15 == 0)
        setDescription(Lang::tr("Meter Suite: ") + MeterSuitePaint::dbText(s->shortTermLufs.load()) +
                       Lang::tr(" LUFS short term, true peak ") +
                       MeterSuitePaint::dbText(s->truePeakMaxDb.load()) + Lang::tr(", correlation ") +
                       juce::String(s->correlation.load(), 2));
    // The loudness numbers move in tenths and a VU needle rests against its end stop: many ticks show
    // what the last one showed, which needs no painting. Of a stereo field only the dots and the
    // meters move, over a screen, guides and labels that stay.
    auto look = partLook(*s);
    // An empty look means that the view cannot tell, and it is then repainted on each tick.
    const bool same = look.isNotEmpty() && look == shownLook;
    shownLook = std::move(look);
    // Only a stereo field that is alone and unfolded can be repainted piecemeal.
    const bool field = (parts & 15) == 8 && (hiddenOf(*s) & 8) == 0;
    auto moving = field ? MeterSuitePaint::stereoFieldMoving(getLocalBounds().toFloat(), scopeLeft.data(),
                                                             scopeRight.data(), scopeCount, true)
                        : juce::RectangleList<int>();
    if (!same)
        repaint();
    else if (field)
        for (const auto* at : {&fieldMoving, &moving})
            for (const auto& r : *at)
                repaint(r);
    // Keeps this tick's rectangles, which the next tick has to wipe.
    fieldMoving.swapWith(moving);
}

namespace
{
/** A float exactly, as text. */
juce::String exactly(float v)
{
    juce::uint32 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return juce::String::toHexString((int) bits);
}
} // namespace

// Describes in text what the part would look like, for comparison with the last tick. A value that
// `paint` starts to use must be added here too, or its changes will not reach the screen until
// something else repaints the view.
juce::String MeterSuiteCompact::partLook(const MeterSuiteEffect& s) const
{
    // Another suite, a fold or a new size changes this text and so brings a full repaint.
    const auto where = juce::String::toHexString((juce::pointer_sized_int) &s) + " " +
                       juce::String(hiddenOf(s)) + " " + getLocalBounds().toString();
    // Constant while the dots move, on purpose: the timer repaints their rectangles separately.
    if ((parts & 15) == 8)
        return "field " + where;
    if ((parts & 15) == 2)
    {
        if (s.getParam(MeterSuite::meter) > 0.5f)
        {
            // Frame style and direction are part of the look, since either may be switched while
            // the levels stand still.
            auto look = "led " + where + (plainFrame ? " p" : " f") + (verticalLed ? " v" : " h");
            for (int c = 0; c < 2; ++c)
                look << " " << exactly(levels.level[c]) << " " << exactly(levels.hold[c]) << " "
                     << exactly(levels.max[c]);
            return look;
        }
        // A needle's place is all that moves on a dial.
        const float ref = s.getParam(MeterSuite::vuReference);
        // Everything from 20 dB under the reference downwards gives one angle: with a reference of
        // -18, both -45 and -50 dB end at -20 and need no new painting.
        return "vu " + where + " " +
               exactly(MeterSuitePaint::vuAngle(std::max(s.rmsDb[0].load() - ref, -20.0f))) + " " +
               exactly(MeterSuitePaint::vuAngle(std::max(s.rmsDb[1].load() - ref, -20.0f)));
    }
    // A spectrum, or several parts together, has no look and is painted on each tick.
    if ((parts & 15) != 1)
        return {};
    const float truePeak = s.truePeakMaxDb.load(), correlation = s.correlation.load(),
                lra = s.loudnessRange.load();
    // Everything the loudness painter reads, as it shows it, and the view's own state around it.
    return "loudness " + where + (plainFrame ? " p " : " f ") +
           MeterSuitePaint::dbText(s.shortTermLufs.load()) + " " +
           MeterSuitePaint::dbText(s.integratedLufs.load()) + " " + MeterSuitePaint::dbText(truePeak) +
           (truePeak > -0.1f ? "! " : " ") + (correlation >= 0.0f ? "+" : "") + juce::String(correlation, 1) +
           (correlation < 0.0f ? "! " : " ") + juce::String(std::max(lra, 0.0f), 1) +
           (lra >= 0.0f ? " " : "- ") + juce::String(std::max(s.psr.load(), 0.0f), 1);
}

// Draws two upright segment bars with a dB scale to their left and the maximum of each below. The
// levels come from the timer's last reading; nothing is fetched here.
void MeterSuiteCompact::paintVerticalLed(juce::Graphics& g, juce::Rectangle<float> part)
{
    const float x = part.getX(), y = part.getY(), w = part.getWidth(), h = part.getHeight();
    // A part 108 px high leaves a column of 80: 14 for the row of numbers and 66 for the bars.
    const float columnTop = y + 22.0f, columnHeight = std::max(0.0f, h - 28.0f);
    const float rowHeight = std::min(columnHeight, 14.0f);
    const float barHeight = columnHeight - rowHeight;
    const float rowY = columnTop + barHeight;
    // In a part 120 px wide the group is 96: 54 for the scale, then a bar of 16, a gap of 10 and
    // another bar of 16.
    const float groupWidth = std::min(96.0f, w - 12.0f);
    const float groupX = x + (w - groupWidth) / 2.0f;
    const float barWidth = std::clamp((groupWidth - 30.0f) / 2.0f - 3.0f, 8.0f, 16.0f);
    const float scaleWidth = std::min(groupWidth, groupWidth - 2.0f * barWidth - 10.0f);
    const float barBottom = columnTop + barHeight;

    g.setColour(Theme::textDim);
    g.setFont(juce::Font(8.5f));
    // Each label is 10 px high and starts 5 px above its mark, which centres it on the level.
    for (int mark : {0, -6, -12, -20, -30, -40})
        g.drawText(juce::String(mark),
                   juce::Rectangle<float>(
                       groupX, barBottom - MeterSuitePaint::levelFraction((float) mark) * barHeight - 5.0f,
                       std::max(0.0f, scaleWidth - 3.0f), 10.0f),
                   juce::Justification::centredRight, false);

    const float lefts[2] = {groupX + scaleWidth, groupX + groupWidth - barWidth};
    const float red = MeterSuitePaint::levelFraction(-3.0f), yellow = MeterSuitePaint::levelFraction(-12.0f);
    for (int c = 0; c < 2; ++c)
    {
        const juce::Rectangle<float> bar{lefts[c], columnTop, barWidth, std::max(0.0f, barHeight)};
        MeterSuitePaint::smallPanel(g, bar, &pictures);
        const auto in = bar.reduced(1.5f);
        const float U = barHeight - 3.0f;
        // Segments are about 4 px with gaps of 1.5, stretched to fill the bar exactly. A bar of 66
        // px has 63 inside, so 64.5 / 5.5 gives 11 segments at a pitch of 5.86; the 1.5 added
        // stands for the gap that the last segment does not need.
        const int V = std::max(4, (int) std::floor((U + 1.5f) / 5.5f));
        const float pitch = (U + 1.5f) / (float) V;
        const int lit =
            std::clamp((int) std::lround(MeterSuitePaint::levelFraction(levels.level[c]) * (float) V), 0, V);
        // Rounded like the level and then lowered by one, as this is an index and not a count: a
        // share of 0.6 of 11 segments lights 7, and the hold sits on index 6, the topmost of them.
        // -1 matches no segment, so no hold is drawn.
        const int holdSegment =
            levels.hold[c] > -99.0f
                ? std::clamp((int) std::lround(MeterSuitePaint::levelFraction(levels.hold[c]) * (float) V) -
                                 1,
                             0, V - 1)
                : -1;
        for (int j = 0; j < V; ++j)
        {
            // The colour comes from the segment's own middle, so it belongs to the place on the
            // scale and does not change with the level.
            const float share = ((float) j + 0.5f) / (float) V;
            const juce::Colour colour = share >= red      ? Theme::meterRed
                                        : share >= yellow ? juce::Colour(0xffe0c040)
                                                          : juce::Colour(0xff6dffa6);
            const juce::Rectangle<float> seg{in.getX(), in.getBottom() - (float) (j + 1) * pitch + 1.5f,
                                             std::max(0.0f, in.getWidth()), std::max(0.0f, pitch - 1.5f)};
            if (j < lit || j == holdSegment)
            {
                // A hold above the lit segments is slightly dimmer than they are.
                g.setColour(colour.withAlpha(j < lit ? 0.95f : 0.8f));
                g.fillRect(seg);
                g.setColour(colour.withAlpha((juce::uint8) 0x2e));
                g.fillRect(seg.expanded(1.0f));
            }
            else
            {
                g.setColour(juce::Colour(0x126dffa6));
                g.fillRect(seg);
            }
        }
        const float mx = levels.max[c];
        // A maximum of 0 dB or more turns red; at -99 and below there has been no signal worth a
        // number.
        g.setColour(mx >= 0.0f ? Theme::meterRed : juce::Colours::white);
        g.setFont(juce::Font(10.0f));
        g.drawText(mx <= -99.0f ? juce::String("-inf") : juce::String(mx, 1),
                   juce::Rectangle<float>(bar.getCentreX() - 20.0f, rowY, 40.0f, rowHeight),
                   juce::Justification::centred, false);
    }
}

void MeterSuiteCompact::paint(juce::Graphics& g)
{
    // Cleared before anything can return, so a click cannot hit a part that is no longer drawn.
    // Each part below fills in its own rectangle again.
    spectrumArea = levelArea = {};
    foldButtons = {};
    foldedHeaders = {};
    auto* s = pinnedSuite();
    if (s == nullptr)
        return;

    auto rest = getLocalBounds().toFloat();
    const float w = rest.getWidth(), H = rest.getHeight();
    const int hidden = hiddenOf(*s);
    // Parts that share the view get small shares of the height; a part that is alone takes all of
    // it.
    const bool multi = std::popcount((unsigned) (parts & 15)) > 1;
    auto foldButtonAt = [](juce::Rectangle<float> r)
    { return juce::Rectangle<int>((int) r.getX(), (int) r.getY(), 22, 16); };
    // Draws the 16 px header of a folded part and removes it, with a 3 px gap, from the space left
    // for the others.
    auto foldedHeader = [&](int i, bool atBottom)
    {
        auto r = atBottom ? rest.removeFromBottom(std::min(16.0f, rest.getHeight())) : takeTop(rest, 16.0f);
        foldedHeaders[(size_t) i] = r.toNearestInt();
        MeterSuitePaint::sectionHeader(g, r, MeterSuitePaint::partTitle(i), false);
        if (atBottom)
            rest.removeFromBottom(std::min(3.0f, rest.getHeight()));
        else
            takeTop(rest, 3.0f);
    };
    auto frame = [&](juce::Rectangle<float> r)
    {
        if (plainFrame)
        {
            g.setColour(juce::Colour(0xff0e0f12));
            g.fillRoundedRectangle(r, 5.0f);
            g.setColour(juce::Colour(0xff24262b));
            g.drawRoundedRectangle(r.reduced(0.5f), 5.0f, 1.0f);
        }
        else
            MeterSuitePaint::panelFrame(g, r, {}, {});
    };

    if ((parts & 1) != 0)
    {
        if ((hidden & 1) != 0)
            foldedHeader(0, false);
        else
        {
            // Of a view 200 px high the shared loudness row takes 32 px; below 150 px of height it
            // stays at 24, as long as that much is left.
            const auto r = takeTop(rest, multi ? std::clamp(0.16f * H, 24.0f, 34.0f) : rest.getHeight());
            foldButtons[0] = foldButtonAt(r);
            frame(r);
            MeterSuitePaint::loudnessNumbers(g, r.reduced(2.0f), s->shortTermLufs.load(),
                                             s->integratedLufs.load(), s->truePeakMaxDb.load(),
                                             s->correlation.load(), multi ? true : w < 200.0f,
                                             multi ? -1.0f : s->loudnessRange.load(), s->psr.load());
            takeTop(rest, 5.0f);
        }
    }

    if ((parts & 2) != 0)
    {
        if ((hidden & 2) != 0)
            foldedHeader(1, false);
        else
        {
            juce::Rectangle<float> r;
            if (s->getParam(MeterSuite::meter) > 0.5f)
            {
                // With 100 px left the shared bars get 25, and from 120 px on they stop growing at
                // 30.
                r = takeTop(rest, multi ? std::min({rest.getHeight(), 0.25f * rest.getHeight(), 30.0f})
                                        : rest.getHeight());
                levelArea = r.toNearestInt();
                frame(r);
                if (!multi && verticalLed && r.getHeight() >= 80.0f)
                    paintVerticalLed(g, r);
                else
                {
                    const float left = r.getX() + 22.0f, width = std::max(0.0f, r.getRight() - 6.0f - left);
                    // At 30 px this adds up to margin 7, bar 6, gap 4, bar 6, margin 7. With less
                    // height the second bar shrinks first, then the gap, then the first bar.
                    const float h1 = std::max(0.0f, std::min(r.getHeight() - 14.0f, 6.0f));
                    const float y2 =
                        r.getY() + 7.0f + h1 + std::min(4.0f, std::max(0.0f, r.getHeight() - 14.0f - h1));
                    const float h2 = std::max(0.0f, std::min(6.0f, r.getBottom() - 7.0f - y2));
                    MeterSuitePaint::ledBar(g, {left, r.getY() + 7.0f, width, h1}, levels.level[0],
                                            levels.hold[0], &pictures);
                    MeterSuitePaint::ledBar(g, {left, y2, width, h2}, levels.level[1], levels.hold[1],
                                            &pictures);
                }
            }
            else
            {
                r = takeTop(rest, multi ? std::min({rest.getHeight(), 0.42f * rest.getHeight(), 0.3f * w})
                                        : rest.getHeight());
                levelArea = r.toNearestInt();
                auto meters = r.reduced(2.0f);
                // Together with the 2 px inset this starts the dials 16 px down, just below the
                // fold triangle.
                if (!multi)
                    meters.removeFromTop(std::min(14.0f, meters.getHeight()));
                const float ref = s->getParam(MeterSuite::vuReference);
                MeterSuitePaint::levelMeters(g, meters, s->rmsDb[0].load() - ref, s->rmsDb[1].load() - ref,
                                             true, 4.0f, &pictures);
            }
            foldButtons[1] = foldButtonAt(r);
            takeTop(rest, 5.0f);
        }
    }

    const bool showSpectrum = (parts & 4) != 0 && (hidden & 4) == 0;
    const bool showField = (parts & 8) != 0 && (hidden & 8) == 0;
    // Folded headers are taken off before the rest is divided, the field's at the bottom, so the
    // parts still open share what remains.
    if ((parts & 4) != 0 && (hidden & 4) != 0)
        foldedHeader(2, false);
    if ((parts & 8) != 0 && (hidden & 8) != 0)
        foldedHeader(3, true);
    const int style = (int) std::lround(s->getParam(MeterSuite::spectrumDisplay));
    auto drawField = [&](juce::Rectangle<float> r)
    {
        MeterSuitePaint::stereoField(g, r, scopeLeft.data(), scopeRight.data(), scopeCount,
                                     s->correlation.load(), true, &pictures);
    };
    if (showSpectrum && showField)
    {
        juce::Rectangle<float> spectrumBox;
        // A wide space is split side by side: 200 by 100 gives the spectrum 116, a gap of 5 and
        // the field 79. Otherwise the spectrum takes the upper half.
        if (rest.getHeight() < 0.55f * rest.getWidth())
        {
            spectrumBox = rest.removeFromLeft(std::min(rest.getWidth(), 0.58f * rest.getWidth()));
            rest.removeFromLeft(std::min(rest.getWidth(), 5.0f));
        }
        else
        {
            spectrumBox = rest.removeFromTop(std::min(rest.getHeight(), 0.5f * rest.getHeight()));
            rest.removeFromTop(std::min(rest.getHeight(), 5.0f));
        }
        spectrumArea = spectrumBox.toNearestInt();
        MeterSuitePaint::spectrum(g, spectrumBox, bandsCopy, true, style, &pictures);
        drawField(rest);
    }
    else if (showSpectrum)
    {
        spectrumArea = rest.toNearestInt();
        foldButtons[2] = foldButtonAt(rest);
        MeterSuitePaint::spectrum(g, rest, bandsCopy, true, style, &pictures);
    }
    else if (showField)
    {
        foldButtons[3] = foldButtonAt(rest);
        drawField(rest);
    }

    // Drawn last, so that no part's panel covers its triangle. Rectangles left empty belong to
    // parts that are folded, absent or drawn without one.
    for (const auto& b : foldButtons)
        if (!b.isEmpty())
            MeterSuitePaint::foldTriangle(g, b.toFloat(), true);
}

void MeterSuiteCompact::mouseDown(const juce::MouseEvent& e)
{
    auto* s = pinnedSuite();
    if (s == nullptr)
        return;
    const auto p = e.getPosition();
    // The menu may call back after this view has been deleted.
    juce::Component::SafePointer<MeterSuiteCompact> self(this);
    auto changed = [self]
    {
        if (self != nullptr)
            self->repaint();
    };
    if (e.mods.isRightButtonDown())
    {
        switch (menuAt(p))
        {
            case Menu::spectrum:
                MeterSuiteMenus::spectrum(*s, *this, changed);
                break;
            case Menu::level:
                MeterSuiteMenus::level(*s, *this, changed);
                break;
            case Menu::parts:
                MeterSuiteMenus::parts(*s, *this, changed);
                break;
        }
        return;
    }
    // Tests the rectangles of the last paint. Headers and triangles both toggle, so one loop folds
    // and unfolds.
    for (int i = 0; i < 4; ++i)
    {
        if (!foldedHeaders[(size_t) i].contains(p) && !foldButtons[(size_t) i].contains(p))
            continue;
        // Flips one bit and keeps the others: 5 with the spectrum's bit 4 becomes 1, which shows
        // the spectrum and leaves loudness folded.
        const int now = hiddenOf(*s) ^ partBits[i];
        EffectEdit::write(*s, MeterSuite::hiddenParts, (float) now);
        // Read back from the suite, so the announcement tells the state that really holds after
        // the write.
        const bool isHidden = (hiddenOf(*s) & partBits[i]) != 0;
        A11y::announce(*this, MeterSuitePaint::partTitle(i) + Lang::tr(isHidden ? " hidden" : " shown"),
                       false);
        repaint();
        return;
    }
}

// Tells the enclosing box which pixels it need not paint. The conditions must stay in step with
// `paint`: if the field were drawn smaller than claimed here, the box would leave a gap around it.
juce::Rectangle<int> MeterSuiteCompact::coveredArea()
{
    auto* s = pinnedSuite();
    // Alone, a shown field takes the whole view (as `paint` lays it out).
    if (s == nullptr || !isVisible() || (parts & 15) != 8 || (hiddenOf(*s) & 8) != 0)
        return {};
    return MeterSuitePaint::stereoFieldCovers(getLocalBounds().toFloat(), &pictures);
}

MeterSuiteCompact::Menu MeterSuiteCompact::menuAt(juce::Point<int> p) const
{
    // Rectangles of parts not shown are empty and contain no point, so a click there falls through
    // to the menu of parts.
    return spectrumArea.contains(p) ? Menu::spectrum : levelArea.contains(p) ? Menu::level : Menu::parts;
}

std::unique_ptr<juce::AccessibilityHandler> MeterSuiteCompact::createAccessibilityHandler()
{
    // Screen readers meet the view as one picture; its values reach them through the description
    // that the timer renews.
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::image);
}
