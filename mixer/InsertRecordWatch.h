#pragma once

#include "effects/framework/EffectEdit.h"
#include "mixer/ChannelSettings.h"
#include "mixer/MixerModel.h"

#include <array>
#include <cstdint>
#include <map>

/** Keeps what the inserts of each shown channel hold in the model's settings record of the channel, from
    the effects' one write path: every parameter written, every extra key source, every change of an
    effect's extra state or preset name, and what an effect moved of its own (its parameter stamp moved)
    reach the record as they happen, so nothing reads them back out of a view when a record is asked
    for. A view tells the model which effect runs in which slot as it changes (`MixerModel::showInsert`).
    Thread: message */
class InsertRecordWatch : private EffectEdit::Listener
{
public:
    explicit InsertRecordWatch(MixerModel& owner);
    ~InsertRecordWatch() override;

    /** Hears the edits of the effects placed in this hub from now on, and no longer those of the one
        before; the model's own hub at first. */
    void listenTo(EffectEdit::Hub& hub) { membership.join(&hub); }

    /** The effect now running in the view's slot; null: none. */
    void track(const MixerModel::ChannelView& view, int slot, const InsertEffect* effect);
    /** The view goes: its effects are no longer looked at. */
    void forget(const MixerModel::ChannelView& view);

    /** Writes what the effect holds into the settings' slot: its parameter values and their count, then
        its extra state or, when it has none and a key-source parameter with an extra key source set, its
        seven extra key sources; those seven, when any is set, also on their own; and its preset name.
        A built-in effect carries no plug-in name or state; a hosted plug-in's are left as they are. */
    static void readInto(const InsertEffect& effect, ChannelSettings& settings, int slot);

private:
    struct Seen
    {
        const InsertEffect* effect = nullptr;
        std::uint32_t stamp = 0;
    };

    void parameterChanged(InsertEffect& effect, int index, EffectEdit::Source source) override;
    void extraKeyChanged(InsertEffect& effect, int slot, EffectEdit::Source source) override;
    void stateChanged(InsertEffect& effect, EffectEdit::Source source) override;
    void effectsMoved() override;

    /** Takes the effect's values into the record of every slot that runs it, and those of every slot
        whose effect moved meanwhile (an FX Chain mirrors its inner effects' edits into itself). */
    void edited(const InsertEffect* effect);
    void take(const MixerModel::ChannelView& view, int slot, Seen& seen);

    MixerModel& model;
    EffectEdit::Membership membership{*this};
    std::map<const MixerModel::ChannelView*, std::array<Seen, ChannelSettings::numInsertSlots>> shown;
};
