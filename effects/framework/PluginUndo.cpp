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
    current = capture();
    membership.join(effect.editHub());
}

PluginUndo::~PluginUndo()
{
    cancelPendingUpdate();
    membership.join(nullptr);
}

void PluginUndo::parameterWillChange(InsertEffect& changed, int, EffectEdit::Source source)
{
    noteSource(changed, source);
}

void PluginUndo::parameterChanged(InsertEffect& changed, int, EffectEdit::Source)
{
    noteChange(changed);
}

void PluginUndo::extraKeyWillChange(InsertEffect& changed, int, EffectEdit::Source source)
{
    noteSource(changed, source);
}

void PluginUndo::extraKeyChanged(InsertEffect& changed, int, EffectEdit::Source)
{
    noteChange(changed);
}

void PluginUndo::stateChanged(InsertEffect& changed, EffectEdit::Source source)
{
    noteSource(changed, source);
    noteChange(changed);
}

void PluginUndo::gestureChanged(InsertEffect& changed, int, bool began)
{
    if (&changed != &effect)
        return;
    if (began)
    {
        // What was pending before the drag is a step of its own, not the drag's start.
        if (openGestures++ == 0)
            commit();
        return;
    }
    if (openGestures == 0)
        return;
    if (--openGestures == 0)
        commit();
}

void PluginUndo::effectsMoved()
{
    // The effect's own move is no edit of the user's: it joins the state the next step starts from, so
    // taking that step back does not bring an old trigger or learn back with it. With an edit pending or
    // a gesture open, the step made of it holds the move anyway.
    if (!pending && openGestures == 0 && !applying)
        current = capture();
}

void PluginUndo::noteSource(InsertEffect& changed, EffectEdit::Source source)
{
    if (&changed != &effect || applying)
        return;
    if (source != lastSource)
        commit();
    lastSource = source;
}

void PluginUndo::noteChange(InsertEffect& changed)
{
    if (&changed != &effect || applying || openGestures > 0)
        return;
    // Every write of this go (a preset's values, a paste, a reset) is heard before the message loop
    // comes back: they make one step together.
    pending = true;
    triggerAsyncUpdate();
}

void PluginUndo::handleAsyncUpdate()
{
    if (pending && openGestures == 0)
        commit();
}

void PluginUndo::commitPending()
{
    handleUpdateNowIfNeeded();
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

void PluginUndo::commit()
{
    pending = false;
    auto s = capture();
    if (s == current)
        return;
    undoList.push_back(current);
    if ((int) undoList.size() > maxUndoSteps)
        undoList.erase(undoList.begin());
    redoList.clear();
    current = std::move(s);
}

void PluginUndo::apply(const Snapshot& t)
{
    // Through the write path, so every control, the strip and the remote show the step at once; the
    // history's own notices of it are not edits.
    const juce::ScopedValueSetter<bool> inApply(applying, true);
    const int n = juce::jmin((int) t.values.size(), effect.numParams());
    for (int i = 0; i < n; ++i)
        if (const float v = t.values[(size_t) i]; !(effect.getParam(i) == v))
            EffectEdit::write(effect, i, v, EffectEdit::Source::restore);
    effect.markParamsChanged();
    const int extra = juce::jmin((int) t.extraState.size(), effect.extraStateSize());
    bool extraChanged = false;
    for (int i = 0; i < extra; ++i)
        if (!(effect.getExtraState(i) == t.extraState[(size_t) i]))
        {
            effect.setExtraState(i, t.extraState[(size_t) i]);
            extraChanged = true;
        }
    if (extraChanged)
        EffectEdit::noteStateChanged(effect, EffectEdit::Source::restore);
    // The engine reads the sources each block and the strip orders its channels by them.
    const int keys = juce::jmin((int) t.extraKeys.size(), (int) InsertEffect::numExtraKeySources);
    for (int i = 0; i < keys; ++i)
        if (effect.extraKeySources[i].load() != t.extraKeys[(size_t) i])
            EffectEdit::writeExtraKey(effect, i, t.extraKeys[(size_t) i], EffectEdit::Source::restore);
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
    pending = false;
    return true;
}
