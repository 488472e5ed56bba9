#pragma once

#include "strip/ChannelStrip.h"

#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "strip/ModelBinding.h"

#include <array>
#include <cstdint>
#include <optional>

/** Binds the controls of the channel's settings record to the model's values of the channel
    (`ModelBinding`), so every change a control takes is the model's as it is made, whether it came with
    a notification or quietly from program code; and hears every change of the insert effects through
    their one write path: a parameter, an extra key source, an effect's state or preset name, or an
    effect's own move on another thread. Nothing is looked at on a tick. Thread: message */
struct ChannelStrip::RecordWatch : private EffectEdit::Listener
{
    explicit RecordWatch(ChannelStrip& owner);
    ~RecordWatch() override;

    /** Hears the insert effects' edits in this hub from now on (the mixer's, as the strip is made). */
    void listenTo(EffectEdit::Hub& hub) { membership.join(&hub); }

    /** Binds the control's value: the writer puts each value it takes into the model. */
    void bind(juce::Value& value, ModelBinding::Writer writer)
    {
        bindings.push_back(ModelBinding::attach(value, std::move(writer)));
    }

    /** What a slot's effect had counted at the last look: its parameter stamp and, for a hosted
        plug-in, its state changes. An effect's own moves and an FX Chain's inner edits show there. */
    struct EffectSeen
    {
        const InsertEffect* effect = nullptr;
        std::uint32_t stamp = 0;
        int hostedChanges = 0;
    };
    std::array<EffectSeen, numInsertSlots> effects;

    ChannelStrip& strip;
    std::vector<juce::ReferenceCountedObjectPtr<ModelBinding>> bindings;
    EffectEdit::Membership membership{*this};

private:
    void parameterWillChange(InsertEffect& effect, int index, EffectEdit::Source source) override;
    void parameterChanged(InsertEffect& effect, int index, EffectEdit::Source source) override;
    void extraKeyChanged(InsertEffect& effect, int slot, EffectEdit::Source source) override;
    void stateChanged(InsertEffect& effect, EffectEdit::Source source) override;
    void effectsMoved() override;

    bool holds(const InsertEffect& effect) const;
    /** Brings `effects` up to date; true when a slot's effect or what it counted moved. */
    bool lookAgain();
    void edited(const InsertEffect& effect);
};
