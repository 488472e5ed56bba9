/*
 * Runs the shared life of the effect displays: refresh, frame, parameter access and drawing
 * helpers, plus the factory that picks a display by effect type. A timer tick compares the
 * effect's values with cached copies and requests a repaint; paint() then draws the frame and
 * hands a clipped panel to paintContent(). Derived displays fetch values by name or meter index
 * while painting, so they need no copies of the parameters. The caches serve only to detect
 * changes.
 */
#include "effects/displays/Visual.h"

#include "effects/displays/ColourVisual.h"
#include "effects/displays/DeEsserVisual.h"
#include "effects/displays/DelayVisual.h"
#include "effects/displays/DuckingVisual.h"
#include "effects/displays/GateReverbVisual.h"
#include "effects/displays/HistoryVisual.h"
#include "effects/displays/LoudnessVisual.h"
#include "effects/displays/ModVisual.h"
#include "effects/displays/PitchVisual.h"
#include "effects/displays/RestorationVisuals.h"
#include "effects/displays/ReverbVisual.h"
#include "effects/displays/ToneVisual.h"
#include "effects/displays/TransferVisual.h"
#include "effects/displays/VocalVerbVisual.h"
#include "effects/displays/VoiceVisual.h"
#include "effects/framework/ChoiceIndex.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EffectUi.h"

#include <cmath>

Visual::Visual(InsertEffect& fx, const juce::String& caption) : effect(fx), title(caption)
{
    // This is a default that a derived constructor may reverse, as SampleDelayVisual does.
    setAccessible(false);
    // Ticks arrive through the message loop, about 30 a second. Building a display on the message
    // thread therefore completes the derived class before a tick calls its virtual methods.
    startTimer(33);
}

Visual::~Visual()
{
    // Ends the ticks before the caches they use are destroyed.
    stopTimer();
}

juce::Colour Visual::onPanel(juce::Colour c) noexcept
{
    if (c.getPerceivedBrightness() >= 0.5f)
        return c;
    // A dark grey of brightness 0.3 becomes 0.7, and black becomes white. A grey of 0.48 would
    // only reach 0.52, so the floor lifts it to 0.55.
    return c.withBrightness(juce::jmax(1.0f - c.getBrightness(), 0.55f));
}

void Visual::traceTo(juce::Path& path, int index, juce::Point<float> point)
{
    // Index 0 has to come first: a JUCE path that begins with a line would start it at the origin.
    if (index == 0)
        path.startNewSubPath(point);
    else
        path.lineTo(point);
}

void Visual::strokeTrace(juce::Graphics& g, const juce::Path& path, float width)
{
    g.strokePath(path,
                 juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Rectangle<int> Visual::contentAreaFor(int width, int height) noexcept
{
    // A 300 x 150 display gets a 280 x 116 panel at (10, 26). Anything narrower than 20 px or
    // lower than 34 px gets an empty one.
    return {10, 26, juce::jmax(width - 20, 0), juce::jmax(height - 34, 0)};
}

void Visual::paint(juce::Graphics& g)
{
    drawEffectSection(g, getLocalBounds(), title, false);
    // Recomputed on each paint, so getContentArea() reflects a new size only after the next paint.
    contentArea = contentAreaFor(getWidth(), getHeight());
    const auto area = contentArea.toFloat();
    g.setColour(juce::Colour(0xff1d1d21));
    g.fillRoundedRectangle(area, 4.0f);
    g.setColour(juce::Colour(0xff2c2c31));
    // The half-pixel inset centres the 1 px outline on whole pixels inside the panel.
    g.drawRoundedRectangle(area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax(area.getWidth() - 1.0f, 0.0f),
                           juce::jmax(area.getHeight() - 1.0f, 0.0f), 4.0f, 1.0f);
    // The saved state limits the clip to this scope, so it is undone when paint() returns.
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(contentArea);
    paintContent(g, area);
}

void Visual::timerCallback()
{
    // Leaving before the comparison keeps the caches as they were, so a change made while hidden
    // is found on the first tick after the display shows again.
    if (!isShowing())
        return;
    // valuesChanged() stands first so that the caches stay current for animated displays too; the
    // other order would skip it for them.
    if (valuesChanged() || isAnimated())
        repaint();
}

bool Visual::valuesChanged()
{
    const int n = effect.numParams();
    bool changed = false;
    if ((int) paramCache.size() != n)
    {
        // The filler is a value no ordinary parameter has, so the loop below sees each entry as
        // changed and stores the real value.
        paramCache.assign((size_t) n, 1.0e30f);
        changed = true;
    }
    // The loop doesn't stop at the first difference. Several parameters changed together are all
    // stored in one pass and cause one repaint instead of one per tick.
    for (int i = 0; i < n; ++i)
    {
        const float v = effect.getParam(i);
        // A NaN on either side never compares equal, so it counts as a change on every tick.
        if (!(v == paramCache[(size_t) i]))
        {
            paramCache[(size_t) i] = v;
            changed = true;
        }
    }
    // Clearing keeps the vector's capacity, so steady ticks can refill it without allocating.
    // Watched values go through the same compare-and-store steps as the parameters.
    watched.clear();
    watchedValues(watched);
    if (watched.size() != watchedCache.size())
    {
        watchedCache.assign(watched.size(), 1.0e30f);
        changed = true;
    }
    for (size_t i = 0; i < watched.size(); ++i)
        if (!(watched[i] == watchedCache[i]))
        {
            watchedCache[i] = watched[i];
            changed = true;
        }
    return changed;
}

int Visual::findParam(const juce::String& name) const
{
    const int n = effect.numParams();
    for (int i = 0; i < n; ++i)
        if (name == juce::String::fromUTF8(effect.paramInfo(i).name))
            return i;
    return -1;
}

float Visual::paramValue(const juce::String& name, float fallback) const
{
    const int index = findParam(name);
    return index < 0 ? fallback : effect.getParam(index);
}

juce::String Visual::choiceText(const juce::String& name) const
{
    const int index = findParam(name);
    // A parameter without a choice list gives an empty text, the same as a missing one, so callers
    // can't tell the two apart.
    if (index < 0 || effect.paramInfo(index).choices == nullptr)
        return {};
    juce::StringArray labels;
    // Labels are stored as one text split at the bars: "A|B|C" gives three labels, and 2 is then
    // the highest index passed to choiceIndex().
    labels.addTokens(juce::String::fromUTF8(effect.paramInfo(index).choices), "|", "");
    if (labels.isEmpty())
        return {};
    const float v = effect.getParam(index);
    return labels[choiceIndex(v, labels.size() - 1)];
}

float Visual::liveMeter(int index) const noexcept
{
    // Index 0 reads gainReductionDb, not liveMeters[0]. What a slot holds depends on the effect:
    // SampleDelayVisual reads slot 0 as samples, VocalVerbVisual as dB. Relaxed loads are enough
    // for single readings, but two readings need not belong to the same audio block.
    switch (index)
    {
        case 0:
            return effect.gainReductionDb.load(std::memory_order_relaxed);
        case 1:
            return effect.liveMeters[1].load(std::memory_order_relaxed);
        case 2:
            return effect.liveMeters[2].load(std::memory_order_relaxed);
        case 3:
            return effect.liveMeters[3].load(std::memory_order_relaxed);
        default:
            return 0.0f;
    }
}

void Visual::writeParam(const juce::String& name, float value)
{
    const int index = findParam(name);
    if (index >= 0)
        EffectEdit::write(effect, index, value);
}

void Visual::describe(const juce::String& text)
{
    if (getDescription() != text)
        setDescription(text);
}

juce::Colour Visual::accentColour() const
{
    return effectCategoryColour(effect.name());
}

void Visual::drawLabel(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r,
                       juce::Justification justification, juce::Colour colour)
{
    g.setColour(colour);
    g.setFont(juce::Font(9.5f));
    // The label is placed on whole pixels, and the size floors keep a tiny area from giving a
    // negative box.
    const auto rounded = r.toNearestInt();
    const juce::Rectangle<int> inner(rounded.getX() + 6, rounded.getY() + 3,
                                     juce::jmax(rounded.getWidth() - 12, 0),
                                     juce::jmax(rounded.getHeight() - 6, 0));
    g.drawText(text, inner, justification, false);
}

void Visual::drawGrid(juce::Graphics& g, juce::Rectangle<float> area, int columns, int rows)
{
    g.setColour(juce::Colour(0xff2a2a30));
    if (area.getHeight() > 0.0f)
        for (int i = 1; i < columns; ++i)
        {
            const float x = std::floor(area.getX() + (float) i * area.getWidth() / (float) columns);
            g.fillRect(x, area.getY(), 1.0f, area.getHeight());
        }
    if (area.getWidth() > 0.0f)
        for (int j = 1; j < rows; ++j)
        {
            const float y = std::floor(area.getY() + (float) j * area.getHeight() / (float) rows);
            g.fillRect(area.getX(), y, area.getWidth(), 1.0f);
        }
}

std::unique_ptr<Visual> createEffectVisual(InsertEffect& effect)
{
    // Only the displays of this build are listed; every other type is shown by its controls alone.
    switch (effect.typeId())
    {
        // Types that share a class are told apart by the flag or type id passed on, so a new case
        // must pass the one its class expects.
        case EffectTypeId::gate:
            return std::make_unique<HistoryVisual>(effect, false);
        case EffectTypeId::limiter:
            return std::make_unique<HistoryVisual>(effect, true);
        case EffectTypeId::compressor:
        case EffectTypeId::compander:
        case EffectTypeId::expander:
            return std::make_unique<TransferVisual>(effect, effect.typeId());
        case EffectTypeId::reverb:
            return std::make_unique<ReverbVisual>(effect);
        case EffectTypeId::delay:
            return std::make_unique<DelayVisual>(effect);
        case EffectTypeId::chorus:
        case EffectTypeId::autoPan:
        case EffectTypeId::phaser:
        case EffectTypeId::flanger:
        case EffectTypeId::tremolo:
            return std::make_unique<ModVisual>(effect, effect.typeId());
        case EffectTypeId::deEsser:
            return std::make_unique<DeEsserVisual>(effect);
        case EffectTypeId::distortion:
        case EffectTypeId::saturator:
        case EffectTypeId::analogWarmer:
            return std::make_unique<ColourVisual>(effect, effect.typeId());
        case EffectTypeId::testTone:
            return std::make_unique<ToneVisual>(effect);
        case EffectTypeId::ducking:
            return std::make_unique<DuckingVisual>(effect);
        case EffectTypeId::gateReverb:
            return std::make_unique<GateReverbVisual>(effect);
        case EffectTypeId::nonLinReverb:
            return std::make_unique<NonLinVisual>(effect);
        case EffectTypeId::vocalReverb:
            return std::make_unique<VocalVerbVisual>(effect);
        case EffectTypeId::studioVocalReverb:
            return std::make_unique<StudioVerbVisual>(effect);
        case EffectTypeId::humRemover:
            return std::make_unique<HumVisual>(effect);
        case EffectTypeId::loudnessTarget:
            return std::make_unique<LoudnessVisual>(effect);
        case EffectTypeId::deplosiveDeclick:
            return std::make_unique<CleanupVisual>(effect);
        case EffectTypeId::feedbackKiller:
            return std::make_unique<FeedbackVisual>(effect);
        case EffectTypeId::voiceChanger:
            return std::make_unique<VoiceVisual>(effect);
        case EffectTypeId::pitchCorrector:
            return std::make_unique<PitchVisual>(effect);
        case EffectTypeId::sampleDelay:
            return std::make_unique<SampleDelayVisual>(effect);
        // The caller must handle null, which here means an effect without a display.
        default:
            return nullptr;
    }
}
