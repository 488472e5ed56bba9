/*
 * Shows an effect's left and right output level as two bars with a held peak figure above them. A
 * 33 ms timer calls tick, which takes the effect's peaks, moves the bars and raises the held peak;
 * the Changes it returns tell the component whether to repaint and whether to renew its accessible
 * texts. OutputMeterState keeps the levels and draws into a given rectangle, while the component
 * adds the timer, the mouse and the accessibility.
 */
#include "effects/framework/ui/OutLevelMeter.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/framework/InsertEffect.h"

#include <cmath>

float OutputMeterState::peakToDb(float peak) noexcept
{
    // 1e-5 is -100 dB, so both branches meet at the same floor; zero and NaN fail the comparison
    // and never reach the logarithm.
    return peak > 1e-5f ? juce::jmax(-100.0f, 20.0f * std::log10(peak)) : -100.0f;
}

juce::String OutputMeterState::peakTextFor(float db)
{
    return db <= -60.0f ? juce::String("-inf") : juce::String(db, 1);
}

OutputMeterState::Changes OutputMeterState::tick(InsertEffect& effect)
{
    Changes changes;
    const float ticks[2] = {peakToDb(effect.takeOutPeakLeft()), peakToDb(effect.takeOutPeakRight())};
    float loudest = -100.0f;
    for (int c = 0; c < 2; ++c)
    {
        // A bar rises at once but falls by at most 1.5 dB a tick: from -10 with a new peak of -30
        // it goes to -11.5.
        const float level = juce::jmax(levelDb[c] - 1.5f, ticks[c]);
        changes.bars = changes.bars || std::abs(level - levelDb[c]) > 0.01f;
        levelDb[c] = level;
        // The held peak follows the raw peaks, not the falling bars, so after a reset a bar still
        // on its way down cannot bring the old peak back.
        loudest = juce::jmax(loudest, ticks[c]);
    }
    peakDb = juce::jmax(peakDb, loudest);
    const auto text = peakTextFor(peakDb);
    if (text != peakText)
    {
        peakText = text;
        changes.text = true;
    }
    return changes;
}

void OutputMeterState::resetPeak()
{
    peakDb = -100.0f;
    peakText = "-inf";
}

void OutputMeterState::paint(juce::Graphics& g, juce::Rectangle<int> area) const
{
    const int W = area.getWidth(), H = area.getHeight();
    const int ox = area.getX(), oy = area.getY();
    drawEffectSection(g, area, Lang::tr("OUT"), false);

    const int avail = juce::jmax(0, H >= 17 ? H - 24 : 0);
    const int textH = juce::jmin(avail, 12);
    const int rest = avail - textH;
    const int inner = W >= 9 ? W - 8 : 0;

    // The theme's own bright text: plain white vanishes on the light themes' panels.
    g.setColour(peakDb >= 0.0f ? juce::Colour(0xffff2a2a) : Theme::textBright);
    g.setFont(TessaroLookAndFeel::uiFont("Bold", 9.0f));
    const int readoutW = juce::jmin(inner, 26);
    g.drawFittedText(peakText, ox + (W >= 9 ? W - 4 : 4) - readoutW, oy + 20, readoutW, textH,
                     juce::Justification::centred, 1);

    // A well 26 wide holds two bars of 10 with 2 pixels before, between and after them; the scale
    // labels stand to its left.
    const int labelW = juce::jmin(inner, 22);
    const int wellW = juce::jmin(inner - labelW, 26);
    const int wellX = inner - wellW + 4;
    const int wellY = textH + 20;
    const juce::Rectangle<float> well((float) (ox + wellX), (float) (oy + wellY), (float) wellW,
                                      (float) rest);
    g.setColour(Theme::meterBg);
    g.fillRoundedRectangle(well, 2.0f);
    g.setColour(Theme::sectionBorder);
    g.drawRoundedRectangle(well.getX() + 0.5f, well.getY() + 0.5f, juce::jmax(0.0f, well.getWidth() - 1.0f),
                           juce::jmax(0.0f, well.getHeight() - 1.0f), 2.0f, 1.0f);

    const int barW = wellW >= 5 ? (wellW - 6) / 2 : -1;
    const int barTop = textH + 24;
    const int barH = rest >= 9 ? rest - 8 : 0;
    const int bottom = barTop + barH;
    if (barW > 0 && barH > 0)
    {
        // The gradient spans the full bar height, not the filled part, so a colour marks the same
        // level however far the bar is filled.
        juce::ColourGradient gradient(Theme::meterRed, 0.0f, (float) (oy + barTop), Theme::meterGreen, 0.0f,
                                      (float) (oy + bottom), false);
        gradient.addColour(0.15, Theme::meterRed);
        gradient.addColour(0.3, Theme::meterYellow);
        for (int i = 0; i < 2; ++i)
        {
            const int x = ox + wellX + 2 + i * (barW + 2);
            g.setColour(juce::Colour(0xff101014));
            g.fillRect(x, oy + barTop, barW, barH);
            const int fillH = (int) (dbToMeterFraction(levelDb[i]) * (float) barH);
            if (fillH > 0)
            {
                g.setGradientFill(gradient);
                g.fillRect(x, oy + bottom - fillH, barW, fillH);
            }
        }
    }

    g.setFont(TessaroLookAndFeel::uiFont("Regular", 9.0f));
    g.setColour(Theme::textDim);
    for (int mark : {0, -10, -20, -30, -40})
    {
        // The marks use the same mapping as the bars and so line up with them. bottom is relative
        // to the area, hence oy at the drawing; taking off 5 centres the 10-high text on its mark.
        const float y = (float) bottom - dbToMeterFraction((float) mark) * (float) barH;
        g.drawText(juce::String(mark), ox + 4, oy + (int) (y - 5.0f), labelW - 3, 10,
                   juce::Justification::centredRight, true);
    }
}

OutLevelMeter::OutLevelMeter(InsertEffect& fx) : effect(fx)
{
    updateAccessibleTexts();
    startTimer(33);
}

OutLevelMeter::~OutLevelMeter()
{
    stopTimer();
}

void OutLevelMeter::timerCallback()
{
    const auto changes = meter.tick(effect);
    if (changes.text)
        updateAccessibleTexts();
    if (changes.text || changes.bars)
        repaint();
}

void OutLevelMeter::updateAccessibleTexts()
{
    setTitle(Lang::tr("Output level"));
    // The comparison relies on the exact "-inf" that peakTextFor and resetPeak produce.
    setDescription(Lang::tr("Peak ") +
                   (meter.peakText == "-inf" ? juce::String("minus infinity") : meter.peakText + " dB") +
                   Lang::tr(". Click to reset."));
}

void OutLevelMeter::mouseDown(const juce::MouseEvent& e)
{
    // The title and the readout end at y 32; clicks below this strip do nothing.
    if (e.y <= 35)
    {
        meter.resetPeak();
        // The text is already "-inf" by the next tick, which in silence reports no text change, so
        // the texts and the repaint are renewed here.
        updateAccessibleTexts();
        repaint();
    }
}

void OutLevelMeter::paint(juce::Graphics& g)
{
    meter.paint(g, getLocalBounds());
}
