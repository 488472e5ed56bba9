#pragma once

#include "strip/ChannelStrip.h"

#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"

#include <array>
#include <cstdint>

/** Hears the value of every control the record reads, whether the change came with a notification or
    quietly from program code (a control's value object reports both), and every change of its insert
    effects through their one write path, as it is made: a parameter, an extra key source, an effect's
    state or preset name, or an effect's own move on another thread. Nothing is looked at on a tick.
    Thread: message */
struct ChannelStrip::RecordWatch : private juce::Value::Listener, private EffectEdit::Listener
{
    explicit RecordWatch(ChannelStrip& owner);
    ~RecordWatch() override;

    void watch(juce::Value& value)
    {
        value.addListener(this);
        watched.push_back(&value);
    }

    void valueChanged(juce::Value&) override { strip.noteRecordEdit(); }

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
    std::vector<juce::Value*> watched;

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
