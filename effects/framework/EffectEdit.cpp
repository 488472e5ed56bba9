#include "effects/framework/EffectEdit.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace
{
std::vector<EffectEdit::Listener*>& listeners()
{
    static std::vector<EffectEdit::Listener*> all;
    return all;
}

/** Set by a thread that may not send messages; taken by the message thread. */
std::atomic<bool> movedElsewhere{false};

/** Brings the marks of other threads to the message thread while anyone listens. A flag is all it
    reads: which values moved, the listeners find out themselves from the effects they show. */
struct MoveRelay : juce::Timer
{
    MoveRelay() { startTimer(40); }
    ~MoveRelay() override { stopTimer(); }
    void timerCallback() override { EffectEdit::deliverMoves(); }
};

std::unique_ptr<MoveRelay>& relay()
{
    static std::unique_ptr<MoveRelay> one;
    return one;
}
} // namespace

namespace EffectEdit
{
const ParamInfo& write(InsertEffect& effect, int index, float value, Source source)
{
    // By position: a listener that goes while the others are told is not called after it went.
    auto& all = listeners();
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->parameterWillChange(effect, index, source);
    const auto& info = effect.setParam(index, value);
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->parameterChanged(effect, index, source);
    return info;
}

void writeExtraKey(InsertEffect& effect, int slot, int id, Source source)
{
    auto& all = listeners();
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->extraKeyWillChange(effect, slot, source);
    effect.extraKeySources[slot].store(id < 0 ? -1 : std::min(id, 6000));
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->extraKeyChanged(effect, slot, source);
}

void resetToDefaults(InsertEffect& effect, Source source)
{
    for (int i = 0; i < effect.numParams(); ++i)
        write(effect, i, effect.paramInfo(i).defaultValue, source);
}

void noteStateChanged(InsertEffect& effect, Source source)
{
    auto& all = listeners();
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->stateChanged(effect, source);
}

namespace
{
void tellGesture(InsertEffect& effect, int index, bool began)
{
    auto& all = listeners();
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->gestureChanged(effect, index, began);
}
} // namespace

void beginGesture(InsertEffect& effect, int index)
{
    tellGesture(effect, index, true);
}

void endGesture(InsertEffect& effect, int index)
{
    tellGesture(effect, index, false);
}

void noteMovedElsewhere() noexcept
{
    movedElsewhere.store(true, std::memory_order_release);
}

void deliverMoves()
{
    if (!movedElsewhere.exchange(false, std::memory_order_acq_rel))
        return;
    auto& all = listeners();
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->effectsMoved();
}

void addListener(Listener& listener)
{
    auto& all = listeners();
    if (std::find(all.begin(), all.end(), &listener) == all.end())
        all.push_back(&listener);
    // Without a message loop (a tool, the engine's own tests) nobody could be told anyway.
    if (relay() == nullptr && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        relay() = std::make_unique<MoveRelay>();
}

void removeListener(Listener& listener)
{
    auto& all = listeners();
    all.erase(std::remove(all.begin(), all.end(), &listener), all.end());
    if (all.empty())
        relay().reset();
}
} // namespace EffectEdit
