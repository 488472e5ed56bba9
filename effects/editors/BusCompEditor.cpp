/*
 * Builds the bus compressor's window and keeps it in step with the effect. The constructor places
 * knobs, buttons and scale entries and refreshes once, then starts the watch and the timer. A
 * button click writes its parameter and calls refresh(), which reads the state back, so the
 * controls show what the effect holds. The timer steps the needle and re-reads the fade gain
 * between parameter writes. paint() prints a scale for each entry that was stored beside its knob
 * and draws the lamps from the buttons' toggle states.
 */
#include "effects/editors/BusCompEditor.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/dynamics-eq/BusComp.h"
#include "effects/editors/PillGroup.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/EffectUi.h"

#include <cmath>

namespace
{
// The bus compressor's parameter positions.
using P = BusComp::Param;

const juce::Colour lampOn{0xffffb347}, lampOff{0xff3a2a16};

/** The printed ends of the knobs without choices. */
std::pair<const char*, const char*> scaleEnds(int paramIndex)
{
    // paintScale() asks for ends only when a parameter has no choice list. The default serves the
    // parameters not named here, fadeRate among them.
    switch (paramIndex)
    {
        case P::threshold:
            return {"-15", "+15"};
        case P::makeup:
            return {"-5", "+15"};
        case P::scFilter:
            return {"Off", "500"};
        case P::mix:
            return {"0", "100"};
        case P::trim:
            return {"-18", "+18"};
        default:
            return {"1", "60"};
    }
}
} // namespace

BusCompEditor::BusCompEditor(BusCompEffect& e)
    : effect(e), face(e), knobs(e, *this), accent(effectCategoryColour("Compressor"))
{
    setSize(editorWidth, editorHeight);
    face.setBounds(10, 10, 420, 210);
    addAndMakeVisible(face);

    knobs.valueText = [this](int index, double v) { return knobText(index, v); };
    const int x0 = knobArea.getX(), w = knobArea.getWidth();
    const int rowOne[] = {P::threshold, P::attack, P::release, P::ratio, P::makeup};
    for (int k = 0; k < 5; ++k)
    {
        // Centre of the k-th of five equal columns, at odd tenths of the width. With x0 = 10 and w
        // = 420, k = 0 gives 52 and k = 4 gives 388.
        const int cx = x0 + w * (2 * k + 1) / 10;
        knobs.add(rowOne[k], {cx - 31, 264, 62, 71});
        // The scale's centre lies 22 px below the top of the knob's cell (264 + 22), and row two
        // keeps the same offset (357 + 22). Move a cell and its scale together.
        scales.push_back({rowOne[k], cx, 286});
    }
    const int rowTwo[] = {P::scFilter, P::mix, P::trim, P::fadeRate};
    for (int k = 0; k < 4; ++k)
    {
        // Four columns, so odd eighths; integer division drops the half pixel: k = 0 gives 10 + 52
        // = 62.
        const int cx = x0 + w * (2 * k + 1) / 8;
        knobs.add(rowTwo[k], {cx - 31, 357, 62, 71});
        scales.push_back({rowTwo[k], cx, 379});
    }

    addToggle(inButton, P::compressorIn, "IN", "In",
              Lang::tr("Compressor in or out. Out = no compression and no make-up."), {30, 484, 120, 36});
    addToggle(analogButton, P::analog, "ANALOG", Lang::tr("Analog"),
              Lang::tr("Adds a little odd harmonic distortion that grows with the gain reduction, like an "
                       "analog VCA."),
              {160, 484, 120, 36});

    // The click must not flip the button by itself: its state shows the parameter and the fade
    // gain, and refreshFade() sets it.
    fadeButton.setClickingTogglesState(false);
    fadeButton.setTitle(Lang::tr("Fade"));
    fadeButton.setDescription(Lang::tr("Fades the bus out over Rate-S seconds. Press again to fade it in."));
    fadeButton.setColour(juce::TextButton::buttonOnColourId, accent.withAlpha((juce::uint8) 0x99));
    fadeButton.setBounds(290, 484, 120, 36);
    fadeButton.onClick = [this]
    {
        // Read before the write, since both the new value and the announced direction depend on
        // the state before the click.
        const bool wasOut = effect.getParam(P::fade) >= 0.5f;
        EffectEdit::write(effect, P::fade, wasOut ? 0.0f : 1.0f);
        announceToReader(*this, Lang::tr(wasOut ? "Fade in" : "Fade out"));
        refresh();
    };
    addAndMakeVisible(fadeButton);
    clicker.attach(fadeButton, effect.paramInfo(P::fade).name);

    refresh();
    // When the variable is set, one large step of about 3.33 takes the place of many timer steps.
    if (juce::SystemStats::getEnvironmentVariable("VELLVU_SNAP", {}).isNotEmpty())
        face.step(200.0 / 60.0); // opens at rest on the current value
    // Comes after the controls are built, because the callback touches all of them.
    watch = std::make_unique<EffectWatch>(effect, [this] { refresh(); });
    startTimer(16);
}

BusCompEditor::~BusCompEditor()
{
    // Both callbacks reach into the controls, so they are ended before any member is destroyed.
    stopTimer();
    watch.reset();
}

juce::String BusCompEditor::knobText(int paramIndex, double value) const
{
    // 19.9 reads "Off", while 20.4 is rounded to "20 Hz".
    if (paramIndex == P::scFilter)
        return value < 20.0 ? Lang::tr("Off") : juce::String(juce::roundToInt(value)) + " Hz";
    return formatParamValue(effect.paramInfo(paramIndex), value);
}

void BusCompEditor::addToggle(juce::TextButton& b, int paramIndex, const juce::String& text,
                              const juce::String& title, const juce::String& description,
                              juce::Rectangle<int> bounds)
{
    b.setButtonText(text);
    b.setClickingTogglesState(false);
    b.setTitle(title);
    b.setDescription(description);
    b.setColour(juce::TextButton::buttonOnColourId, accent.withAlpha((juce::uint8) 0x99));
    b.setBounds(bounds);
    // Capturing b by reference is sound because the buttons passed in are members of this editor
    // and own the callback themselves.
    b.onClick = [this, &b, paramIndex]
    {
        // The state to switch to, not the present one: a value below 0.5 counts as off and turns
        // on.
        const bool on = effect.getParam(paramIndex) < 0.5f;
        EffectEdit::write(effect, paramIndex, on ? 1.0f : 0.0f);
        announceToReader(*this, b.getTitle() + (on ? juce::String(" on") : Lang::tr(" off")));
        refresh();
    };
    addAndMakeVisible(b);
    clicker.attach(b, effect.paramInfo(paramIndex).name);
}

void BusCompEditor::refresh()
{
    knobs.refreshValues();
    inButton.setToggleState(effect.getParam(P::compressorIn) > 0.5f, juce::dontSendNotification);
    analogButton.setToggleState(effect.getParam(P::analog) > 0.5f, juce::dontSendNotification);
    refreshFade();
}

void BusCompEditor::refreshFade()
{
    const bool out = effect.getParam(P::fade) > 0.5f;
    const float gain = effect.meterValue();
    // The parameter gives the direction and the gain tells how far the fade has come. At a gain of
    // 0.4 the text is "FADING OUT" when the parameter is set and "FADING IN" when it is not. The
    // limits 0.001 and 0.999 count as arrived, so the gain need not reach 0 or 1 exactly.
    const char* text =
        out ? (gain <= 0.001f ? "FADED OUT" : "FADING OUT") : (gain < 0.999f ? "FADING IN" : "FADE OFF");
    fadeButton.setButtonText(Lang::tr(text));
    fadeButton.setToggleState(out || gain < 0.999f, juce::dontSendNotification);
    // Covers y 468 to 482, where paint() draws the lamps of all three buttons. refresh() relies on
    // this too, as the lamps are not part of the buttons.
    repaint(0, knobArea.getBottom() - 8, juce::jmin(getWidth(), 440), 14);
}

void BusCompEditor::timerCallback()
{
    face.step(clock.advance());
    // 15 ticks of 16 ms make about 240 ms, so the fade text is renewed some four times a second
    // while the needle moves on each tick.
    if (++tickCount >= 15)
    {
        tickCount = 0;
        refreshFade();
    }
}

void BusCompEditor::paintScale(juce::Graphics& g, const ScaleEntry& entry) const
{
    const auto& info = effect.paramInfo(entry.paramIndex);
    juce::StringArray texts;
    if (info.choices != nullptr)
    {
        // Choices come as one string split at "|". Units are cut to keep the labels narrow, so
        // "4:1" prints as "4".
        texts.addTokens(juce::String::fromUTF8(info.choices), "|", {});
        for (auto& t : texts)
            t = t.replace(" ms", "").replace(" s", "").replace(":1", "");
    }
    else
    {
        const auto [low, high] = scaleEnds(entry.paramIndex);
        texts = {entry.paramIndex == P::scFilter ? Lang::tr(low) : juce::String(low), high};
    }
    const auto font = juce::Font(8.5f);
    g.setFont(font);
    const int n = texts.size();
    for (int i = 0; i < n; ++i)
    {
        // Spreads the labels evenly over 300 degrees, with 0 pointing up: five labels stand at
        // -150, -75, 0, 75 and 150. jmax avoids a division by zero for a single label.
        const float a = (float) i * 300.0f / (float) juce::jmax(n - 1, 1) - 150.0f;
        const float rad = juce::degreesToRadians(a);
        const float px = (float) entry.centreX + 33.0f * std::sin(rad);
        const float py = (float) entry.centreY - 33.0f * std::cos(rad);
        const float t = font.getStringWidthFloat(texts[i]);
        float left = px - (t + 4.0f) / 2.0f;
        // Labels low on the sides move outwards by half their width plus 3 px, to stay clear of
        // the knob. A 10 px text at -150 degrees has its box start 23.5 px left of the centre,
        // then 31.5 px after the shift.
        if (std::abs(a) > 100.0f)
            left += (a > 0.0f ? 1.0f : -1.0f) * (t / 2.0f + 3.0f);
        g.drawText(texts[i],
                   juce::Rectangle<int>(juce::roundToInt(left), juce::roundToInt(py - 5.5f),
                                        juce::roundToInt(t + 4.0f), 11),
                   juce::Justification::centred, false);
    }
}

void BusCompEditor::paint(juce::Graphics& g)
{
    g.fillAll(Theme::stripAreaBg);
    drawEffectSection(g, knobArea, {}, false);

    const juce::Rectangle<int> strip(20, 230, 400, 16);
    g.setFont(juce::Font(9.0f, juce::Font::bold));
    g.setColour(Theme::textDim);
    g.drawText(Lang::tr("BUS COMPRESSOR"), strip, juce::Justification::centredLeft, false);
    g.drawText(Lang::tr("STEREO"), strip, juce::Justification::centredRight, false);
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    g.setColour(Theme::textBright);
    g.drawText(Lang::tr("DEZEDU RER-O"), strip, juce::Justification::centred, false);

    g.setColour(brightenedBy(Theme::textDim, 0.25f));
    for (const auto& entry : scales)
        paintScale(g, entry);

    for (auto* b : {&inButton, &analogButton, &fadeButton})
    {
        g.setColour(b->getToggleState() ? lampOn : lampOff);
        // The lamp spans 11 to 4 px above its button; a lamp placed elsewhere would fall outside
        // the strip that refreshFade() repaints.
        g.fillEllipse((float) b->getBounds().getCentreX() - 3.5f, (float) b->getY() - 11.0f, 7.0f, 7.0f);
    }
}

juce::Component* createBusCompEditor(InsertEffect& effect)
{
    // The editor reads the gain reduction and fade gain through the interface: an effect without it
    // gets no editor, as the factory's callers expect.
    if (auto* busComp = dynamic_cast<BusCompEffect*>(&effect))
        return new BusCompEditor(*busComp);
    return nullptr;
}
