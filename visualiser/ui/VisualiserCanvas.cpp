#include "visualiser/ui/VisualiserCanvas.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "effects/time-pitch-colour/MeterSuiteEffect.h"
#include "visualiser/ui/VisualiserModes.h"

#include <cmath>

namespace VisualiserUi
{
Canvas::Canvas(std::function<MeterSuiteEffect*()> meterEffectHook) : meterEffect(std::move(meterEffectHook))
{
    setOpaque(true);
    setTitle(Lang::tr("Visualiser picture"));
    setDescription(Lang::tr("Moving pictures that follow the sound of the chosen input."));
    setHelpText(Lang::tr("The Visualiser follows the input chosen at the top (after its fader)"));
    context.setRenderer(this);
    context.setComponentPaintingEnabled(false);
    context.setContinuousRepainting(true);
    context.attachTo(*this);
    startTimer(33);
}

Canvas::~Canvas()
{
    stopTimer();
    context.detach();
}

void Canvas::timerCallback()
{
    if (isShowing())
        analyseNow();
}

void Canvas::analyseNow()
{
    const MeterSuiteEffect* effect = meterEffect ? meterEffect() : nullptr;
    analysis.tick((bool) meterEffect, effect, juce::Time::getMillisecondCounterHiRes());
}

void Canvas::paint(juce::Graphics& g)
{
    g.fillAll(Programs::clearColour);
    g.setColour(Theme::textDim);
    g.setFont(TessaroLookAndFeel::uiFont("Regular", 13.0f));
    auto text = modeName(mode.load());
    if (!analysis.hasInput.load())
        text += Lang::tr(" - No input");
    g.drawFittedText(text, getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}

void Canvas::resized()
{
    pixelWidth.store(getWidth());
    pixelHeight.store(getHeight());
}

void Canvas::newOpenGLContextCreated()
{
    programs.create(context);
    frameClock.restart(juce::Time::getMillisecondCounterHiRes());
}

void Canvas::renderOpenGL()
{
    const double scale = context.getRenderingScale();
    const float pw = (float) std::round(pixelWidth.load() * scale),
                ph = (float) std::round(pixelHeight.load() * scale);
    const int m = mode.load();
    const bool drawable =
        (m < 4 ? programs.hasProgramA() : programs.hasProgramB()) && pw >= 1.0f && ph >= 1.0f;
    if (!drawable)
    {
        // Cleared only: the frame clock stands still until a frame is drawn.
        VisualiserUniforms cleared;
        cleared.mode = m;
        programs.draw(cleared, (int) pw, (int) ph);
        return;
    }
    const auto uniforms = frameClock.next(analysis, m, followBpm.load(), intensity.load(), pw, ph,
                                          juce::Time::getMillisecondCounterHiRes());
    programs.draw(uniforms, (int) pw, (int) ph);
    drawnFrames.fetch_add(1);
}

void Canvas::openGLContextClosing()
{
    programs.release();
}
} // namespace VisualiserUi
