// The CPU panel: bar geometry by lane count, worker loads from busy time between snapshots, what it
// tells a screen reader, its details, and how it looks with one, three, seventeen and 33 lanes.
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "docks/CpuPanel.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"

namespace
{
/** A producer whose next snapshot the test writes. */
struct Figures
{
    // The tests edit this between ticks, and its counters run on as totals: the panel works from
    // the difference between two snapshots, not from the values themselves.
    CpuMeter::Snapshot next;
    int reads = 0;

    // The lambda captures this object, so the Figures must outlive the panel and stay at its
    // address. The tests declare it before the panel, which destroys the panel first. Each read
    // returns a copy of `next`, so an edit reaches the panel with its next read.
    std::unique_ptr<CpuPanel> makePanel(bool details = false)
    {
        return std::make_unique<CpuPanel>(
            [this]
            {
                ++reads;
                return next;
            },
            nullptr, details);
    }

    /** Worker i gets `busy[i]` more ticks over `dt` ticks. */
    void advance(juce::int64 dt, std::initializer_list<juce::int64> busy)
    {
        next.takenAt += dt;
        // Slot 0 is skipped because worker i keeps its ticks in workerBusy[i], just as its load
        // stands in values[i] behind the audio thread's values[0]. A list shorter than the worker
        // count leaves the later workers idle.
        size_t i = 1;
        for (const auto b : busy)
            next.workerBusy[i++] += b;
    }
};

juce::Image render(CpuPanel& panel)
{
    // At scale 1 a pixel of the image is a pixel of the panel, so the colour checks can use layout
    // coordinates.
    return panel.createComponentSnapshot(panel.getLocalBounds(), true, 1.0f);
}
} // namespace

TEST(CpuPanel, TheBarGeometryFollowsTheLaneCount)
{
    struct Case
    {
        int workers, barWidth, barGap, width;
    };
    // The widths follow lanes * barWidth + (lanes - 1) * barGap + 100, with 224 as the least. Nine
    // workers make ten lanes: 140 + 81 + 100 = 321, while one worker would need just 137 and gets
    // 224. The rows stand on both sides of the steps after 10, 16 and 32 lanes, where the bars get
    // thinner.
    const Case cases[] = {
        {0, 26, 9, 224},   {1, 14, 9, 224},   {9, 14, 9, 321}, {10, 12, 7, 302},
        {15, 12, 7, 397},  {16, 8, 4, 300},   {31, 8, 4, 480}, {32, 4, 2, 296},
        {255, 4, 2, 1634}, {400, 4, 2, 1634}, // clamped to 255 workers
    };
    for (const auto& c : cases)
    {
        Figures figures;
        figures.next.workers = c.workers;
        auto panel = figures.makePanel();
        // The audio thread has a lane of its own, hence the + 1: 400 workers are cut to 255 and
        // give 256 lanes.
        EXPECT_EQ(panel->lanes, juce::jmin(c.workers, 255) + 1) << c.workers;
        EXPECT_EQ(panel->barWidth, c.barWidth) << c.workers;
        EXPECT_EQ(panel->barGap, c.barGap) << c.workers;
        EXPECT_EQ(panel->getWidth(), c.width) << c.workers;
        EXPECT_EQ(panel->getHeight(), 352);
        // 188 is two buttons of 90 with 8 between them, which puts the second at x0 + 98. The
        // division rounds down: a width of 321 gives 133 / 2 = 66.
        const int x0 = (c.width - 188) / 2;
        EXPECT_EQ(panel->resetButton.getBounds(), juce::Rectangle<int>(x0, 314, 90, 26)) << c.workers;
        EXPECT_EQ(panel->detailsButton.getBounds(), juce::Rectangle<int>(x0 + 98, 314, 90, 26)) << c.workers;
    }
}

TEST(CpuPanel, WorkerLoadsAreBusyTimeOverTheTimeBetweenSnapshots)
{
    Figures figures;
    figures.next.workers = 3;
    figures.next.takenAt = 1000;
    figures.next.load = 0.2f;
    // The constructor already reads one snapshot, and its stamp of 1000 is the baseline for the
    // first tick.
    auto panel = figures.makePanel();
    EXPECT_EQ(figures.reads, 1);

    // The raw loads are 0.5, 1.2 and 0. The 1.2 is cut to 1 before averaging, so the average is
    // 1.5 / 3 = 0.5; with the audio thread's 0.4 counted in, it would be 0.475.
    figures.advance(1000, {500, 1200, 0});
    figures.next.load = 0.4f;
    panel->tick();
    EXPECT_FLOAT_EQ(panel->values[0], 0.4f);
    EXPECT_FLOAT_EQ(panel->values[1], 0.5f);
    EXPECT_FLOAT_EQ(panel->values[2], 1.0f) << "clamped";
    EXPECT_FLOAT_EQ(panel->values[3], 0.0f);
    EXPECT_FLOAT_EQ(panel->averageWorkerLoad(), 0.5f);

    // A counter that went back (the pool was restarted) gives 0, and so does a stamp that stood still.
    figures.next.workerBusy[1] = 0;
    // Worker 1 now stands at 0 after 500, a difference of -500, while worker 2 gains 250 of 1000
    // ticks.
    figures.advance(1000, {0, 250, 100});
    panel->tick();
    EXPECT_FLOAT_EQ(panel->values[1], 0.0f);
    EXPECT_FLOAT_EQ(panel->values[2], 0.25f);
    // The counters grow while the stamp does not, so a plain division would be by zero.
    figures.advance(0, {100, 100, 100});
    panel->tick();
    for (int i = 1; i < 4; ++i)
        EXPECT_FLOAT_EQ(panel->values[(size_t) i], 0.0f) << i;
}

TEST(CpuPanel, ANewWorkerCountRelaysOutFirstAndShowsLoadsOnTheTickAfter)
{
    Figures figures;
    figures.next.takenAt = 1000;
    auto panel = figures.makePanel();
    EXPECT_EQ(panel->getWidth(), 224);

    figures.next.workers = 2;
    figures.advance(1000, {800, 800});
    panel->tick();
    EXPECT_EQ(panel->lanes, 3);
    EXPECT_EQ(panel->barWidth, 14);
    EXPECT_FLOAT_EQ(panel->values[1], 0.0f) << "only laid out on this tick";

    // The layout tick also moved the baseline on: 300 / 1000 = 0.3. Measured from the first
    // snapshot, worker 1 would show 1100 / 2000 = 0.55.
    figures.advance(1000, {300, 600});
    panel->tick();
    EXPECT_FLOAT_EQ(panel->values[1], 0.3f);
    EXPECT_FLOAT_EQ(panel->values[2], 0.6f);
}

TEST(CpuPanel, TheDescriptionListsUpToFifteenHelpersAndSummarisesMore)
{
    Figures figures;
    figures.next.load = 0.25f;
    figures.next.xrCount = 2;
    figures.next.worstBlock = 1.4f;
    auto one = figures.makePanel();
    one->tick();
    EXPECT_EQ(one->getTitle(), "CPU load");
    EXPECT_EQ(
        one->getDescription(),
        "Audio thread 25 percent. XR 2 overruns and skipped blocks. Worst block 140 percent of the budget.")
        << "no device: no block figures";

    // A budget above zero brings in the block sentence. parallelMs is still 0, so the sentence has
    // no parallel and serial split.
    figures.next.budgetMs = 5.3333f;
    figures.next.blockMs = 1.5f;
    one->tick();
    EXPECT_EQ(one->getDescription(),
              "Audio thread 25 percent. Block 1.50 of 5.33 ms. XR 2 overruns and skipped "
              "blocks. Worst block 140 percent of the budget.");

    figures.next.workers = 15;
    figures.next.parallelMs = 1.0f;
    figures.next.serialText = "Serial channels: 1, 0.40 ms  (Master 1 0.40)";
    auto sixteen = figures.makePanel();
    // The panel was built before this call, so its baseline is zero ticks and helper 15 gets 50 /
    // 1000 = 5 percent. The serial part is what the block leaves: 1.50 - 1.00 = 0.50 ms.
    figures.advance(1000, {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 0, 0, 0, 0, 50});
    sixteen->tick();
    const auto text = sixteen->getDescription();
    EXPECT_TRUE(text.startsWith("Audio thread 25 percent, helper 1 10 percent, helper 2 20 percent")) << text;
    EXPECT_TRUE(text.contains(", helper 15 5 percent. Block 1.50 of 5.33 ms: 1.00 parallel + 0.50 serial. "
                              "Serial channels: 1, 0.40 ms  (Master 1 0.40). XR 2"))
        << text;

    figures.next.workers = 16;
    auto seventeen = figures.makePanel();
    // The twelve helpers without a figure stay at 0, so the average is 2200 / 16 = 137.5 of 1000
    // ticks, spoken as 14 percent. Helpers 2 and 4 tie at 90 percent, and the first of them is
    // named.
    figures.advance(1000, {100, 900, 300, 900});
    seventeen->tick();
    EXPECT_TRUE(seventeen->getDescription().startsWith(
        "Audio thread 25 percent, 16 helpers, average 14 percent, busiest helper 2 90 percent. Block"))
        << seventeen->getDescription();
}

TEST(CpuPanel, TheDetailsGrowThePanelAndShowTimingModesAndSerialChannels)
{
    Figures figures;
    figures.next.workers = 2;
    figures.next.budgetMs = 5.33f;
    figures.next.blockMs = 2.0f;
    figures.next.parallelMs = 2.5f; // more than the block: the serial part is never negative
    figures.next.statusText = "XR 0  MC3  64  PDC";
    figures.next.serialText = "Serial channels: 2, 0.80 ms  (Master 1 0.50, Aux 1 0.30)";
    auto panel = figures.makePanel();
    std::vector<bool> told;
    panel->onDetailsChanged = [&told](bool shown) { told.push_back(shown); };
    EXPECT_EQ(panel->detailsButton.getButtonText(), juce::String::fromUTF8("Details \xe2\x96\xbe"));
    EXPECT_TRUE(panel->detailsButton.getDescription().startsWith("Hidden."));

    panel->detailsButton.onClick();
    EXPECT_EQ(panel->getHeight(), 412);
    EXPECT_TRUE(panel->detailsButton.getToggleState());
    EXPECT_EQ(panel->detailsButton.getButtonText(), juce::String::fromUTF8("Details \xe2\x96\xb4"));
    // No tick has run yet, so the lines come from the snapshot read at construction. The mode line
    // is the status text after its first double space, and the serial line loses its bracketed
    // channel list.
    EXPECT_EQ(panel->detailLines(),
              juce::StringArray({"Block 2.00 of 5.33 ms", "MC3  64  PDC", "2.50 parallel + 0.00 serial",
                                 "Serial channels: 2, 0.80 ms"}));

    // No double space: no mode line; no device: no block lines.
    figures.next.statusText = "XR 0";
    figures.next.budgetMs = 0.0f;
    panel->tick();
    EXPECT_EQ(panel->detailLines(), juce::StringArray({"Serial channels: 2, 0.80 ms"}))
        << panel->detailLines().joinIntoString(" | ");

    panel->detailsButton.onClick();
    EXPECT_EQ(panel->getHeight(), 352);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));

    int resets = 0;
    panel->resetCounters = [&resets] { ++resets; };
    panel->resetButton.onClick();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(panel->resetButton.getButtonText(), "Reset XR");
}

TEST(CpuPanel, EachBarIsFilledInTheColourOfItsLoad)
{
    Figures figures;
    figures.next.workers = 3;
    figures.next.load = 0.3f;
    figures.next.budgetMs = 5.33f;
    figures.next.blockMs = 1.6f;
    figures.next.parallelMs = 1.1f;
    figures.next.xrCount = 1;
    figures.next.worstBlock = 1.1f;
    figures.next.statusText = "XR 1  MC4  64";
    figures.next.serialText = "Serial channels: 1, 0.20 ms  (Master 1 0.20)";
    auto panel = figures.makePanel(true);
    figures.advance(1000, {700, 900, 0});
    panel->tick();
    const auto image = render(*panel);
    saveArtefact(image, "docks/cpu-panel-4-lanes-details");

    // Four lanes of 14 px with 9 px gaps, centred: the bars start at x0.
    const int x0 = (panel->getWidth() - panel->barsWidth()) / 2;
    const juce::Colour expected[] = {Theme::meterGreen, Theme::soloYellow, Theme::muteRed, Theme::separator};
    for (int lane = 0; lane < 4; ++lane)
    {
        // The pitch is 14 + 9 = 23 px, and 7 more reaches the middle of the bar.
        const int x = x0 + lane * 23 + 7;
        // The track is 228 px high and ends at y 281. A load of 0.3 fills 68 px, so the probe
        // halfway up the fill is at y 247. An empty lane is probed at y 200, inside its bare
        // track.
        const int height = juce::roundToInt(228.0f * panel->values[(size_t) lane]);
        EXPECT_TRUE(coloursNear(image.getPixelAt(x, height > 0 ? 281 - height / 2 : 200), expected[lane], 30))
            << lane;
        // Above each fill the empty track shows.
        EXPECT_TRUE(coloursNear(image.getPixelAt(x, 281 - height - 5), Theme::separator, 6)) << lane;
    }
    // The XR line turns red with a dropout.
    EXPECT_GT(countPixelsNear(image, {12, 28, panel->getWidth() - 24, 16}, Theme::muteRed, 40), 10);
    // The details write below the buttons.
    EXPECT_GT(countPixelsNear(image, {12, 348, panel->getWidth() - 24, 56}, Theme::textDim, 40), 30);

    Figures single;
    single.next.load = 0.62f;
    auto one = single.makePanel();
    EXPECT_EQ(one->barWidth, 26);
    // No tick is needed here, as the audio thread's load is taken straight from the first
    // snapshot. 0.62 * 228 gives the 141 px used below.
    const auto oneImage = render(*one);
    saveArtefact(oneImage, "docks/cpu-panel-1-lane");
    EXPECT_TRUE(coloursNear(oneImage.getPixelAt(112, 281 - 141 / 2), Theme::soloYellow, 30));

    for (const int workers : {16, 32})
    {
        Figures many;
        many.next.workers = workers;
        many.next.load = 0.5f;
        auto panelMany = many.makePanel();
        std::initializer_list<juce::int64> none{};
        many.advance(1000, none);
        // The busy times step from 30 to 870 ticks and drop back to 0 at worker 30, so the picture
        // shows loads from 0 to 87 percent.
        for (int i = 1; i <= workers; ++i)
            many.next.workerBusy[(size_t) i] += 30 * (i % 30);
        panelMany->tick();
        saveArtefact(render(*panelMany), "docks/cpu-panel-" + juce::String(workers + 1) + "-lanes");
        EXPECT_EQ(panelMany->values.size(), (size_t) workers + 1);
    }
}
