#include <gtest/gtest.h>

#include "effects/time-pitch-colour/MeterSuite.h"
#include "meters/MeterSuiteMenus.h"
#include "meters/ui/MeterSuiteCompact.h"
#include "app/Theme.h"
#include "support/ColourMatch.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/RepaintMarks.h"
#include "support/Signals.h"
#include "support/X11Support.h"

#include <algorithm>
#include <cmath>

namespace
{
struct Shown
{
    explicit Shown(juce::Component& c, int w, int h) : component(c)
    {
        // A fresh display lacks the window-manager atoms the framework sets: their errors are harmless.
        X11Support::tolerateXErrors();
        c.setBounds(40, 40, w, h);
        c.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        c.setVisible(true);
    }
    ~Shown() { component.removeFromDesktop(); }
    juce::Component& component;
};

juce::Image snapshot(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
}

/** Pixels where two pictures of one size differ by more than a level in a channel. The framework
    smooths a shape's edges a level fainter where a clip of many rectangles cuts it than where one
    rectangle does, so a view painted in parts may differ from one painted whole by that much. */
int pixelsApart(const juce::Image& a, const juce::Image& b)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            const int d =
                std::max({std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                          std::abs(p.getBlue() - q.getBlue()), std::abs(p.getAlpha() - q.getAlpha())});
            differing += d > 1 ? 1 : 0;
        }
    return differing;
}

/** A stereo 1 kHz tone through the suite in blocks, the compact view ticking after each. */
void play(MeterSuite& suite, MeterSuiteCompact& view, float amplitude, int blocks)
{
    suite.prepare(48000.0, 1600);
    const auto tone = Signals::sine(1000.0, 48000.0, 1600 * blocks, amplitude);
    for (int b = 0; b < blocks; ++b)
    {
        std::vector<float> l(tone.begin() + b * 1600, tone.begin() + (b + 1) * 1600), r = l;
        suite.run(l.data(), r.data(), nullptr, nullptr, 1600);
        view.timerCallback();
    }
}
} // namespace

TEST(MeterSuiteCompact, FollowsTheChosenSuiteWithoutFallBackElseTheFirstPinnedOne)
{
    MeterSuiteRegistry suites;
    auto first = std::make_unique<MeterSuite>(), pinned = std::make_unique<MeterSuite>();
    first->listIn(&suites);
    pinned->listIn(&suites);
    MeterSuiteCompact view(suites);
    EXPECT_EQ(view.pinnedSuite(), nullptr) << "nothing pinned";
    pinned->setParam(MeterSuite::pinToSidebar, 1.0f);
    EXPECT_EQ(view.pinnedSuite(), pinned.get());

    int changes = 0;
    view.onPresenceChanged = [&] { ++changes; };
    view.suite = first.get();
    view.timerCallback();
    EXPECT_EQ(changes, 1);
    first.reset();
    EXPECT_EQ(view.pinnedSuite(), nullptr) << "a deleted choice shows nothing, not the pinned suite";
    view.timerCallback();
    EXPECT_EQ(changes, 2) << "the suite that went is reported";
}

TEST(MeterSuiteCompact, FindsOnlyTheSuitesOfItsOwnSession)
{
    // Regression: every view found every suite of the process, so a second session's side bar showed
    // the first one's pinned suite.
    MeterSuiteRegistry mine, theirs;
    MeterSuite own, other;
    own.listIn(&mine);
    other.listIn(&theirs);
    other.setParam(MeterSuite::pinToSidebar, 1.0f);
    MeterSuiteCompact view(mine);
    EXPECT_EQ(view.pinnedSuite(), nullptr) << "the pinned suite is another session's";
    view.suite = &other;
    EXPECT_EQ(view.pinnedSuite(), nullptr) << "nor is a chosen suite of another session shown";
    own.setParam(MeterSuite::pinToSidebar, 1.0f);
    view.suite = nullptr;
    EXPECT_EQ(view.pinnedSuite(), &own);
}

TEST(MeterSuiteCompact, ShowsALiveToneOnItsLedBarsAndLoudnessNumbers)
{
    MeterSuiteRegistry suites;
    MeterSuite suite;
    suite.listIn(&suites);
    suite.setParam(MeterSuite::pinToSidebar, 1.0f);
    MeterSuiteCompact view(suites);
    Shown shown(view, 260, 300);
    play(suite, view, 0.5f, 30);
    EXPECT_NEAR(view.levels.max[0], 20.0f * std::log10(0.5f), 0.1f) << "the peak of the tone";
    EXPECT_NEAR(view.levels.level[1], 20.0f * std::log10(0.5f), 0.2f);
    EXPECT_EQ(view.scopeCount, 512);
    EXPECT_TRUE(view.getDescription().startsWith("Meter Suite: ")) << view.getDescription();
    const auto image = snapshot(view);
    EXPECT_FALSE(view.levelArea.isEmpty());
    EXPECT_FALSE(view.spectrumArea.isEmpty());
    EXPECT_GT(countPixelsNear(image, view.levelArea, Theme::meterGreen, 60), 20) << "lit LED bars";
}

TEST(MeterSuiteCompact, RightClicksOpenTheMenuOfTheAreaAndTheFoldButtonsHideParts)
{
    MeterSuiteRegistry suites;
    MeterSuite suite;
    suite.listIn(&suites);
    MeterSuiteCompact view(suites);
    view.suite = &suite;
    Shown shown(view, 200, 300);
    snapshot(view);
    using Menu = MeterSuiteCompact::Menu;
    EXPECT_EQ(view.menuAt(view.spectrumArea.getCentre()), Menu::spectrum);
    EXPECT_EQ(view.menuAt(view.levelArea.getCentre()), Menu::level);
    EXPECT_EQ(view.menuAt({100, 8}), Menu::parts) << "the loudness numbers open the parts menu";

    view.mouseDown(mouseEventOn(view, view.foldButtons[1].getCentre().toFloat()));
    EXPECT_EQ((int) suite.getParam(MeterSuite::hiddenParts), 2);
    suite.setParam(MeterSuite::hiddenParts, 15.0f);
    snapshot(view);
    // Loudness, Level meters and Spectrum fold to the top, the Stereo Field to the bottom.
    EXPECT_EQ(view.foldedHeaders[0].getY(), 0);
    EXPECT_EQ(view.foldedHeaders[1].getY(), 19);
    EXPECT_EQ(view.foldedHeaders[2].getY(), 38);
    EXPECT_EQ(view.foldedHeaders[3].getBottom(), 300);
    view.mouseDown(mouseEventOn(view, view.foldedHeaders[3].getCentre().toFloat()));
    EXPECT_EQ((int) suite.getParam(MeterSuite::hiddenParts), 7)
        << "a click on a folded header shows it again";
}

TEST(MeterSuiteCompact, LaysSpectrumAndFieldSideBySideWhenWideAndAloneUsesVerticalLedsFrom80Pixels)
{
    MeterSuiteRegistry suites;
    MeterSuite suite;
    suite.listIn(&suites);
    MeterSuiteCompact view(suites);
    view.suite = &suite;
    view.parts = 12;
    view.setSize(200, 100);
    snapshot(view);
    EXPECT_EQ(view.spectrumArea.getHeight(), 100) << "side by side: 100 < 0.55 x 200";
    view.setSize(200, 120);
    snapshot(view);
    EXPECT_EQ(view.spectrumArea.getWidth(), 200) << "stacked";

    view.parts = 2;
    view.verticalLed = true;
    view.levels.level[0] = view.levels.level[1] = -6.0f;
    auto litRows = [&](int h)
    {
        view.setSize(120, h);
        const auto image = snapshot(view);
        // Vertical bars light a column high up; the horizontal bars light only the top 20 px.
        return countPixelsNear(image, {0, 40, 120, std::max(0, h - 60)}, juce::Colour(0xff6dffa6), 40);
    };
    EXPECT_GT(litRows(80), 10);
    EXPECT_EQ(litRows(79), 0);
}

TEST(MeterSuiteMenus, WriteTheSuiteThroughTheEffectsWritePath)
{
    MeterSuite suite;
    MeterSuiteMenus::levelResult(&suite, 2, {});
    EXPECT_EQ(suite.getParam(MeterSuite::meter), 0.0f) << "a level result of 2 selects VU";
    bool called = false;
    MeterSuiteMenus::spectrumResult(&suite, 0, [&] { called = true; });
    EXPECT_FALSE(called) << "a dismissed spectrum menu calls nothing";
    MeterSuiteMenus::spectrumResult(&suite, 3, [&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_EQ(suite.getParam(MeterSuite::spectrumDisplay), 2.0f);
}

TEST(MeterSuiteCompact, AViewWithoutLevelMetersLeavesThePeaksToTheOneThatShowsThem)
{
    // Regression: the loudness panel's view took peak pair 1 first and the level panel showed nothing.
    MeterSuiteRegistry suites;
    MeterSuite suite;
    suite.listIn(&suites);
    MeterSuiteCompact loudness(suites), level(suites);
    loudness.suite = level.suite = &suite;
    loudness.parts = 1;
    level.parts = 2;
    Shown a(loudness, 200, 60), b(level, 200, 60);
    suite.prepare(48000.0, 1600);
    const auto tone = Signals::sine(1000.0, 48000.0, 1600, 0.5f);
    for (int i = 0; i < 5; ++i)
    {
        std::vector<float> l(tone), r(tone);
        suite.run(l.data(), r.data(), nullptr, nullptr, 1600);
        loudness.timerCallback();
        level.timerCallback();
    }
    EXPECT_NEAR(level.levels.level[0], 20.0f * std::log10(0.5f), 0.1f);
}

TEST(MeterSuiteCompact, ALoudnessPanelRepaintsOnlyWhenTheTextsItShowsChange)
{
    MeterSuiteRegistry suites;
    MeterSuite suite;
    suite.listIn(&suites);
    MeterSuiteCompact view(suites);
    view.suite = &suite;
    view.parts = 1;
    view.plainFrame = true;
    Shown shown(view, 600, 60);
    auto* marks = new RepaintMarks(view);
    view.setCachedComponentImage(marks);
    suite.shortTermLufs = -14.02f;
    suite.integratedLufs = -15.0f;
    suite.truePeakMaxDb = -0.5f;
    suite.correlation = 0.51f;
    view.timerCallback();
    EXPECT_FALSE(marks->marks.isEmpty()) << "the first tick paints";

    const struct
    {
        std::atomic<float>* value;
        float to;
        bool repaints;
    } cases[] = {
        {&suite.shortTermLufs, -14.04f, false},  {&suite.shortTermLufs, -14.2f, true},
        {&suite.integratedLufs, -15.01f, false}, {&suite.integratedLufs, -15.3f, true},
        {&suite.truePeakMaxDb, -0.52f, false},   {&suite.truePeakMaxDb, -0.05f, true},
        {&suite.correlation, 0.53f, false},      {&suite.correlation, -0.02f, true},
        {&suite.loudnessRange, 0.04f, false},    {&suite.psr, 3.0f, true},
    };
    for (const auto& c : cases)
    {
        marks->marks.clear();
        c.value->store(c.to);
        view.timerCallback();
        EXPECT_EQ(!marks->marks.isEmpty(), c.repaints) << c.to;
    }
    view.setCachedComponentImage(nullptr);
}

TEST(MeterSuiteCompact, KeepsThePicturesOfItsScreensAndDialsItself)
{
    MeterSuiteRegistry suites;
    MeterSuite suite;
    suite.listIn(&suites);
    suite.setParam(MeterSuite::meter, 0.0f);
    MeterSuiteCompact one(suites), other(suites);
    for (auto* view : {&one, &other})
    {
        view->suite = &suite;
        view->setSize(260, 300);
    }
    snapshot(one);
    // The VU dials, the spectrum's and the stereo field's screens.
    EXPECT_GE(one.pictures.layerCount(), 3);
    EXPECT_EQ(other.pictures.layerCount(), 0) << "nothing kept for a view that has not painted";
    snapshot(other);
    EXPECT_EQ(other.pictures.layerCount(), one.pictures.layerCount());
}

TEST(MeterSuiteCompact, AFieldOrLevelPanelRepaintsOnlyWhatMovesAndShowsWhatAWholePaintShows)
{
    // Painted whole once, then on every tick only where the view marked, as a window paints it: at the
    // end it must be the view painted whole. A stereo field marks its dots, old and new, its meters
    // and its correlation bar; a dial marks itself only when a needle moves.
    struct Case
    {
        const char* what;
        int parts;
        float meter;
        int w, h;
    };
    const Case cases[] = {{"stereo field", 8, 1.0f, 300, 200}, {"VU dials", 2, 0.0f, 360, 180}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MeterSuiteRegistry suites;
        MeterSuite suite;
        suite.listIn(&suites);
        suite.prepare(48000.0, 1600);
        suite.setParam(MeterSuite::meter, c.meter);
        MeterSuiteCompact view(suites);
        view.suite = &suite;
        view.parts = c.parts;
        view.plainFrame = true;
        Shown shown(view, c.w, c.h);
        auto* marks = new RepaintMarks(view);
        view.setCachedComponentImage(marks);
        juce::Image image(juce::Image::ARGB, c.w, c.h, true);
        auto paintMarked = [&]
        {
            auto marked = marks->marks;
            marks->marks.clear();
            if (marked.isEmpty())
                return 0.0;
            double area = 0.0;
            for (const auto& r : marked)
                area += (double) r.getWidth() * r.getHeight();
            // As the panel behind it would, the window starts each marked pixel afresh.
            for (const auto& r : marked)
                image.clear(r);
            juce::Graphics g(image);
            g.reduceClipRegion(marked);
            view.paintEntireComponent(g, true);
            return area / ((double) c.w * c.h);
        };
        view.timerCallback();
        paintMarked();
        // A tone whose right channel turns from in phase through silence to out of phase, so the
        // dots swing across the half circle and leave where they were; then a loud steady one, whose
        // needles rest against their end stop.
        const float rightGains[] = {1.0f, 0.7f, 0.2f, 0.0f, -0.4f, -1.0f, 0.5f};
        double phase = 0.0;
        for (const float gain : rightGains)
        {
            std::vector<float> l(1600), r(1600);
            for (size_t i = 0; i < l.size(); ++i, phase += 0.0573)
            {
                l[i] = 0.25f * (float) std::sin(phase);
                r[i] = gain * l[i] + 0.02f * (float) std::sin(3.1 * phase);
            }
            suite.run(l.data(), r.data(), nullptr, nullptr, 1600);
            view.timerCallback();
            paintMarked();
        }
        EXPECT_EQ(pixelsApart(image, snapshot(view)), 0) << "the marked paints left it as a whole paint";

        double largestShare = 0.0;
        for (int block = 0; block < 40; ++block)
        {
            std::vector<float> l(1600), r(1600);
            for (size_t i = 0; i < l.size(); ++i, phase += 0.0573)
                l[i] = r[i] = 0.9f * (float) std::sin(phase);
            suite.run(l.data(), r.data(), nullptr, nullptr, 1600);
            view.timerCallback();
            const double share = paintMarked();
            if (block >= 2)
                largestShare = std::max(largestShare, share);
        }
        if (c.parts == 8)
            EXPECT_LT(largestShare, 0.3) << "a tick repaints the moving parts, not the whole screen";
        if (c.parts == 2)
        {
            view.timerCallback();
            EXPECT_TRUE(marks->marks.isEmpty()) << "needles at their end stop do not move";
        }
        paintMarked();
        EXPECT_EQ(pixelsApart(image, snapshot(view)), 0);
        view.setCachedComponentImage(nullptr);
    }
}
