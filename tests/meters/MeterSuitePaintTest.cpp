#include <gtest/gtest.h>

#include "app/Theme.h"
#include "meters/MeterSuitePaint.h"
#include "meters/MeterSuitePictures.h"
#include "support/ColourMatch.h"

#include <cmath>
#include <functional>

namespace
{
/** Paints into a fresh dark picture of the size and returns it. */
juce::Image painted(int w, int h, const std::function<void(juce::Graphics&, juce::Rectangle<float>)>& draw)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::black);
    draw(g, juce::Rectangle<float>(0.0f, 0.0f, (float) w, (float) h));
    return image;
}
} // namespace

TEST(MeterSuitePaint, ReadoutsShowInfinityBelowMinus99AndColourTheirWarnings)
{
    EXPECT_EQ(MeterSuitePaint::dbText(-99.0f), "-inf");
    EXPECT_EQ(MeterSuitePaint::dbText(-98.9f), "-98.9");
    EXPECT_EQ(MeterSuitePaint::dbText(0.04f), "0.0");

    // A true peak of -0.09 dB is red, -0.1 dB is not; a negative correlation is red, 0 is green.
    auto numbers = [](float truePeak, float correlation)
    {
        return painted(360, 60,
                       [&](juce::Graphics& g, juce::Rectangle<float> r) {
                           MeterSuitePaint::loudnessNumbers(g, r, -14.0f, -16.0f, truePeak, correlation,
                                                            false, -1.0f, 0.0f);
                       });
    };
    const juce::Rectangle<int> truePeakColumn{180, 0, 90, 38}, corrColumn{270, 0, 90, 38};
    EXPECT_GT(countPixelsNear(numbers(-0.09f, 0.0f), truePeakColumn, Theme::meterRed, 30), 20);
    EXPECT_EQ(countPixelsNear(numbers(-0.1f, 0.0f), truePeakColumn, Theme::meterRed, 30), 0);
    EXPECT_GT(countPixelsNear(numbers(-0.1f, 0.0f), corrColumn, Theme::meterGreen, 30), 20);
    EXPECT_GT(countPixelsNear(numbers(-0.1f, -0.5f), corrColumn, Theme::meterRed, 30), 20);
}

// Guards against a layout of the loudness numbers that puts its readings in another order: the red true
// peak stands in its own column, and no other column is red, in each of the four layouts.
TEST(MeterSuitePaint, EachLoudnessLayoutShowsTheTruePeakInItsColumn)
{
    const struct
    {
        const char* layout;
        bool compact;
        float lra;
        int height, columns, truePeakColumn;
    } cases[] = {{"compact", true, 5.0f, 40, 3, 1},
                 {"four", false, -1.0f, 40, 4, 2},
                 {"six in one row", false, 5.0f, 36, 6, 3},
                 {"six in two rows", false, 5.0f, 80, 3, 2}};
    constexpr int width = 480;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.layout);
        const auto image = painted(
            width, c.height,
            [&](juce::Graphics& g, juce::Rectangle<float> r)
            { MeterSuitePaint::loudnessNumbers(g, r, -14.0f, -16.0f, 0.5f, 0.3f, c.compact, c.lra, 6.0f); });
        // Where the values stand: the upper half of one row; the upper two thirds hold the first of two.
        const int valuesHeight = c.height >= 80 ? c.height * 2 / 3 : c.height / 2;
        const int columnWidth = width / c.columns;
        for (int column = 0; column < c.columns; ++column)
        {
            const int red = countPixelsNear(image, {column * columnWidth, 0, columnWidth, valuesHeight},
                                            Theme::meterRed, 30);
            if (column == c.truePeakColumn)
                EXPECT_GT(red, 20) << column;
            else
                EXPECT_EQ(red, 0) << column;
        }
    }
}

TEST(MeterSuitePaint, TheVuNeedleStopsAtMinus20AndReadsZeroAt71Percent)
{
    EXPECT_FLOAT_EQ(MeterSuitePaint::vuAngle(0.0f), -0.8f + 1.6f * 0.71f);
    EXPECT_FLOAT_EQ(MeterSuitePaint::vuAngle(3.0f), 0.8f);
    EXPECT_FLOAT_EQ(MeterSuitePaint::vuAngle(20.0f), 0.8f);
    EXPECT_LT(MeterSuitePaint::vuAngle(-20.0f), MeterSuitePaint::vuAngle(-10.0f));

    // The needle below -20 dB rests on the -20 mark: the pictures of -20 and -40 dB are the same.
    auto meter = [](float db)
    {
        return painted(200, 120,
                       [&](juce::Graphics& g, juce::Rectangle<float> r)
                       { MeterSuitePaint::vuMeter(g, r, db, "L", false); });
    };
    const auto at20 = meter(-20.0f), at40 = meter(-40.0f), at0 = meter(0.0f);
    int differing20 = 0, differing0 = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
        {
            differing20 += at20.getPixelAt(x, y) != at40.getPixelAt(x, y) ? 1 : 0;
            differing0 += at20.getPixelAt(x, y) != at0.getPixelAt(x, y) ? 1 : 0;
        }
    EXPECT_EQ(differing20, 0);
    EXPECT_GT(differing0, 50) << "the needle moves for levels above -20 dB";
}

TEST(MeterSuitePaint, SilentPairsPutTheGoniometerDotsOnTheCentreOfTheBase)
{
    // Silence: every dot at (cx, cy); a mono signal: dots straight up the mid axis.
    const std::vector<float> zeros(256, 0.0f);
    std::vector<float> mono(256);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * std::sin(0.07f * (float) i);
    auto field = [](const std::vector<float>& l, const std::vector<float>& r)
    {
        return painted(
            300, 240,
            [&](juce::Graphics& g, juce::Rectangle<float> a)
            { MeterSuitePaint::stereoField(g, a, l.data(), r.data(), (int) l.size(), 1.0f, false); });
    };
    const auto silent = field(zeros, zeros);
    const auto centred = field(mono, mono);
    const juce::Colour dot(0xff6dffa6);
    // The scope's centre column against a column well to the side.
    const int cx = 150;
    const juce::Rectangle<int> axis{cx - 3, 40, 6, 140}, side{cx + 60, 40, 6, 140};
    EXPECT_GT(countPixelsNear(centred, axis, dot, 60), countPixelsNear(silent, axis, dot, 60) + 20);
    EXPECT_EQ(countPixelsNear(centred, side, dot, 60), countPixelsNear(silent, side, dot, 60))
        << "a mono signal has no side";
}

TEST(MeterSuitePaint, AGoniometerDotIsFilledAtItsOwnAlphaWhateverWasDrawnBeforeIt)
{
    // One pair well off the axes: within the scope (the mid and side meters beside it rise too) the
    // pixel that changes most against no pairs at all is a corner of the dot, which lies on a pixel
    // corner, so about 0.64 of that pixel is covered; over it lie the halo at alpha 0x1a and the dot at
    // 0.65. Alike whether the dots are stamped onto the picture or set into a view's kept screen.
    const float left = 0.5f, right = 0.2f;
    for (const bool viewPictures : {false, true})
    {
        SCOPED_TRACE(viewPictures ? "with a view's pictures" : "painted afresh");
        MeterSuitePictures pictures;
        auto field = [&](int n)
        {
            return painted(300, 240,
                           [&](juce::Graphics& g, juce::Rectangle<float> a) {
                               MeterSuitePaint::stereoField(g, a, &left, &right, n, 1.0f, false,
                                                            viewPictures ? &pictures : nullptr);
                           });
        };
        const auto without = field(0), with = field(1);
        int bestX = 0, bestY = 0, bestRise = -1;
        for (int y = 10; y < 200; ++y)
            for (int x = 30; x < 270; ++x)
            {
                const int rise = with.getPixelAt(x, y).getGreen() - without.getPixelAt(x, y).getGreen();
                if (rise > bestRise)
                {
                    bestRise = rise;
                    bestX = x;
                    bestY = y;
                }
            }
        const auto under = without.getPixelAt(bestX, bestY);
        const float reached = (float) bestRise / (float) (0xff - under.getGreen());
        const float halo = 0x1a / 255.0f, dot = 0.65f * 0.636f;
        EXPECT_NEAR(reached, 1.0f - (1.0f - halo) * (1.0f - dot), 0.06f)
            << "at (" << bestX << ", " << bestY << ") over " << under.toDisplayString(true).toStdString();
    }
}

TEST(MeterSuitePaint, TheLedBarFillsToTheMixerScaleAndMarksThePeak)
{
    const auto bar = painted(300, 12,
                             [](juce::Graphics& g, juce::Rectangle<float> r)
                             { MeterSuitePaint::ledBar(g, r, -6.0f, -3.0f); });
    const float inner = 297.0f;
    const int fillEnd = (int) (1.5f + MeterSuitePaint::levelFraction(-6.0f) * inner);
    EXPECT_FALSE(coloursNear(bar.getPixelAt(fillEnd - 3, 6), juce::Colours::black, 20))
        << "lit up to the level";
    const int peak = (int) (1.5f + MeterSuitePaint::levelFraction(-3.0f) * inner);
    EXPECT_TRUE(coloursNear(bar.getPixelAt(peak, 6), juce::Colours::white, 10)) << "the white hold line";
    EXPECT_LT(MeterSuitePaint::levelFraction(-6.0f), MeterSuitePaint::levelFraction(-3.0f));
}

namespace
{
/** Pixels where two pictures of one size differ. */
int differingPixels(const juce::Image& a, const juce::Image& b)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return differing;
}

/** A backdrop of stripes, so that a corner blended over it and a corner copied onto it differ. */
juce::Image striped(int w, int h)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    juce::Graphics g(image);
    for (int x = 0; x < w; x += 2)
    {
        g.setColour(juce::Colour::fromHSV((float) x / (float) w, 0.8f, 0.9f, 1.0f));
        g.fillRect(x, 0, 2, h);
    }
    return image;
}

/** A repaint clip of many small pieces, as a busy window's is. */
juce::RectangleList<int> scatteredClip(int w, int h)
{
    juce::RectangleList<int> clip;
    for (int y = 0; y < h; y += 9)
        for (int x = (y / 9) % 2 * 7; x < w; x += 14)
            clip.addWithoutMerging({x, y, 7, 9});
    return clip;
}
} // namespace

TEST(MeterSuitePaint, KeptScreenPicturesLookAsTheScreenPaintedOverItsBackground)
{
    // The kept picture of a screen, drawn on a backdrop, against the screen painted into a clear
    // picture and that blended whole onto the same backdrop: the corners and the outline stay blended.
    const juce::Rectangle<int> areas[] = {{3, 4, 120, 80}, {0, 0, 40, 17}, {5, 2, 7, 6}, {1, 1, 300, 200}};
    for (const auto& area : areas)
    {
        for (const bool scattered : {false, true})
        {
            SCOPED_TRACE(area.toString() + (scattered ? " scattered clip" : ""));
            const int w = area.getRight() + 4, h = area.getBottom() + 4;
            auto kept = striped(w, h), blended = striped(w, h);
            MeterSuitePictures pictures;
            {
                juce::Graphics g(kept);
                if (scattered)
                    g.reduceClipRegion(scatteredClip(w, h));
                MeterSuitePaint::panel(g, area.toFloat(), &pictures);
            }
            EXPECT_EQ(pictures.layerCount(), 1) << "drawn from the picture it kept";
            {
                juce::Image screen(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
                {
                    juce::Graphics sg(screen);
                    MeterSuitePaint::panelDirect(sg, screen.getBounds().toFloat());
                }
                // Through the scattered clip one of its rectangles at a time: the framework's blit
                // through the whole of it is what the kept pictures keep away from.
                juce::Graphics g(blended);
                const auto clip = scattered ? scatteredClip(w, h) : juce::RectangleList<int>({0, 0, w, h});
                for (const auto& r : clip)
                {
                    const juce::Graphics::ScopedSaveState alone(g);
                    g.reduceClipRegion(r);
                    g.drawImageAt(screen, area.getX(), area.getY());
                }
            }
            EXPECT_EQ(differingPixels(kept, blended), 0);
        }
    }
}

TEST(MeterSuitePaint, AViewsKeptPicturesDrawItsMetersAsTheirScreensAndFacesBlendedOverTheBackground)
{
    // A VU meter and a stereo field drawn with a view's pictures, against the same painters given
    // layers that were each painted into a clear picture and blended onto the same backdrop: what the
    // view keeps is its own, so a second view's pictures change nothing.
    std::vector<float> l(512), r(512);
    juce::Random random(115);
    for (size_t i = 0; i < l.size(); ++i)
    {
        l[i] = 0.8f * (2.0f * random.nextFloat() - 1.0f);
        r[i] = 0.5f * l[i] + 0.4f * (2.0f * random.nextFloat() - 1.0f);
    }
    const juce::Rectangle<int> area{3, 4, 170, 120};
    const int w = area.getRight() + 4, h = area.getBottom() + 4;
    auto draw = [&](MeterSuitePictures& pictures)
    {
        auto image = striped(w, h);
        juce::Graphics g(image);
        MeterSuitePaint::vuMeter(g, area.toFloat(), -4.0f, "R", true, &pictures);
        MeterSuitePaint::stereoField(g, area.toFloat(), l.data(), r.data(), (int) l.size(), 0.3f, true,
                                     &pictures);
        return image;
    };
    MeterSuitePictures one, other;
    const auto first = draw(one);
    EXPECT_EQ(one.layerCount(), 2) << "the VU face and the field's screen";
    EXPECT_EQ(other.layerCount(), 0) << "nothing kept by a view that has not drawn";
    EXPECT_EQ(differingPixels(first, draw(one)), 0) << "drawn again from the kept pictures";
    EXPECT_EQ(differingPixels(first, draw(other)), 0) << "another view's own pictures";
    EXPECT_EQ(other.layerCount(), 2);
}

TEST(MeterSuitePaint, AFieldDrawnWithAViewsPicturesIsTheFieldPaintedAfresh)
{
    // A view's kept screen takes its guides and dots into a copy of its opaque middle, the dots set
    // into the copy's pixels as the framework blends a picture; the field painted afresh stamps every
    // dot onto the window. The two differ by no more than a level where the guides' edges are placed
    // from other sums of the same coordinates. Some pairs put dots at the top of the half circle, where
    // a field as low as these reaches its screen's rim, so the dots cross the middle's edge.
    std::vector<float> l(512), r(512);
    juce::Random random(27);
    for (size_t i = 0; i < l.size(); ++i)
    {
        l[i] = 0.5f * (2.0f * random.nextFloat() - 1.0f);
        r[i] = (i % 5 == 0 ? -0.9f : 0.6f) * l[i] + 0.2f * (2.0f * random.nextFloat() - 1.0f);
    }
    // The loudest pairs, full mid, reach the top of the half circle.
    for (size_t i = 0; i < l.size(); i += 16)
        l[i] = r[i] = 0.9f;
    struct Case
    {
        juce::Rectangle<int> area;
        juce::Point<int> origin;
        bool compact, scattered;
    };
    const Case cases[] = {{{3, 4, 170, 120}, {0, 0}, true, false},
                          {{0, 0, 300, 90}, {11, 7}, true, true},
                          {{5, 2, 260, 240}, {3, 1}, false, false},
                          {{2, 6, 420, 150}, {0, 0}, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.area.toString() + (c.compact ? " compact" : "") + (c.scattered ? " scattered" : ""));
        const int w = c.area.getRight() + c.origin.x + 4, h = c.area.getBottom() + c.origin.y + 4;
        auto draw = [&](MeterSuitePictures* kept, int n)
        {
            juce::Image image(juce::Image::ARGB, w, h, true);
            juce::Graphics g(image);
            g.fillAll(juce::Colours::black);
            if (c.scattered)
                g.reduceClipRegion(scatteredClip(w, h));
            g.setOrigin(c.origin);
            MeterSuitePaint::stereoField(g, c.area.toFloat(), l.data(), r.data(), n, 0.4f, c.compact, kept);
            return image;
        };
        MeterSuitePictures pictures;
        const auto kept = draw(&pictures, (int) l.size()), afresh = draw(nullptr, (int) l.size());
        int differing = 0, most = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto a = kept.getPixelAt(x, y), b = afresh.getPixelAt(x, y);
                const int d =
                    std::max({std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                              std::abs(a.getBlue() - b.getBlue())});
                differing += d > 0 ? 1 : 0;
                most = std::max(most, d);
            }
        EXPECT_LE(most, 1) << differing << " pixels differ";
        EXPECT_GT(differingPixels(kept, draw(&pictures, 0)), 500) << "the dots are drawn";
    }
}
