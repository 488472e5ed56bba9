#include "ModeReference.h"
#include "OffscreenPrograms.h"
#include "support/Artefacts.h"
#include "visualiser/ui/VisualiserModes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace
{
constexpr int frameWidth = 384, frameHeight = 240;

// Sparks and particles sit where hashes of large sine arguments put them, and the renderer's sine differs
// from the processor's in the last bits there. The sparks then move by under two pixels. The fountain's
// second seed hashes the first one times 91, so such a difference throws a few of its 48 particles
// elsewhere altogether: a few glows land apart from the reference's.
constexpr int fountainMode = 7, fireworksMode = 13;

/** A loud frame with a beat: every term of every formula takes part. */
VisualiserUniforms withInput(int mode)
{
    VisualiserUniforms u;
    u.width = frameWidth;
    u.height = frameHeight;
    u.T = 1.7f;
    u.bass = 0.7f;
    u.mid = 0.55f;
    u.hi = 0.4f;
    u.en = 0.8f;
    u.pulse = 0.6f;
    u.ph = 0.35f;
    u.tp = 2.3f;
    u.intensity = 1.0f;
    u.mode = mode;
    return u;
}

/** The same moment without input: EN and INT are 0. */
VisualiserUniforms withoutInput(int mode)
{
    auto u = withInput(mode);
    u.en = 0.0f;
    u.intensity = 0.0f;
    return u;
}

struct Comparison
{
    /** The reference picture, top row first. */
    juce::Image reference;
    /** Share of pixels with a channel more than 10/255 away from the reference. */
    double offShare = 0.0;
    /** The same share when each pixel may match the reference anywhere within two pixels of it. */
    double offShareNearby = 0.0;
    /** Mean absolute difference over all channels, 0..1. */
    double meanDifference = 0.0;
    /** Share of pixels that are not the clear colour: the mode drew something. */
    double drawnShare = 0.0;
};

Comparison compare(const std::vector<std::uint8_t>& rgba, const VisualiserUniforms& u)
{
    const int w = (int) u.width, h = (int) u.height;
    const auto clear = VisualiserUi::Programs::clearColour;
    juce::Image reference(juce::Image::RGB, w, h, false);
    std::vector<std::array<float, 3>> expected((size_t) (w * h));
    int off = 0, offNearby = 0, drawn = 0;
    double sum = 0.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto* p = rgba.data() + (size_t) ((y * w + x) * 4);
            const auto ref = ModeReference::pixel(u, (float) x + 0.5f, (float) y + 0.5f);
            expected[(size_t) (y * w + x)] = ref;
            reference.setPixelAt(x, h - 1 - y,
                                 juce::Colour::fromFloatRGBA(std::min(ref[0], 1.0f), std::min(ref[1], 1.0f),
                                                             std::min(ref[2], 1.0f), 1.0f));
            float worst = 0.0f;
            for (int c = 0; c < 3; ++c)
            {
                const float d = std::abs(p[c] / 255.0f - std::min(ref[(size_t) c], 1.0f));
                worst = std::max(worst, d);
                sum += d;
            }
            if (worst > 10.0f / 255.0f)
                ++off;
            if (p[0] != clear.getRed() || p[1] != clear.getGreen() || p[2] != clear.getBlue())
                ++drawn;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto* p = rgba.data() + (size_t) ((y * w + x) * 4);
            bool matched = false;
            for (int dy = -2; dy <= 2 && !matched; ++dy)
                for (int dx = -2; dx <= 2 && !matched; ++dx)
                {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    const auto& ref = expected[(size_t) (ny * w + nx)];
                    float worst = 0.0f;
                    for (int c = 0; c < 3; ++c)
                        worst = std::max(worst, std::abs(p[c] / 255.0f - std::min(ref[(size_t) c], 1.0f)));
                    matched = worst <= 10.0f / 255.0f;
                }
            if (!matched)
                ++offNearby;
        }
    return {reference, off / (double) (w * h), offNearby / (double) (w * h), sum / (3.0 * w * h),
            drawn / (double) (w * h)};
}

juce::Image imageOf(const std::vector<std::uint8_t>& rgba, int w, int h)
{
    juce::Image image(juce::Image::RGB, w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto* p = rgba.data() + (size_t) (((h - 1 - y) * w + x) * 4);
            image.setPixelAt(x, y, juce::Colour(p[0], p[1], p[2]));
        }
    return image;
}
} // namespace

/** One OpenGL context with the two programs for a suite's tests, gone before the framework shuts down. */
class ProgramsOnDisplay : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { shared = std::make_unique<OffscreenPrograms>(); }
    static void TearDownTestSuite() { shared.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(shared->waitUntilReady()) << "no OpenGL context on the display";
        ASSERT_TRUE(shared->hasProgramA());
        ASSERT_TRUE(shared->hasProgramB());
    }

    static OffscreenPrograms& programs() { return *shared; }

private:
    static inline std::unique_ptr<OffscreenPrograms> shared;
};

class VisualiserProgramsMode : public ProgramsOnDisplay, public ::testing::WithParamInterface<int>
{
};

class VisualiserPrograms : public ProgramsOnDisplay
{
};

TEST_P(VisualiserProgramsMode, DrawsItsFormulaThroughOpenGLWithAndWithoutInput)
{
    const int mode = GetParam();
    for (bool input : {true, false})
    {
        const auto u = input ? withInput(mode) : withoutInput(mode);
        const auto frame = programs().draw(u);
        const auto result = compare(frame, u);
        const auto name = VisualiserUi::modeName(mode);
        if (input)
        {
            const auto file = "visualiser/mode-" + juce::String(mode).paddedLeft('0', 2) + "-" +
                              name.removeCharacters(" ").toLowerCase();
            ASSERT_TRUE(saveArtefact(imageOf(frame, frameWidth, frameHeight), file).existsAsFile());
            ASSERT_TRUE(saveArtefact(result.reference, file + "-reference").existsAsFile());
        }
        EXPECT_GT(result.drawnShare, 0.5) << name << (input ? "" : " without input");
        const auto what = name + (input ? "" : " without input") + " on " + programs().rendererName();
        if (mode == fountainMode)
            EXPECT_LT(result.offShareNearby, 0.08) << what;
        else if (mode == fireworksMode)
            EXPECT_LT(result.offShareNearby, 0.02) << what;
        else
            EXPECT_LT(result.offShare, 0.02) << what;
        EXPECT_LT(result.meanDifference, 0.01) << name << (input ? "" : " without input");
    }
}

INSTANTIATE_TEST_SUITE_P(AllSixteen, VisualiserProgramsMode, ::testing::Range(0, VisualiserUi::numModes),
                         [](const auto& info)
                         { return VisualiserUi::modeName(info.param).removeCharacters(" ").toStdString(); });

TEST_F(VisualiserPrograms, ModeNumbersOutsideTheTableDrawTheTunnelOrTheMandala)
{
    // Program B's fallback is the Mandala.
    EXPECT_EQ(programs().draw(withInput(99)), programs().draw(withInput(15)));
    EXPECT_NE(programs().draw(withInput(14)), programs().draw(withInput(15)));
}

TEST_F(VisualiserPrograms, WithoutInputTheSpectrumRingBarsShrinkToTheirShortestLength)
{
    // Along the ray through the middle of the bar of the lowest frequencies, from r 0.3 outwards: the
    // loud bar reaches past it, the bar without input ends at r0 + 0.02 = 0.26.
    auto litOutTo = [](const std::vector<std::uint8_t>& rgba)
    {
        const double angle = (48.5 / 96.0 - 0.5) * juce::MathConstants<double>::twoPi;
        double last = 0.0;
        for (double r = 0.3; r < 0.49; r += 0.5 / frameHeight)
        {
            const int x = (int) (frameWidth / 2 + r * frameHeight * std::cos(angle));
            const int y = (int) (frameHeight / 2 + r * frameHeight * std::sin(angle));
            const auto* p = rgba.data() + (size_t) ((y * frameWidth + x) * 4);
            if (p[0] + p[1] + p[2] > 90)
                last = r;
        }
        return last;
    };
    EXPECT_GT(litOutTo(programs().draw(withInput(8))), 0.35);
    EXPECT_EQ(litOutTo(programs().draw(withoutInput(8))), 0.0);
}

TEST_F(VisualiserPrograms, AFrameZeroPixelsHighDrawsOnlyTheClearColour)
{
    auto u = withInput(4);
    u.height = 0.0f;
    const auto frame = programs().draw(u, frameWidth, frameHeight);
    const auto clear = VisualiserUi::Programs::clearColour;
    int others = 0;
    for (size_t i = 0; i < frame.size(); i += 4)
        if (frame[i] != clear.getRed() || frame[i + 1] != clear.getGreen() || frame[i + 2] != clear.getBlue())
            ++others;
    EXPECT_EQ(others, 0);
}
