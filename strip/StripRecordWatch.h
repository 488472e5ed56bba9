#pragma once

#include "strip/ChannelStrip.h"

#include "effects/framework/InsertEffect.h"

class HostedPluginEffect;

/** Hears the value of every control the record reads, whether the change came with a notification or
    quietly from program code (a control's value object reports both), and keeps what the insert effects held
   at the last look. Thread: message */
struct ChannelStrip::RecordWatch : private juce::Value::Listener
{
    explicit RecordWatch(ChannelStrip& owner) : strip(owner) {}
    ~RecordWatch() override
    {
        for (auto* value : watched)
            value->removeListener(this);
    }

    void watch(juce::Value& value)
    {
        value.addListener(this);
        watched.push_back(&value);
    }

    void valueChanged(juce::Value&) override { strip.noteRecordEdit(); }

    /** What a slot's effect held at the last look. */
    struct EffectSeen
    {
        const InsertEffect* effect = nullptr;
        HostedPluginEffect* hosted = nullptr;
        std::vector<float> params;
        std::vector<double> extra;
        std::array<int, InsertEffect::numExtraKeySources> keys{};
        juce::String preset;
        int hostedChanges = 0;
    };
    std::array<EffectSeen, numInsertSlots> effects;

    ChannelStrip& strip;
    std::vector<juce::Value*> watched;
};
