#include "effects/framework/PluginUndo.h"

#include "effects/framework/InsertEffect.h"

bool PluginUndo::Snapshot::operator==(const Snapshot& other) const
{
    if (values.size() != other.values.size() || extraState.size() != other.extraState.size())
        return false;
    for (size_t i = 0; i < values.size(); ++i)
        if (!(values[i] == other.values[i]))
            return false;
    for (size_t i = 0; i < extraState.size(); ++i)
        if (!(extraState[i] == other.extraState[i]))
            return false;
    return extraKeys == other.extraKeys && stateText == other.stateText;
}

PluginUndo::PluginUndo(InsertEffect& fx) : effect(fx)
{
    current = pending = capture();
    EffectEdit::addListener(*this);
    startTimer(tickMs);
}

PluginUndo::~PluginUndo()
{
    stopTimer();
    EffectEdit::removeListener(*this);
}

void PluginUndo::parameterWillChange(InsertEffect& changed, int, EffectEdit::Source source)
{
    noteSource(changed, source);
}

void PluginUndo::extraKeyWillChange(InsertEffect& changed, int, EffectEdit::Source source)
{
    noteSource(changed, source);
}

void PluginUndo::noteSource(InsertEffect& changed, EffectEdit::Source source)
{
    if (&changed != &effect)
        return;
    if (source != lastSource)
        commit();
    lastSource = source;
}

PluginUndo::Snapshot PluginUndo::capture()
{
    Snapshot s;
    const int n = effect.numParams();
    s.values.reserve((size_t) juce::jmax(0, n));
    for (int i = 0; i < n; ++i)
        s.values.push_back(effect.getParam(i));
    const int extra = effect.extraStateSize();
    for (int i = 0; i < extra; ++i)
        s.extraState.push_back(effect.getExtraState(i));
    for (const auto& key : effect.extraKeySources)
        s.extraKeys.push_back(key.load());
    return s;
}

void PluginUndo::timerCallback()
{
    auto s = capture();
    if (s == current || s != pending)
    {
        pending = std::move(s);
        stableTicks = 0;
        return;
    }
    if (++stableTicks > 2)
        commit();
}

void PluginUndo::commit()
{
    auto s = capture();
    if (s == current)
        return;
    undoList.push_back(current);
    if ((int) undoList.size() > maxUndoSteps)
        undoList.erase(undoList.begin());
    redoList.clear();
    pending = s;
    current = std::move(s);
    stableTicks = 0;
}

void PluginUndo::apply(const Snapshot& t)
{
    const int n = juce::jmin((int) t.values.size(), effect.numParams());
    for (int i = 0; i < n; ++i)
    {
        const float v = t.values[(size_t) i];
        if (!(effect.getParam(i) == v))
        {
            const auto& info = effect.paramInfo(i);
            effect.params[i].store(juce::jlimit(info.min, info.max, v), std::memory_order_relaxed);
        }
    }
    effect.markParamsChanged();
    const int extra = juce::jmin((int) t.extraState.size(), effect.extraStateSize());
    for (int i = 0; i < extra; ++i)
        effect.setExtraState(i, t.extraState[(size_t) i]);
    // The engine reads the sources each block and the strip orders its channels by them.
    const int keys = juce::jmin((int) t.extraKeys.size(), (int) InsertEffect::numExtraKeySources);
    for (int i = 0; i < keys; ++i)
        if (effect.extraKeySources[i].load() != t.extraKeys[(size_t) i])
            effect.extraKeySources[i].store(t.extraKeys[(size_t) i]);
}

bool PluginUndo::step(bool redo)
{
    commit();
    auto& source = redo ? redoList : undoList;
    auto& other = redo ? undoList : redoList;
    if (source.empty())
        return false;
    other.push_back(current);
    current = source.back();
    source.pop_back();
    apply(current);
    current = capture();
    pending = current;
    stableTicks = 0;
    return true;
}
