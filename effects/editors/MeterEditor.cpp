/*
 * Draws a loudness and level meter from readings the effect publishes as atomics, and edits its
 * target and zoom. A 33 ms timer drives it: timerCallback takes the sample peaks, moves bars,
 * holds and the smoothed correlation, feeds two loudness histories and adds fresh samples to a
 * lasting scope image, then asks for a repaint. paint turns that state and the current readings
 * into pixels and changes none of it. Parameter changes arrive through a watch that refreshes the
 * knobs. The display members have no locks, so timer, watch and painting must all stay on the
 * message thread.
 */
#include "effects/editors/MeterEditor.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/editors/GenericEffectEditor.h"
#include "effects/time-pitch-colour/MeterEffect.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

namespace
{
// Opaque. The fading fill in drawScopeSamples uses the same RGB with a low alpha, so old traces
// sink into exactly this colour; change both together.
constexpr juce::uint32 darkBox = 0xff0d0d10;
// Upper limit on the samples drawn in one tick. At 48 kHz a 33 ms tick brings about 1584, so all
// are drawn; at higher rates or after a stall the older ones are skipped.
constexpr int scopeSamplesPerTick = 2048;

juce::Font boldFont(float height)
{
    return juce::Font(height, juce::Font::bold);
}

/** The shortest general form of a number: -14, -14.5. */
juce::String generalNumber(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", (double) v);
    return text;
}

// Linear peak to decibels: 1.0 gives 0, 0.5 gives about -6. The threshold is -100 dB, so the
// logarithm never sees zero and the result meets the -100 floor without a jump.
float levelOfPeak(float peak)
{
    return peak > 0.00001f ? 20.0f * std::log10(peak) : -100.0f;
}

// Place of a level on the -60 to 0 dB bar: -15 gives 0.75. Bars, hold lines and scale labels share
// it, which keeps the printed numbers level with the fill.
float barFraction(float db)
{
    return std::clamp((db + 60.0f) / 60.0f, 0.0f, 1.0f);
}

// Relaxed is enough because a reading is used by itself. Two values read one after the other may
// come from different updates of the effect.
float relaxed(const std::atomic<float>& value)
{
    return value.load(std::memory_order_relaxed);
}
} // namespace

MeterEditor::MeterEditor(MeterEffect& e)
    : effect(e), scope(juce::Image::ARGB, scopeArea.getWidth(), scopeArea.getHeight(), true)
{
    setSize(editorWidth, editorHeight);
    // The scope starts opaque because later ticks only blend over it and never clear it.
    scope.clear(scope.getBounds(), juce::Colour(darkBox));

    // The two knob cells sit side by side, 62 px apart: the first at x = 682, the second at 744.
    int p = controlSection.getX() + 7;
    for (int index : {targetParam, zoomParam})
    {
        auto* cell = cells.add(new ParamKnobCell(effect, index, *this, {10.0f, 9.0f}));
        cell->knob.setBounds(p + 9, 26, 44, 44);
        cell->valueLabel.setBounds(p, 72, 62, 13);
        cell->nameLabel.setBounds(p, 85, 62, 12);
        // The target also sets the colour of the integrated reading and the line in the graph, so
        // the whole editor is redrawn, not just the knob.
        cell->onChange = [this] { repaint(); };
        p += 62;
    }

    resetButton.setButtonText(Lang::tr("RESET"));
    resetButton.setTooltip(Lang::tr("Reset Integrated / LRA / max values / true peak"));
    resetButton.setBounds(controlSection.getX() + 10, controlSection.getBottom() - 8 - 22,
                          controlSection.getWidth() - 20, 22);
    // The effect resets its own measurements through the parameter; the holds, maxima and
    // histories live here and are cleared by hand. fallingDb is left alone, so the bars fall at
    // their usual pace. The next tick's level is at least -100, so the holds pick it up at once.
    resetButton.onClick = [this]
    {
        EffectEdit::write(effect, resetParam, 1.0f);
        for (int c = 0; c < 2; ++c)
            holdDb[c] = maxDb[c] = -100.0f;
        momentaryHistory.clear();
        shortTermHistory.clear();
        repaint();
    };
    addAndMakeVisible(resetButton);

    // Made after the cells, since its callback walks them. A change of a parameter from elsewhere
    // refreshes the knobs without waiting for the timer.
    watch = std::make_unique<EffectWatch>(effect,
                                          [this]
                                          {
                                              for (auto* cell : cells)
                                                  cell->refresh();
                                              repaint();
                                          });
    startTimer(33);
}

MeterEditor::~MeterEditor()
{
    // The order matters: the timer and the watch both call into this object, and the watch's
    // callback uses the cells, so both are stopped before the cells are deleted.
    stopTimer();
    watch.reset();
    cells.clear();
}

juce::String MeterEditor::readingText(float value)
{
    // The limit lies one dB above the -100 floor used for silence, so rounding near the floor
    // still reads as "-inf".
    return value <= -99.0f ? juce::String("-inf") : juce::String(value, 1);
}

// The tests run from the narrow band outward, so the order decides. With a target of -14: -13.2 is
// green, -12 yellow, -10 red and -20 bright, as too quiet is not treated as a warning. Silence is
// dimmed before any comparison.
juce::Colour MeterEditor::integratedColour(float integrated, float target)
{
    if (integrated <= -99.0f)
        return Theme::textDim;
    const float d = integrated - target;
    if (std::abs(d) <= 1.0f)
        return Theme::meterGreen;
    if (d > 3.0f)
        return Theme::meterRed;
    if (d > 1.0f)
        return Theme::meterYellow;
    return Theme::textBright;
}

// The limits themselves belong to the calmer colour: exactly -1.0 is yellow, exactly -3.0 is
// normal.
juce::Colour MeterEditor::truePeakColour(float truePeak)
{
    if (truePeak > -1.0f)
        return Theme::meterRed;
    if (truePeak > -3.0f)
        return Theme::meterYellow;
    return Theme::textNormal;
}

// Exactly 0 is yellow and exactly 0.3 is green; red needs a negative correlation.
juce::Colour MeterEditor::correlationColour(float g)
{
    if (g < 0.0f)
        return Theme::meterRed;
    if (g < 0.3f)
        return Theme::meterYellow;
    return Theme::meterGreen;
}

// Meant to be read aloud, so a silent true peak is spelled out in words and loses its unit.
juce::String MeterEditor::summaryText() const
{
    const float truePeak = relaxed(effect.maxTruePeakDb);
    return Lang::tr("Integrated ") + readingText(relaxed(effect.integratedLufs)) +
           Lang::tr(" LUFS, momentary ") + readingText(relaxed(effect.momentaryLufs)) +
           Lang::tr(", short term ") + readingText(relaxed(effect.shortTermLufs)) + Lang::tr(", true peak ") +
           (truePeak <= -99.0f ? juce::String("minus infinity")
                               : juce::String(truePeak, 1) + Lang::tr(" dBTP"));
}

// Called every eighth tick, about 264 ms, so 480 points span roughly two minutes. Both lists grow
// and are trimmed together. Erasing at the front keeps the oldest value at index 0, which
// plotHistory relies on.
void MeterEditor::pushHistory()
{
    momentaryHistory.push_back(relaxed(effect.momentaryLufs));
    shortTermHistory.push_back(relaxed(effect.shortTermLufs));
    for (auto* history : {&momentaryHistory, &shortTermHistory})
        if ((int) history->size() > historyLength)
            history->erase(history->begin());
}

// Adds one tick's samples to the lasting image. The fade comes first and happens even when nothing
// new has arrived, so the trace dies away when the effect stops writing.
void MeterEditor::drawScopeSamples()
{
    juce::Graphics g(scope);
    // Alpha 0x38 is 56 of 255, so about 78 % of the old picture survives a tick and about 8 %
    // survives ten, a third of a second.
    g.fillAll(juce::Colour(0x380d0d10));
    // Acquire keeps the sample loads below from being moved ahead of this load of the count.
    const unsigned int w = effect.scopeCount.load(std::memory_order_acquire);
    // Unsigned subtraction stays right when the counter wraps: from 4294967290 to 10 gives 16. The
    // limit keeps the newest samples, because the copy below counts back from w.
    const unsigned int n = std::min(w - lastRead, (unsigned int) scopeSamplesPerTick);
    // One sample makes no line, so it is dropped and the position moves on.
    if (w == lastRead || n == 1)
    {
        lastRead = w;
        return;
    }
    // The indices below run over the full ring length, so buffers of another size are not touched.
    // lastRead stays where it was.
    if ((int) effect.scopeLeft.size() != MeterEffect::scopeLength ||
        (int) effect.scopeRight.size() != MeterEffect::scopeLength)
        return;

    // Scratch per thread, grown as needed: the copy happens before any drawing so that the audio thread
    // writing on meanwhile only ever moves the region it overwrites further away.
    thread_local std::vector<float> left, right;
    // Both vectors are always resized together, so testing one is enough. They never shrink.
    if (left.size() < n)
    {
        left.resize(n);
        right.resize(n);
    }
    for (unsigned int k = 0; k < n; ++k)
    {
        // Runs from the oldest wanted sample to the newest, w - 1, so the line is drawn in time
        // order.
        const auto at = (size_t) ((w - n + k) % (unsigned int) MeterEffect::scopeLength);
        // The buffers hold plain floats that another thread may be writing; an atomic_ref makes
        // the shared access defined without changing their type.
        left[k] = std::atomic_ref<float>(effect.scopeLeft[at]).load(std::memory_order_relaxed);
        right[k] = std::atomic_ref<float>(effect.scopeRight[at]).load(std::memory_order_relaxed);
    }
    lastRead = w;

    const float t = (float) scope.getWidth() / 2.0f;
    // Pixels per unit of L + R or R - L. The zoom is in dB, 0.92 leaves a margin and 0.7071 turns
    // the axes by 45 degrees at equal length. At 0 dB and t = 100 this is about 65.
    const float u = std::pow(10.0f, effect.getParam(zoomParam) / 20.0f) * t * 0.92f * 0.70710677f;
    g.setColour(juce::Colour(0x8c50ff90));
    juce::Point<float> previous;
    for (unsigned int k = 0; k < n; ++k)
    {
        // Left alone at full scale lands at (35, 35), up and to the left; equal channels stay on
        // the vertical line, opposite ones on the horizontal. One half-size serves both axes
        // because the scope is square. Loud points stick to the edge.
        const juce::Point<float> point{std::clamp((right[k] - left[k]) * u + t, 0.0f, 2.0f * t),
                                       std::clamp(t - (right[k] + left[k]) * u, 0.0f, 2.0f * t)};
        if (k > 0)
            g.drawLine({previous, point}, 1.0f);
        previous = point;
    }
}

void MeterEditor::timerCallback()
{
    std::atomic<float>* peaks[2] = {&effect.peakHoldLeft, &effect.peakHoldRight};
    for (int c = 0; c < 2; ++c)
    {
        // The exchange takes the highest peak since the last tick and restarts the effect's
        // gathering, so short peaks between ticks are kept. It also consumes the value: a second
        // reader would see only part of the peaks.
        const float level = levelOfPeak(peaks[c]->exchange(0.0f));
        // Up at once, down 1 dB a tick, about 30 dB a second. The level is never under -100, so
        // the fall ends there.
        fallingDb[c] = std::max(fallingDb[c] - 1.0f, level);
        maxDb[c] = std::max(maxDb[c], level);
        // An equal or higher level restarts the hold. After a -6 dB peak and then silence, the
        // line stays for 60 ticks, about two seconds, then falls 1 dB a tick and never drops below
        // the bar.
        if (level >= holdDb[c])
        {
            holdDb[c] = level;
            holdCountdown[c] = 60;
        }
        else if (holdCountdown[c] > 0)
        {
            --holdCountdown[c];
        }
        else
        {
            holdDb[c] = std::max(holdDb[c] - 1.0f, fallingDb[c]);
        }
    }
    // Moves a quarter of the remaining way per tick: a step from 0 to 1 shows 0.25, 0.44, 0.58 and
    // so on, which steadies the bar and its number.
    correlation += (relaxed(effect.correlation) - correlation) * 0.25f;

    ++tick;
    if (tick % 8 == 0)
    {
        // About once a second, and only when the text differs, so assistive software is not given
        // the same description again. It can be nested here because 32 is a multiple of 8.
        if (tick % 32 == 0)
        {
            const auto text = summaryText();
            if (text != getDescription())
            {
                setTitle(Lang::tr("Loudness meter"));
                setDescription(text);
            }
        }
        pushHistory();
    }
    drawScopeSamples();
    repaint();
}

void MeterEditor::paint(juce::Graphics& g)
{
    g.fillAll(Theme::stripAreaBg);
    drawEffectSection(g, loudnessSection, Lang::tr("LOUDNESS (LUFS)"), false);
    drawEffectSection(g, levelSection, Lang::tr("LEVEL (dBFS)"), false);
    drawEffectSection(g, scopeSection, Lang::tr("PHASE SCOPE"), false);
    drawEffectSection(g, controlSection, Lang::tr("CONTROL"), false);
    paintLoudness(g);
    paintLevels(g);
    paintScope(g);
}

// Cuts up to 15 px off the top of the caller's rectangle, so successive calls stack downwards and
// what is left over belongs to whatever is drawn next.
void MeterEditor::drawRow(juce::Graphics& g, juce::Rectangle<int>& area, const juce::String& label,
                          const juce::String& value, juce::Colour colour)
{
    auto row = area.removeFromTop(std::min(15, area.getHeight()));
    g.setColour(Theme::textDim);
    g.setFont(boldFont(9.5f));
    g.drawText(label, row.removeFromLeft(90), juce::Justification::centredLeft, false);
    g.setColour(colour);
    g.setFont(boldFont(12.0f));
    g.drawText(value, row, juce::Justification::centredRight, false);
}

void MeterEditor::plotHistory(juce::Graphics& g, juce::Rectangle<float> graph,
                              const std::vector<float>& history, juce::Colour colour, float thickness)
{
    const int n = (int) history.size();
    // A line needs two points, so the graph stays empty for the first half second or so after a
    // reset.
    if (n < 2)
        return;
    juce::Path path;
    for (int i = 0; i < n; ++i)
    {
        const float v = history[(size_t) i] <= -99.0f ? -50.0f : history[(size_t) i];
        // The newest value sits at the right edge and the step is fixed by historyLength, not by
        // n. A short history therefore grows leftwards: 100 values reach about a fifth of the way
        // across.
        const float x =
            graph.getRight() - (float) (n - 1 - i) * graph.getWidth() / (float) (historyLength - 1);
        // The same -50 to 0 scale as yOf in paintLoudness; if one changes alone, the curves no
        // longer match the grid and the target line.
        const float y = graph.getBottom() - graph.getHeight() * std::clamp((v + 50.0f) / 50.0f, 0.0f, 1.0f);
        if (i == 0)
            path.startNewSubPath(x, y);
        else
            path.lineTo(x, y);
    }
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(thickness));
}

void MeterEditor::paintLoudness(juce::Graphics& g)
{
    auto area =
        loudnessSection.withTrimmedLeft(8).withTrimmedRight(8).withTrimmedTop(18).withTrimmedBottom(2);
    // Takes strips off the top of area, so the order of the calls is the layout. Of 250 px, the
    // heading, the big number, five rows and a gap use 131 and leave 119 for the graph.
    auto take = [&area](int height) { return area.removeFromTop(std::min(height, area.getHeight())); };

    g.setColour(Theme::textDim);
    g.setFont(boldFont(9.0f));
    g.drawText(Lang::tr("INTEGRATED"), take(12), juce::Justification::centredLeft, false);

    const float integrated = relaxed(effect.integratedLufs);
    const float target = effect.getParam(targetParam);
    auto row = take(40);
    g.setColour(integratedColour(integrated, target));
    g.setFont(boldFont(36.0f));
    g.drawText(readingText(integrated), row.removeFromLeft(150), juce::Justification::centredLeft, false);
    g.setColour(Theme::textDim);
    g.setFont(boldFont(11.0f));
    g.drawText(Lang::tr("LUFS"), row.removeFromLeft(40), juce::Justification::bottomLeft, false);
    g.setFont(juce::Font(9.0f));
    g.drawText(Lang::tr("target ") + generalNumber(target), row, juce::Justification::bottomRight, false);

    const float range = relaxed(effect.loudnessRange);
    const float truePeak = relaxed(effect.maxTruePeakDb);
    drawRow(g, area, Lang::tr("MOMENTARY"), readingText(relaxed(effect.momentaryLufs)), Theme::textNormal);
    drawRow(g, area, Lang::tr("SHORT-TERM"), readingText(relaxed(effect.shortTermLufs)), Theme::textNormal);
    // A range of zero or less is shown as dashes, not as a measured 0.0.
    drawRow(g, area, Lang::tr("LRA"), range > 0.0f ? juce::String(range, 1) + " LU" : juce::String("--"),
            Theme::textNormal);
    drawRow(g, area, Lang::tr("MAX M / S"),
            readingText(relaxed(effect.maxMomentaryLufs)) + " / " +
                readingText(relaxed(effect.maxShortTermLufs)),
            Theme::textNormal);
    drawRow(g, area, Lang::tr("TRUE PEAK"),
            truePeak <= -99.0f ? juce::String("-inf") : juce::String(truePeak, 1) + Lang::tr(" dBTP"),
            truePeakColour(truePeak));

    take(4);
    const auto graph = area.toFloat();
    auto yOf = [&graph](float v)
    { return graph.getBottom() - graph.getHeight() * std::clamp((v + 50.0f) / 50.0f, 0.0f, 1.0f); };
    g.setColour(juce::Colour(darkBox));
    g.fillRoundedRectangle(graph, 3.0f);
    const auto border = Theme::sectionBorder;
    // Moves a colour channel a fifth of the way to white, 50 becoming 91, so that the grid stands
    // out on the dark box.
    auto lift = [](juce::uint8 c) { return (juce::uint8)(255.0f - (255.0f - (float) c) * 0.8f); };
    const auto gridColour = juce::Colour(lift(border.getRed()), lift(border.getGreen()),
                                         lift(border.getBlue()), border.getAlpha());
    g.setFont(juce::Font(8.0f));
    for (float v : {0.0f, -10.0f, -20.0f, -30.0f, -40.0f})
    {
        const int y = (int) yOf(v);
        g.setColour(gridColour);
        g.fillRect(area.getX(), y, area.getWidth(), 1);
        g.setColour(Theme::textDim);
        g.drawText(generalNumber(v), juce::Rectangle<int>(area.getX() + 2, y + 1, 22, 9),
                   juce::Justification::centredLeft, false);
    }
    // Drawn after the grid and before the curves, so the target covers the grid but never hides
    // the history.
    g.setColour(Theme::accentBlue.withAlpha((juce::uint8) 0xcc));
    g.fillRect(graph.getX(), yOf(target), graph.getWidth(), 1.0f);

    // Restores the clip at the end of the function; without it, the panels painted afterwards with
    // the same context would be cut to this graph.
    juce::Graphics::ScopedSaveState clipped(g);
    g.reduceClipRegion(area);
    plotHistory(g, graph, momentaryHistory, Theme::textDim, 1.0f);
    plotHistory(g, graph, shortTermHistory, Theme::meterGreen, 1.6f);
}

// The gradient spans the whole bar, not the filled part, so a colour belongs to a level: red at 0
// dB, yellow at -6 (0.1 down), green from -15 (0.25 down).
juce::ColourGradient MeterEditor::levelGradient(juce::Rectangle<float> bar, float opacity)
{
    const auto a = (juce::uint8) juce::roundToInt(std::clamp(opacity, 0.0f, 1.0f) * 255.0f);
    juce::ColourGradient gradient(Theme::meterRed.withAlpha(a), 0.0f, bar.getY(),
                                  Theme::meterGreen.withAlpha(a), 0.0f, bar.getBottom(), false);
    gradient.addColour(0.1, Theme::meterYellow.withAlpha(a));
    gradient.addColour(0.25, Theme::meterGreen.withAlpha(a));
    return gradient;
}

void MeterEditor::paintLevels(juce::Graphics& g)
{
    const auto s = levelSection;
    const int usable = std::max(0, s.getWidth() - 12);
    const int scale = std::min(usable, 24);
    // With a section 150 px wide: 138 usable, 24 for the scale and 6 for the gap leave two bars of
    // 54 px. The height splits into bars of 186 px and 58 px of text.
    const int barWidth = (usable - scale - 6) / 2;
    const int height = std::max(0, s.getHeight() - 22);
    const int textBlock = std::min(height, 58);
    const int barHeight = std::max(0, height - textBlock - 4);
    const int barTop = s.getY() + 22;
    const int textTop = s.getY() + 20 + height - textBlock;
    const float rms[2] = {relaxed(effect.rmsLeftDb), relaxed(effect.rmsRightDb)};

    for (int c = 0; c < 2; ++c)
    {
        const juce::Rectangle<int> bar{s.getX() + scale + 6 + c * (barWidth + 6), barTop, barWidth,
                                       barHeight};
        g.setColour(juce::Colour(0xff101014));
        g.fillRect(bar);
        const int peakHeight = (int) ((float) barHeight * barFraction(fallingDb[c]));
        if (peakHeight >= 1)
        {
            g.setGradientFill(levelGradient(bar.toFloat(), 0.4f));
            // Trimming from the top leaves the lower part, so the fill grows upwards from the
            // bottom edge.
            g.fillRect(bar.withTrimmedTop(barHeight - peakHeight));
        }
        const int rmsHeight = (int) ((float) barHeight * barFraction(rms[c]));
        if (rmsHeight > 0)
        {
            g.setGradientFill(levelGradient(bar.toFloat(), 1.0f));
            // RMS is half as wide, centred and opaque over the faint peak fill, so both can be
            // read in one bar.
            g.fillRect(bar.getX() + barWidth / 4, bar.getBottom() - rmsHeight, barWidth / 2, rmsHeight);
        }
        // Keeps the 2 px line inside the bar, even at -60 dB or below. The inner max stops the
        // upper limit from falling under the lower one in a very short bar, which std::clamp does
        // not allow.
        const int holdY = std::clamp(bar.getBottom() - (int) ((float) barHeight * barFraction(holdDb[c])),
                                     bar.getY(), std::max(bar.getY(), bar.getBottom() - 2));
        g.setColour(holdDb[c] > -1.0f ? Theme::meterRed : Theme::textBright);
        g.fillRect(bar.getX(), holdY, barWidth, 2);
        g.setColour(Theme::sectionBorder);
        g.drawRect(bar, 1);

        // A text column is 60 px, one bar plus its gap, and starts 3 px to the left, so the
        // numbers are centred under the bar.
        const int columnX = bar.getX() - 3;
        g.setColour(Theme::textDim);
        g.setFont(boldFont(9.0f));
        g.drawText(c == 0 ? "L" : "R", juce::Rectangle<int>(columnX, textTop, 60, 12),
                   juce::Justification::centred, false);
        g.setColour(Theme::textNormal);
        g.setFont(juce::Font(10.0f).withTypefaceStyle("Semibold"));
        // The highest peak since the last RESET, unlike the hold line, which falls again.
        g.drawText(readingText(maxDb[c]), juce::Rectangle<int>(columnX, textTop + 12, 60, 13),
                   juce::Justification::centred, false);
        g.setColour(Theme::textDim);
        g.setFont(juce::Font(9.0f));
        g.drawText(readingText(rms[c]), juce::Rectangle<int>(columnX, textTop + 25, 60, 12),
                   juce::Justification::centred, false);
    }

    g.setColour(Theme::textDim);
    g.setFont(juce::Font(8.5f));
    const int barBottom = barTop + barHeight;
    for (float v : {0.0f, -6.0f, -12.0f, -18.0f, -24.0f, -36.0f, -48.0f, -60.0f})
    {
        const int y = barBottom - (int) ((float) barHeight * barFraction(v));
        g.drawText(generalNumber(v), juce::Rectangle<int>(s.getX() + 6, y - 5, scale - 3, 10),
                   juce::Justification::centredRight, false);
    }
    g.setFont(juce::Font(8.0f));
    g.drawText(Lang::tr("PEAK max / RMS"),
               juce::Rectangle<int>(s.getX() + 2, s.getBottom() - 12, s.getWidth() - 4, 10),
               juce::Justification::centred, false);
}

void MeterEditor::paintScope(juce::Graphics& g)
{
    const auto r = scopeArea;
    // Drawn one to one, as the image was created with the size of scopeArea. The guides go on top
    // here and not into the image, where they would fade and pile up.
    g.drawImageAt(scope, r.getX(), r.getY());
    const float cx = r.toFloat().getCentreX(), cy = r.toFloat().getCentreY(), width = (float) r.getWidth();
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x24));
    for (float d : {0.95f, 0.475f})
        g.drawEllipse(cx - width * d / 2.0f, cy - width * d / 2.0f, width * d, width * d, 1.0f);
    // The axes match the drawing of the samples: vertical for equal channels (M), horizontal for
    // opposite ones (S), with the diagonals below for one channel alone.
    g.drawLine(cx, (float) r.getY(), cx, (float) r.getBottom(), 1.0f);
    g.drawLine((float) r.getX(), cy, (float) r.getRight(), cy, 1.0f);
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x1a));
    g.drawLine(r.toFloat().getX(), r.toFloat().getY(), r.toFloat().getRight(), r.toFloat().getBottom(), 1.0f);
    g.drawLine(r.toFloat().getRight(), r.toFloat().getY(), r.toFloat().getX(), r.toFloat().getBottom(), 1.0f);
    g.setColour(Theme::sectionBorder);
    g.drawRect(r, 1);

    g.setColour(Theme::textDim);
    g.setFont(boldFont(9.0f));
    const int labelY = r.getY() + 2;
    g.drawText("L", juce::Rectangle<int>(r.getX() + 3, labelY, 12, 11), juce::Justification::centredLeft,
               false);
    g.drawText("R", juce::Rectangle<int>(r.getRight() - 15, labelY, 12, 11),
               juce::Justification::centredRight, false);
    g.drawText("M", juce::Rectangle<int>((int) cx + 3, labelY, 12, 11), juce::Justification::centredLeft,
               false);
    g.drawText("S", juce::Rectangle<int>(r.getRight() - 12, (int) cy + 2, 10, 11),
               juce::Justification::centredLeft, false);

    const auto bar = correlationArea.toFloat();
    g.setColour(juce::Colour(darkBox));
    g.fillRoundedRectangle(bar, 3.0f);
    const float o = bar.getX() + bar.getWidth() / 2.0f;
    // Maps -1 to the left end, 0 to the middle and +1 to the right end: 0.5 puts the marker at x =
    // 597, and the fill runs there from the centre at 547.
    const float n = bar.getX() + bar.getWidth() * (correlation / 2.0f + 0.5f);
    if (n != o)
    {
        g.setColour(correlationColour(correlation).withAlpha((juce::uint8) 0xd9));
        g.fillRect(juce::Rectangle<float>::leftTopRightBottom(std::min(o, n), bar.getY() + 2.0f,
                                                              std::max(o, n), bar.getBottom() - 2.0f));
    }
    g.setColour(Theme::textBright);
    g.fillRect(n - 1.0f, bar.getY(), 2.0f, bar.getHeight());
    g.setColour(Theme::sectionBorder);
    g.drawRoundedRectangle(bar.getX() + 0.5f, bar.getY() + 0.5f, bar.getWidth() - 1.0f,
                           bar.getHeight() - 1.0f, 3.0f, 1.0f);
    g.fillRect((float) (int) o, bar.getY(), 1.0f, bar.getHeight());

    const auto c = correlationArea;
    g.setColour(Theme::textDim);
    g.setFont(boldFont(9.0f));
    g.drawText("-1", juce::Rectangle<int>(c.getX(), c.getBottom() + 1, 20, 10),
               juce::Justification::centredLeft, false);
    g.drawText("0", juce::Rectangle<int>(c.getX() + c.getWidth() / 2 - 10, c.getBottom() + 1, 20, 10),
               juce::Justification::centred, false);
    g.drawText("+1", juce::Rectangle<int>(c.getRight() - 20, c.getBottom() + 1, 20, 10),
               juce::Justification::centredRight, false);
    g.drawText(Lang::tr("CORRELATION  ") + juce::String(correlation, 2),
               juce::Rectangle<int>(c.getX(), c.getY() - 12, c.getWidth(), 11), juce::Justification::centred,
               false);
}

juce::Component* createMeterEditor(InsertEffect& effect)
{
    // A cast of a pointer gives null for another effect type instead of throwing, so the generic
    // editor can step in.
    if (auto* meter = dynamic_cast<MeterEffect*>(&effect))
        return new MeterEditor(*meter);
    return new GenericEffectEditor(effect);
}
