/*
 * Runs real dynamics effects on synthetic signals and checks that their displays agree with what
 * the effects measured. A typical test prepares an effect, sets its parameters, feeds it audio and
 * then renders a display, which reads the effect's live levels, history and parameters as it
 * paints, so the audio has to come before the picture. Results are checked through the displays'
 * own calculations, with numbers worked out by hand, and through single pixels whose positions are
 * derived from the content area. A table-made effect replaces a real one where parameters or a
 * type id are enough.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "effects/displays/HistoryVisual.h"
#include "effects/displays/TransferVisual.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/editors/GenericEffectEditor.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/EffectBlocks.h"
#include "support/Signals.h"
#include "support/TableEffect.h"
#include "support/X11Support.h"

#include <cmath>
#include <limits>

namespace
{
// Shared by prepare(), the generated signals and the conversion from seconds to samples; with
// differing rates a second of signal would not be a second to the effect.
constexpr double rate = 48000.0;

std::unique_ptr<InsertEffect> preparedEffect(int typeId)
{
    auto fx = createEffect(typeId);
    fx->prepare(rate, 128);
    return fx;
}

// Takes the first parameter of that name. A missing name fails the test without stopping it, and
// the caller goes on with parameter 0, so later failures may just follow from this one.
int paramIndex(const InsertEffect& fx, const char* name)
{
    for (int i = 0; i < fx.numParams(); ++i)
        if (juce::String(fx.paramInfo(i).name) == name)
            return i;
    ADD_FAILURE() << "no parameter " << name;
    return 0;
}

void set(InsertEffect& fx, const char* name, float value)
{
    fx.setParam(paramIndex(fx, name), value);
}

/** A sine of the given peak level in dBFS through the effect for the given time. */
EffectBlocks::Output feed(InsertEffect& fx, double levelDb, double seconds, double hz = 1000.0)
{
    // From -200 dB down the samples are exact zeros instead of a tiny sine, so callers pass -200
    // to mean true silence.
    const float amplitude = levelDb <= -200.0 ? 0.0f : EffectBlocks::fromDb(levelDb);
    // The effect keeps its state between calls, so two feeds in a row lie one after the other in
    // its history.
    return EffectBlocks::runMono(fx, Signals::sine(hz, rate, (int) (seconds * rate), amplitude));
}

// The snapshot paints the component without a window. At scale 1 a pixel of the image has the same
// coordinates as in the component, which the pixel positions worked out from getContentArea() rely
// on.
juce::Image render(Visual& v, int width, int height)
{
    v.setSize(width, height);
    return v.createComponentSnapshot(v.getLocalBounds(), true, 1.0f);
}

bool isAccent(juce::Colour c)
{
    // The dynamics accent is an orange: red well above blue. The input envelope is a blue grey.
    return c.getRed() - c.getBlue() > 70 && c.getRed() > 120;
}

/** The topmost row of the column whose pixel passes the test, within the rows; -1 for none. */
template <typename Test> int topmostRow(const juce::Image& image, int x, juce::Range<int> rows, Test test)
{
    // The end row is excluded, and rows count downwards, so a smaller result means a taller trace.
    for (int y = rows.getStart(); y < rows.getEnd(); ++y)
        if (test(image.getPixelAt(x, y)))
            return y;
    return -1;
}

// Adds up the distances of the three channels from the panel's colour. A pixel 20 off in each
// channel sums to 60 and still counts as panel; 21 off in each does not.
bool differsFromPanel(juce::Colour c)
{
    const juce::Colour panel(0xff1d1d21);
    return std::abs(c.getRed() - panel.getRed()) + std::abs(c.getGreen() - panel.getGreen()) +
               std::abs(c.getBlue() - panel.getBlue()) >
           60;
}
} // namespace

TEST(EffectVisualFactory, TheDynamicsTypesGetTheirDisplaysAndOtherTypesNone)
{
    struct Case
    {
        int typeId;
        const char* title;
        bool history, limiter;
    };
    // The second flag matters just for the two history displays: the same class serves gate and
    // limiter, and limiterMode tells them apart.
    for (const Case c : {Case{EffectTypeId::gate, "Detector", true, false},
                         Case{EffectTypeId::limiter, "Waveform", true, true},
                         Case{EffectTypeId::compressor, "Transfer", false, false},
                         Case{EffectTypeId::compander, "Transfer", false, false},
                         Case{EffectTypeId::expander, "Transfer", false, false}})
    {
        SCOPED_TRACE(c.typeId);
        auto fx = createEffect(c.typeId);
        auto visual = createEffectVisual(*fx);
        ASSERT_NE(visual, nullptr);
        EXPECT_EQ(visual->getTitle(), c.title);
        EXPECT_FALSE(visual->isAccessible()) << "a picture, hidden from screen readers";
        EXPECT_TRUE(visual->isAnimated());
        EXPECT_TRUE(visual->isTimerRunning());
        if (c.history)
        {
            auto* h = dynamic_cast<HistoryVisual*>(visual.get());
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(h->limiterMode, c.limiter);
        }
        else
        {
            auto* t = dynamic_cast<TransferVisual*>(visual.get());
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->typeId, c.typeId);
        }
    }
    // These ids must get no display, although the effect has a Threshold: the type id decides, not
    // the parameter names. An id that is given a display has to leave this list.
    for (const int typeId : {0, 1, 3, 8, 12, 13, 14, 33, 61, 500})
    {
        TableEffect fx(typeId, "Other", {{.name = "Threshold"}});
        EXPECT_EQ(createEffectVisual(fx), nullptr) << typeId;
    }
}

TEST(EffectVisualFactory, TheGenericEditorOfAGateOwnsAndPlacesItsDisplay)
{
    auto fx = createEffect(EffectTypeId::gate);
    GenericEffectEditor editor(*fx);
    // The editor works out the height it needs for a width of 900, so its layout has the room it
    // asked for when the display's minimum size is checked below.
    editor.setSize(900, editor.heightForWidth(900));
    auto* display = editor.getDisplay();
    // The cast gives null for a missing display as well as for one of another class, so this one
    // check covers both before the pointer is used.
    ASSERT_NE(dynamic_cast<HistoryVisual*>(display), nullptr);
    EXPECT_EQ(display->getParentComponent(), &editor);
    EXPECT_TRUE(display->isVisible());
    EXPECT_GE(display->getWidth(), 230);
    EXPECT_GE(display->getHeight(), 150);
}

TEST(Visual, ParamsAreReadByNameWithFallbacksAndChoicesByTheirLabels)
{
    TableEffect fx(EffectTypeId::compressor, "Compressor",
                   {{.name = "Ratio", .min = 0, .max = 20, .defaultValue = 4},
                    {.name = "Mode", .max = 2, .step = 1, .choices = "Soft|Hard|Brick"}});
    fx.loadDefaults();
    TransferVisual v(fx, EffectTypeId::compressor);
    fx.setParam(0, 2.0f);
    // Threshold, Knee and Makeup are missing: -18, 6 and 0 stand in.
    EXPECT_FLOAT_EQ(v.outputDb(0.0f), -18.0f + 18.0f / 2.0f);
    // At -3 dB the signal is 15 dB over the threshold. Taken as it is, a ratio of 0.5 would double
    // that to 30 and give +12 dB; held at 1 it leaves the level alone.
    fx.setParam(0, 0.5f);
    EXPECT_FLOAT_EQ(v.outputDb(-3.0f), -3.0f) << "a ratio below 1 draws as 1";
}

TEST(Visual, TheTickNotesEachParameterChangeAndANaNOnEveryTick)
{
    // A minimal display that opens up the parameter cache to the test. It is not animated, so
    // parameter changes are what the tick has to notice.
    struct Still : Visual
    {
        using Visual::paramCache;
        using Visual::Visual;
        void paintContent(juce::Graphics&, juce::Rectangle<float>) override {}
        bool isAnimated() const override { return false; }
    };
    TableEffect fx(EffectTypeId::gate, "Gate", {{.name = "Threshold", .min = -80, .max = 0}});
    // The test puts the component on the desktop further down, which needs a running display
    // server.
    ASSERT_TRUE(X11Support::hasDisplay());
    Still v(fx, "Still");
    v.setBounds(0, 0, 200, 100);
    v.timerCallback();
    EXPECT_TRUE(v.paramCache.empty()) << "a hidden display does nothing";
    v.setVisible(true);
    // Being visible is not enough to be showing: without a parent, the component also needs a
    // window of its own.
    v.addToDesktop(0);
    v.timerCallback();
    ASSERT_EQ(v.paramCache.size(), 1u);
    fx.params[0].store(-20.0f);
    v.timerCallback();
    EXPECT_EQ(v.paramCache[0], -20.0f);
    // Stored straight into the parameter, past setParam(), so that the NaN reaches the display as
    // it is.
    fx.params[0].store(std::numeric_limits<float>::quiet_NaN());
    v.timerCallback();
    // NaN is unequal even to itself, so a comparison of cache and parameter finds a difference at
    // each tick, and EXPECT_EQ could not be used here.
    EXPECT_TRUE(std::isnan(v.paramCache[0])) << "copied, so it differs again at the next tick";
    v.removeFromDesktop();
}

TEST(Visual, ADisplayTooSmallForContentDrawsItsFrameAndNothingElse)
{
    // Regression: tiny displays must never divide by a zero width or draw NaN coordinates.
    auto gate = preparedEffect(EffectTypeId::gate);
    auto comp = preparedEffect(EffectTypeId::compressor);
    // Both effects get a signal first, so the displays have a history and an operating point to
    // draw when the size is tiny.
    feed(*gate, -6.0, 0.2);
    feed(*comp, -6.0, 0.2);
    HistoryVisual history(*gate, false);
    TransferVisual transfer(*comp, EffectTypeId::compressor);
    for (auto size :
         {juce::Point<int>(8, 8), juce::Point<int>(19, 33), juce::Point<int>(0, 0), juce::Point<int>(60, 35)})
    {
        SCOPED_TRACE(size.toString());
        for (Visual* v : {(Visual*) &history, (Visual*) &transfer})
        {
            if (size.x > 0)
                render(*v, size.x, size.y);
            else
            {
                // A snapshot of an empty area returns without painting, so paint() is called
                // directly on a small scratch image to reach the code for zero sizes.
                v->setSize(0, 0);
                juce::Image image(juce::Image::ARGB, 4, 4, true);
                juce::Graphics g(image);
                v->paint(g);
            }
            EXPECT_EQ(v->getContentArea(), Visual::contentAreaFor(size.x, size.y));
        }
    }
    // Either side alone can be too small: 19 is too narrow at a height of 40, and 33 is too low at
    // a width of 40.
    EXPECT_TRUE(Visual::contentAreaFor(19, 40).isEmpty());
    EXPECT_TRUE(Visual::contentAreaFor(40, 33).isEmpty());
}

TEST(HistoryVisual, PointCountsAndAmplitudesFollowTheAreaAndTheLevel)
{
    // One point for two pixels, held between 40 and 1024: a width of 60 would give 30 and is
    // raised to 40, 5000 would give 2500 and is cut to 1024. NaN counts as the smallest width.
    EXPECT_EQ(HistoryVisual::pointCount(60.0f), 40);
    EXPECT_EQ(HistoryVisual::pointCount(400.0f), 200);
    EXPECT_EQ(HistoryVisual::pointCount(2048.0f), 1024);
    EXPECT_EQ(HistoryVisual::pointCount(5000.0f), 1024);
    EXPECT_EQ(HistoryVisual::pointCount(0.0f), 40);
    EXPECT_EQ(HistoryVisual::pointCount(std::numeric_limits<float>::quiet_NaN()), 40);
    // -99 dB would still be an amplitude of about 0.00001, but from there down the result is
    // exactly zero, so silence draws as a flat line.
    EXPECT_EQ(HistoryVisual::amplitudeOf(-99.0f), 0.0f);
    EXPECT_EQ(HistoryVisual::amplitudeOf(-100.0f), 0.0f);
    EXPECT_EQ(HistoryVisual::amplitudeOf(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_NEAR(HistoryVisual::amplitudeOf(-6.0206f), 0.5f, 1e-4);
    // 1.6 dB is an amplitude of about 1.202, just over the cap of 1.2.
    EXPECT_EQ(HistoryVisual::amplitudeOf(1.6f), 1.2f);
    EXPECT_EQ(HistoryVisual::amplitudeOf(12.0f), 1.2f);
}

TEST(HistoryVisual, TheNewestPointsAreReadAcrossTheCounterWrap)
{
    // Regression: reading the newest points across the ring's end indexed outside the ring.
    auto fx = preparedEffect(EffectTypeId::gate);
    // Starts the counter three short of the ring's end. The fourteen points written below use up
    // those three and leave the counter at 11.
    fx->historyWrite.store(InsertEffect::historyLength - 3);
    // Blocks of one history point each: ten silent points, then four of a tone.
    EffectBlocks::runMono(*fx, std::vector<float>(480 * 10, 0.0f), 480);
    EffectBlocks::runMono(*fx, Signals::sine(1000.0, rate, 480 * 4, EffectBlocks::fromDb(-6.0)), 480);
    EXPECT_EQ(fx->historyWrite.load(), 11) << "the counter wrapped past the ring's end";
    // The points come oldest first: of the newest eight, the first four are the end of the silence
    // and the last four are the tone.
    const auto points = HistoryVisual::newestPoints(*fx, 0, 8);
    ASSERT_EQ(points.size(), 8u);
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(points[(size_t) i], -90.0f) << i;
    for (int i = 4; i < 8; ++i)
        EXPECT_NEAR(points[(size_t) i], -6.0f, 0.1f) << i;
}

TEST(HistoryVisual, TheGateShowsItsLiveLevelsThresholdAndState)
{
    auto fx = preparedEffect(EffectTypeId::gate);
    set(*fx, "Threshold", -30.0f);
    // A second of silence and then a second of tone put both into one picture, the silence on the
    // left, so a column can be picked from each.
    feed(*fx, -200.0, 1.0);
    feed(*fx, -6.0206, 1.0); // a 0.5 peak, well above the threshold: the gate opens
    ASSERT_GT(fx->gainReductionDb.load(), -1.5f);
    HistoryVisual v(*fx, false);
    auto image = render(v, 420, 200);
    saveArtefact(image, "displays/Gate-open");

    const auto area = v.getContentArea();
    // An amplitude of 1 is drawn 0.46 of the area's height away from the centre line, so the
    // tone's peak of 0.5 reaches half of that.
    const float s = 0.46f * (float) area.getHeight();
    const float yc = (float) area.getY() + 0.5f * (float) area.getHeight();
    // The search stops three rows above the centre, so that the centre line itself is not taken
    // for the envelope.
    const juce::Range<int> rows(area.getY() + 1, (int) yc - 3);
    const int toneColumn = area.getX() + (int) (0.75f * (float) area.getWidth());
    const int silentColumn = area.getX() + (int) (0.35f * (float) area.getWidth());
    const int edge = topmostRow(image, toneColumn, rows, isAccent);
    EXPECT_NEAR(edge, yc - 0.5f * s, 2.5f) << "the output envelope of the tone: half the scale";
    const int quiet = topmostRow(image, silentColumn, {(int) (yc - 0.4f * s), (int) yc - 3}, isAccent);
    EXPECT_EQ(quiet, -1) << "the silence before the tone lies on the centre line";
    EXPECT_TRUE(coloursNear(image.getPixelAt(area.getRight() - 12, area.getY() + 12), Theme::meterGreen, 30))
        << "the open lamp";

    feed(*fx, -200.0, 1.0);
    // -1.5 dB of gain reduction is where the lamp changes. The reading is asserted before the
    // picture is taken, so a wrong lamp colour points to the drawing and not to a gate that is
    // still open.
    ASSERT_LE(fx->gainReductionDb.load(), -1.5f);
    image = render(v, 420, 200);
    saveArtefact(image, "displays/Gate-closed");
    EXPECT_TRUE(
        coloursNear(image.getPixelAt(area.getRight() - 12, area.getY() + 12), juce::Colour(0xff555560), 30))
        << "the closed lamp";
}

TEST(HistoryVisual, TheLimiterShowsTheInputAboveItsCeilingAndTheOutputAtIt)
{
    auto fx = preparedEffect(EffectTypeId::limiter);
    set(*fx, "Ceiling", -6.0f);
    // +6 dB is an amplitude of about 1.995. The ceiling of -6 dB is about 0.5012, the factor used
    // for the output's height below.
    feed(*fx, 6.0, 2.0); // twice full scale in, limited to half of it out
    HistoryVisual v(*fx, true);
    const auto image = render(v, 420, 200);
    saveArtefact(image, "displays/Limiter");

    const auto area = v.getContentArea();
    const float s = 0.46f * (float) area.getHeight();
    const float yc = (float) area.getY() + 0.5f * (float) area.getHeight();
    const int column = area.getX() + (int) (0.6f * (float) area.getWidth());
    const juce::Range<int> rows(area.getY(), (int) yc - 3);
    EXPECT_NEAR(topmostRow(image, column, rows, isAccent), yc - 0.5012f * s, 2.5f)
        << "the output at the ceiling";
    // The input is capped at 1.2, and 1.2 times 0.46 is 0.552 of the height, more than the half
    // there is above the centre. The envelope therefore runs out at the top.
    EXPECT_LE(topmostRow(image, column, rows, differsFromPanel), area.getY() + 2)
        << "the input beyond full scale is drawn at 1.2 times the half-scale, past the panel's top";
}

TEST(TransferVisual, TheCurveIsTheStaticCurveOfTheRunningEffect)
{
    // Each effect settles on a steady signal; its measured output level is what the curve says.
    struct Case
    {
        int typeId;
        std::vector<std::pair<const char*, float>> settings;
        double inputDb;
    };
    // Worked by hand, the first case gives -30 + 20/4 = -25 dB and the second -20 + 14/2 + 6 = -7
    // dB. In the last, the input lies 10 dB under the threshold, a ratio of 2 makes that 20, and
    // -50 dB comes out, well within the range of 40.
    const Case cases[] = {
        {EffectTypeId::compressor, {{"Threshold", -30}, {"Ratio", 4}, {"Knee", 0}, {"Makeup", 0}}, -10.0},
        {EffectTypeId::compressor, {{"Threshold", -20}, {"Ratio", 2}, {"Knee", 0}, {"Makeup", 6}}, -6.0},
        {EffectTypeId::compander, {{"Comp Thr", -20}, {"Comp Ratio", 4}, {"Knee", 0}, {"Makeup", 0}}, -8.0},
        {EffectTypeId::compander, {{"Exp Thr", -30}, {"Exp Ratio", 2}, {"Range", 40}, {"Knee", 0}}, -40.0},
        {EffectTypeId::expander, {{"Threshold", -30}, {"Ratio", 2}, {"Range", 40}}, -40.0},
    };
    for (const auto& c : cases)
    {
        auto fx = preparedEffect(c.typeId);
        SCOPED_TRACE(fx->name() + " at " + juce::String(c.inputDb));
        for (auto [name, value] : c.settings)
            set(*fx, name, value);
        // A square wave: its peak is its RMS, so peak and RMS detectors both see the level shown.
        auto square = Signals::sine(100.0, rate, (int) (3.0 * rate), 1.0f);
        for (auto& x : square)
            x = (x >= 0.0f ? 1.0f : -1.0f) * EffectBlocks::fromDb(c.inputDb);
        const auto out = EffectBlocks::runMono(*fx, square);
        // Measures just the last half of the three seconds' final second, from 2.5 s on, when
        // attack and release have settled; the curve describes the steady state and not the way
        // there.
        const double measuredDb =
            Signals::db(Signals::peak(out.left, (int) (2.5 * rate), (int) (0.5 * rate)));
        TransferVisual v(*fx, c.typeId);
        EXPECT_NEAR(v.outputDb((float) c.inputDb), measuredDb, 0.5);
    }
}

TEST(TransferVisual, TheOperatingPointSitsOnTheCurveAtTheLiveInputLevel)
{
    auto fx = preparedEffect(EffectTypeId::compressor);
    set(*fx, "Threshold", -30.0f);
    set(*fx, "Ratio", 4.0f);
    set(*fx, "Knee", 6.0f);
    feed(*fx, -12.0, 1.0);
    TransferVisual v(*fx, EffectTypeId::compressor);
    const auto image = render(v, 300, 300);
    saveArtefact(image, "displays/Compressor");
    const auto area = v.getContentArea().toFloat();
    const float in = fx->inputLevelDb();
    ASSERT_NEAR(in, -12.0f, 0.1f);
    // Both axes run from -60 to 0 dB. An input of -12 dB lies 48/60, or 0.8, of the way across; y
    // is measured up from the bottom in the same way.
    const float x = area.getX() + (in + 60.0f) * area.getWidth() / 60.0f;
    const float y = area.getBottom() - (v.outputDb(in) + 60.0f) * area.getHeight() / 60.0f;
    EXPECT_TRUE(
        coloursNear(image.getPixelAt((int) std::round(x), (int) std::round(y)), Theme::textBright, 40));
    // The curve passes the threshold knee below the unity line: at 0 dB in it is 22.5 dB down.
    const float yTop = area.getBottom() - (v.outputDb(0.0f) + 60.0f) * area.getHeight() / 60.0f;
    EXPECT_TRUE(isAccent(image.getPixelAt((int) area.getRight() - 2, (int) std::round(yTop))));

    feed(*fx, -200.0, 0.1);
    const auto quiet = render(v, 300, 300);
    // Zero matching pixels also means that nothing else in the content area may use the bright
    // text colour, or this check could not tell the point from it.
    EXPECT_EQ(countPixelsNear(quiet, v.getContentArea(), Theme::textBright, 10), 0)
        << "no operating point at -60 dB or below";
}

TEST(TransferVisual, CompressCurveIsUnityBelowTheKneeAndRatioAboveIt)
{
    EXPECT_FLOAT_EQ(compressCurveDb(-40.0f, -20.0f, 4.0f, 6.0f), -40.0f);
    EXPECT_FLOAT_EQ(compressCurveDb(0.0f, -20.0f, 4.0f, 6.0f), -15.0f);
    // In the middle of a 6 dB knee the input is 3 dB past the knee's start. The quadratic term is
    // 3 squared over twice the knee, 9/12, times the slope change of -0.75, which gives -20.5625
    // dB.
    EXPECT_FLOAT_EQ(compressCurveDb(-20.0f, -20.0f, 4.0f, 6.0f), -20.0f + (0.25f - 1.0f) * 9.0f / 12.0f);
    EXPECT_FLOAT_EQ(compressCurveDb(-19.0f, -20.0f, 4.0f, 0.01f), -19.75f) << "0.01 dB is a hard knee";
    // A knee of zero must not reach the division by twice the knee; at the threshold itself the
    // result is the input.
    EXPECT_FLOAT_EQ(compressCurveDb(-20.0f, -20.0f, 4.0f, 0.0f), -20.0f);
}

TEST(TransferVisual, EachDynamicsDisplayIsDrawnWithALiveSignal)
{
    for (const int typeId : {EffectTypeId::compander, EffectTypeId::expander})
    {
        auto fx = preparedEffect(typeId);
        // Leaves a level well above -60 dB, so the operating point is drawn and supplies the
        // bright pixels counted below.
        feed(*fx, -20.0, 0.5);
        auto v = createEffectVisual(*fx);
        const auto image = render(*v, 300, 260);
        saveArtefact(image, "displays/" + fx->name());
        EXPECT_GT(countPixelsNear(image, v->getContentArea(), Theme::textBright, 20), 10) << fx->name();
    }
}
