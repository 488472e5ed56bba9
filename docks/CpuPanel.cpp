/*
 * Polls the owner's snapshot on a 100 ms timer and turns it into bars, text lines and a
 * description for screen readers. Each poll compares the new snapshot with the one kept from the
 * poll before, writes one load per lane and then keeps the new one; painting and describing work
 * from that kept state and do not ask the owner again. A changed lane count resets the loads and
 * the bar geometry before anything is compared. The panel's width follows from the lane count, its
 * height from whether the details are shown.
 */
#include "docks/CpuPanel.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"

namespace
{
// Vertical positions in panel pixels. The tracks run from 52 to 282; a fill stands on 281 and is
// at most 228 tall, so a full one starts at 53 and leaves a pixel of track at both ends.
constexpr int barsTop = 52;
constexpr int barsHeight = 230;
constexpr int fillBottom = 281;
constexpr int buttonsY = 314;
constexpr int dividerY = 304;
constexpr int detailsY = 348;

// The audio thread has a lane of its own, so the result runs from 1 to 256. The clamp keeps every
// lane number a valid index into workerBusy, which has 256 entries.
int lanesOf(const CpuMeter::Snapshot& s)
{
    return juce::jlimit(0, CpuMeter::Snapshot::maxWorkers, s.workers) + 1;
}

int percentOf(float x)
{
    return juce::roundToInt(x * 100.0f);
}

juce::String twoDecimals(float x)
{
    return juce::String(x, 2);
}

// Held at 0 for a parallel time measured longer than the block. A block of 1.50 ms with 1.10 ms
// parallel gives 0.40 ms.
float serialMs(const CpuMeter::Snapshot& s)
{
    return juce::jmax(s.blockMs - s.parallelMs, 0.0f);
}
} // namespace

CpuPanel::CpuPanel(std::function<CpuMeter::Snapshot()> snapshots, std::function<void()> reset,
                   bool showDetails)
    : getSnapshot(std::move(snapshots)), resetCounters(std::move(reset)), details(showDetails)
{
    resetButton.setButtonText(Lang::tr("Reset XR"));
    resetButton.setTitle(Lang::tr("Reset XR"));
    resetButton.setDescription(Lang::tr("Sets the XR count, overruns and skipped blocks, back to zero"));
    // The panel does not zero its own figures; the next poll brings the owner's new counts.
    resetButton.onClick = [this]
    {
        if (resetCounters)
            resetCounters();
    };
    detailsButton.setTitle(Lang::tr("Details"));
    detailsButton.onClick = [this] { toggleDetails(); };
    addAndMakeVisible(resetButton);
    addAndMakeVisible(detailsButton);

    // This is the base the first tick subtracts from. It comes before setThreadCount, which reads
    // the audio load out of it; without a producer the defaults give a single lane.
    if (getSnapshot)
        previous = getSnapshot();
    setThreadCount(lanesOf(previous));
    updateDetailsButton();
    startTimer(100);
}

CpuPanel::~CpuPanel()
{
    stopTimer();
}

// Worker lanes start at 0 because their load needs two snapshots, while lane 0 takes its load
// straight from the kept one. `previous` must therefore already hold the snapshot the new lane
// count came from.
void CpuPanel::setThreadCount(int n)
{
    lanes = n;
    values.assign((size_t) juce::jmax(n, 1), 0.0f);
    values[0] = previous.load;
    // More lanes get thinner bars: 10 lanes take 23 * 10 - 9 = 221 px, 33 lanes only 6 * 33 - 2 =
    // 196 px.
    if (n == 1)
        barWidth = 26, barGap = 9;
    else if (n <= 10)
        barWidth = 14, barGap = 9;
    else if (n <= 16)
        barWidth = 12, barGap = 7;
    else if (n <= 32)
        barWidth = 8, barGap = 4;
    else
        barWidth = 4, barGap = 2;
    updateLayout();
}

void CpuPanel::updateLayout()
{
    // The extra 100 px leave 50 on each side of the bars, enough for the scale's labels, which
    // begin 38 px left of them. One lane would give 126 px and gets the floor of 224. The window
    // was given this panel as content to fit, so it follows the new size.
    setSize(juce::jmax(barsWidth() + 100, 224), details ? 412 : 352);
    const int x0 = (getWidth() - 188) / 2;
    resetButton.setBounds(x0, buttonsY, 90, 26);
    detailsButton.setBounds(x0 + 98, buttonsY, 90, 26);
    // One and two lanes both end at 224 px, and a setSize to the same size would not redraw the
    // changed bars.
    repaint();
}

void CpuPanel::updateDetailsButton()
{
    detailsButton.setButtonText(
        juce::String::fromUTF8(details ? "Details \xe2\x96\xb4" : "Details \xe2\x96\xbe"));
    // Set silently, since a notification would run onClick and toggle the details again.
    detailsButton.setToggleState(details, juce::dontSendNotification);
    detailsButton.setDescription(
        details
            ? Lang::tr(
                  "Shown. Press to hide the load of every thread, the block timing and the serial channels")
            : Lang::tr("Hidden. Press to show the load of every thread, the block timing and the serial "
                       "channels"));
}

void CpuPanel::toggleDetails()
{
    details = !details;
    updateDetailsButton();
    updateLayout();
    if (A11y::screenReaderActive())
        A11y::announce(*this, Lang::tr(details ? "Details shown" : "Details hidden"), false);
    if (onDetailsChanged)
        onDetailsChanged(details);
}

void CpuPanel::tick()
{
    if (!getSnapshot)
        return;
    const auto s = getSnapshot();
    const int n = lanesOf(s);
    if (n != lanes)
    {
        // The lane count changed: lay out for it now, and show loads once two snapshots of it exist.
        previous = s;
        setThreadCount(n);
        return;
    }
    // Busy time and elapsed time are in the same ticks, so the unit cancels out: 30000 busy of
    // 100000 elapsed is 0.30. No elapsed time counts as 0 instead of dividing by it, and a busy
    // counter that went backwards is clamped to 0.
    const auto dt = s.takenAt - previous.takenAt;
    values[0] = s.load;
    for (int i = 1; i < lanes; ++i)
    {
        const auto busy = s.workerBusy[(size_t) i] - previous.workerBusy[(size_t) i];
        values[(size_t) i] = dt > 0 ? juce::jlimit(0.0f, 1.0f, (float) ((double) busy / (double) dt)) : 0.0f;
    }
    previous = s;
    repaint();

    // Describes the figures just stored, so it has to follow both `values` and `previous`.
    if (const auto text = describe(); text != getDescription())
    {
        setTitle(Lang::tr("CPU load"));
        setDescription(text);
    }
}

// Lane 0 is left out: loads of 0.9, 0.2, 0.4 and 0.6 average to 0.4.
float CpuPanel::averageWorkerLoad() const
{
    if (lanes < 2)
        return 0.0f;
    float sum = 0.0f;
    for (int i = 1; i < lanes; ++i)
        sum += values[(size_t) i];
    return sum / (float) (lanes - 1);
}

juce::String CpuPanel::percentText(float x)
{
    return juce::String(percentOf(x)) + "%";
}

juce::String CpuPanel::describe() const
{
    const auto& s = previous;
    auto text = Lang::tr("Audio thread ") + juce::String(percentOf(values[0])) + Lang::tr(" percent");
    if (lanes > 16)
    {
        // Above 15 helpers a list would be too long to listen to, so the average and the busiest
        // stand for all. On a tie the lowest number wins, and the number matches the label under
        // its bar.
        int busiest = 1;
        for (int i = 2; i < lanes; ++i)
            if (values[(size_t) i] > values[(size_t) busiest])
                busiest = i;
        text << ", " << (lanes - 1) << Lang::tr(" helpers, average ") << percentOf(averageWorkerLoad())
             << Lang::tr(" percent, busiest helper ") << busiest << " " << percentOf(values[(size_t) busiest])
             << " percent";
    }
    else
    {
        for (int i = 1; i < lanes; ++i)
            text << ", helper " << i << " " << percentOf(values[(size_t) i]) << " percent";
    }
    if (s.budgetMs > 0.0f)
    {
        text << ". " << Lang::tr("Block ") << twoDecimals(s.blockMs) << " of " << twoDecimals(s.budgetMs)
             << " ms";
        if (lanes > 1)
            text << ": " << twoDecimals(s.parallelMs) << Lang::tr(" parallel + ") << twoDecimals(serialMs(s))
                 << Lang::tr(" serial");
        if (s.serialText.isNotEmpty())
            text << ". " << s.serialText;
    }
    text << ". XR " << s.xrCount << Lang::tr(" overruns and skipped blocks. Worst block ")
         << percentOf(s.worstBlock) << Lang::tr(" percent of the budget.");
    return text;
}

void CpuPanel::paint(juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const auto& s = previous;
    g.fillAll(Theme::topbarBg);
    g.setColour(Theme::buttonBorder);
    g.drawRect(0, 0, W, H, 1);

    g.setColour(Theme::textBright);
    g.setFont(juce::Font(13.0f, juce::Font::bold));
    const auto title = lanes > 1 ? Lang::tr("Audio ") + percentText(values[0]) +
                                       juce::String::fromUTF8("  \xc2\xb7  ") + Lang::tr("helpers ") +
                                       percentText(averageWorkerLoad())
                                 : Lang::tr("CPU ") + percentText(values[0]);
    g.drawText(title, juce::Rectangle<int>(12, 10, W - 24, 18), juce::Justification::centred, false);

    g.setColour(s.xrCount >= 1 ? Theme::muteRed : Theme::textDim);
    g.setFont(juce::Font(11.0f));
    const auto dot = juce::String::fromUTF8("  \xc2\xb7  ");
    auto line = "XR " + juce::String(s.xrCount);
    if (s.budgetMs > 0.0f)
        line << dot << twoDecimals(s.blockMs) << " / " << twoDecimals(s.budgetMs) << " ms";
    line << dot << Lang::tr("worst ") << percentText(s.worstBlock);
    g.drawText(line, juce::Rectangle<int>(12, 28, W - 24, 16), juce::Justification::centred, false);

    const int x0 = (W - barsWidth()) / 2;
    g.setFont(juce::Font(10.0f));
    for (int i = 0; i <= 4; ++i)
    {
        // Multiplied before dividing, so the rounding does not add up: the lines fall on 52, 109,
        // 167, 224 and 282.
        const int y = barsTop + (barsHeight * i) / 4;
        g.setColour(Theme::textDim);
        g.drawText(i == 4 ? juce::String("0") : juce::String(100 - 25 * i) + "%",
                   juce::Rectangle<int>(x0 - 38, y - 7, 32, 14), juce::Justification::centredRight, false);
        g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x1a));
        g.fillRect(x0 - 2, y, barsWidth() + 4, 1);
    }
    paintBars(g, x0);

    g.setColour(Theme::buttonBorder);
    g.fillRect(0, dividerY, W, 1);
    if (!details)
        return;
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(10.0f));
    int y = detailsY;
    // At most four lines of 14 px come back, so the text ends at 404 inside the 412 px panel.
    for (const auto& text : detailLines())
    {
        g.drawText(text, juce::Rectangle<int>(12, y, W - 24, 14), juce::Justification::centred, false);
        y += 14;
    }
}

void CpuPanel::paintBars(juce::Graphics& g, int x0)
{
    for (int i = 0; i < lanes; ++i)
    {
        const int x = x0 + i * (barWidth + barGap);
        const float v = juce::jlimit(0.0f, 1.0f, values[(size_t) i]);
        g.setColour(Theme::separator);
        g.fillRoundedRectangle((float) x, (float) barsTop, (float) barWidth, (float) barsHeight, 3.0f);
        // A load of 0.5 fills 114 px, from 167 down to 281. Anything under one pixel is left out,
        // and the gradient spans just the fill, so the whole bar takes the colour of its load.
        if (const float h = 228.0f * v; h >= 1.0f)
        {
            const auto colour = CpuMeter::loadColour(v);
            g.setGradientFill(juce::ColourGradient(CpuMeter::lightened(colour, 0.8f), 0.0f, fillBottom - h,
                                                   CpuMeter::darkened(colour), 0.0f, (float) fillBottom,
                                                   false));
            g.fillRoundedRectangle((float) (x + 1), fillBottom - h, (float) (barWidth - 2), h, 2.0f);
        }
        g.setColour(Theme::textNormal);
        g.setFont(juce::Font(barWidth < 12 ? 8.0f : 9.0f));
        const auto label = lanes == 1 ? juce::String("Audio") : i == 0 ? juce::String("A") : juce::String(i);
        g.drawText(label, juce::Rectangle<int>(x - 8, 285, barWidth + 16, 12), juce::Justification::centred,
                   false);
    }
}

juce::StringArray CpuPanel::detailLines() const
{
    const auto& s = previous;
    juce::StringArray lines;
    if (s.budgetMs > 0.0f)
        lines.add(Lang::tr("Block ") + twoDecimals(s.blockMs) + " of " + twoDecimals(s.budgetMs) + " ms");
    // Drops the leading XR part, which the panel shows elsewhere: "XR 0  64  PDC" leaves "64
    // PDC". Without a double space nothing is left and no line is added.
    if (const auto modes = s.statusText.fromFirstOccurrenceOf("  ", false, false).trim(); modes.isNotEmpty())
        lines.add(modes);
    if (lanes > 1 && s.budgetMs > 0.0f)
        lines.add(twoDecimals(s.parallelMs) + Lang::tr(" parallel + ") + twoDecimals(serialMs(s)) +
                  Lang::tr(" serial"));
    // Cuts a bracketed remainder to keep the line short; describe() still speaks the full text.
    if (const auto serial = s.serialText.upToFirstOccurrenceOf(" (", false, false).trimEnd();
        serial.isNotEmpty())
        lines.add(serial);
    return lines;
}
