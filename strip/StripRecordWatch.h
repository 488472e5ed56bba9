#pragma once

#include "strip/ChannelStrip.h"

#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "strip/ModelBinding.h"

#include <optional>

/** Binds the controls of the channel's settings record to the model's values of the channel
    (`ModelBinding`), so every change a control takes is the model's as it is made, whether it came with
    a notification or quietly from program code; and hears the edits of the insert effects through their
    one write path, to spread them to the selected and grouped strips (the model keeps what they hold in
    the record itself, `InsertRecordWatch`). Nothing is looked at on a tick. Thread: message */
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

    ChannelStrip& strip;
    std::vector<juce::ReferenceCountedObjectPtr<ModelBinding>> bindings;
    EffectEdit::Membership membership{*this};

private:
    void parameterWillChange(InsertEffect& effect, int index, EffectEdit::Source source) override;
    void parameterChanged(InsertEffect& effect, int index, EffectEdit::Source source) override;
    void effectsMoved() override;

    bool holds(const InsertEffect& effect) const;
};
