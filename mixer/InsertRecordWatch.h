#pragma once

#include "effects/framework/EffectEdit.h"
#include "mixer/ChannelSettings.h"
#include "mixer/MixerModel.h"

class MixerChannel;

/** Keeps what the inserts of every channel of the model hold in the channel's settings record, shown
    or held alone, from the effects' one write path: every parameter written, every extra key source,
    every change of an effect's extra state or preset name, what an effect moved of its own (its
    parameter stamp moved), and every change a hosted plug-in reported of its state reach the record as
    they happen, so nothing reads them back out of a view when a record is asked for. The effects
    followed are those of the channel's running channel (`MixerModel::findChannel`), whoever placed
    them; a view that plays no running channel tells the model which effect runs where instead
    (`MixerModel::showInsert`). Thread: message */
class InsertRecordWatch : private EffectEdit::Listener
{
public:
    explicit InsertRecordWatch(MixerModel& owner);
    ~InsertRecordWatch() override;

    /** Hears the edits of the effects placed in this hub from now on, and no longer those of the one
        before; the model's own hub at first. */
    void listenTo(EffectEdit::Hub& hub) { membership.join(&hub); }

    /** The running channel's slot took an effect (or none): what it holds now is what the records of
        the channel hold of it, and a hosted plug-in's values, name and state are taken into the record
        of each view that shows the channel. */
    void placed(const MixerChannel& channel, int slot);
    /** The effect a view that plays no running channel runs in the entry's slot now; null: none. */
    static void told(MixerModel::RunningEntry& entry, int slot, const InsertEffect* effect);
    /** The entry's values went: nothing it saw is looked at again. */
    static void forget(MixerModel::RunningEntry& entry) { entry.watched = {}; }

    /** Writes what the effect holds into the settings' slot: its parameter values and their count, then
        its extra state or, when it has none and a key-source parameter with an extra key source set, its
        seven extra key sources; those seven, when any is set, also on their own; and its preset name.
        A built-in effect carries no plug-in name or state; a hosted plug-in's are left as they are. */
    static void readInto(const InsertEffect& effect, ChannelSettings& settings, int slot);

private:
    void parameterChanged(InsertEffect& effect, int index, EffectEdit::Source source) override;
    void extraKeyChanged(InsertEffect& effect, int slot, EffectEdit::Source source) override;
    void stateChanged(InsertEffect& effect, EffectEdit::Source source) override;
    void effectsMoved() override;

    /** Takes the effect's values into the record of every slot that runs it, and those of every slot
        whose effect moved meanwhile (an FX Chain mirrors its inner effects' edits into itself); on a
        delivery of moves, also the state of every hosted plug-in that reported a change. A write that
        brings a held channel's stored values back (`restored`) is what its record holds already: it is
        only noted. */
    void edited(const InsertEffect* effect, bool restored, bool delivery);

    MixerModel& model;
    EffectEdit::Membership membership{*this};
};
