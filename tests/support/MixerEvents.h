/*
 * Registers itself with the model on construction and unregisters on destruction; in between, each
 * notification raises its counter first and then calls the matching function, if one is set.
 */
#pragma once

#include <functional>
#include <utility>

#include "mixer/MixerModel.h"

/** Listens to a mixer model for as long as it lives and passes each notification to the function set
    for it; counts them too. */
struct MixerEvents : MixerModel::Listener
{
    explicit MixerEvents(MixerModel& model) : mixer(model) { mixer.addListener(this); }
    ~MixerEvents() override { mixer.removeListener(this); }
    /* A copy would not be registered with the model, yet its destructor would unregister it. */
    MixerEvents(const MixerEvents&) = delete;
    MixerEvents& operator=(const MixerEvents&) = delete;

    void mixerSelectionChanged() override
    {
        ++selectionChanges;
        if (onSelection)
            onSelection();
    }
    void mixerStripsChanged() override
    {
        ++stripChanges;
        if (onStrips)
            onStrips();
    }
    void mixerGroupsChanged() override
    {
        ++groupChanges;
        if (onGroups)
            onGroups();
    }
    void mixerViewSettingChanged(MixerModel::ViewSetting setting, int index) override
    {
        ++viewChanges;
        if (onView)
            onView(setting, index);
    }
    void mixerChannelChanged(int type, int number) override
    {
        ++channelChanges;
        /* Stored before the call, so `onChannel` can already read the new pair here. */
        lastChannel = {type, number};
        if (onChannel)
            onChannel(type, number);
    }

    /* Held by reference and used in the destructor, so the model must outlive this listener. */
    MixerModel& mixer;
    std::function<void()> onSelection, onStrips, onGroups;
    std::function<void(MixerModel::ViewSetting, int)> onView;
    std::function<void(int type, int number)> onChannel;
    int selectionChanges = 0, stripChanges = 0, groupChanges = 0, viewChanges = 0, channelChanges = 0;
    /* Stays at -1, -1 until the first channel notification; later ones overwrite it, so just the
       latest is kept. */
    std::pair<int, int> lastChannel{-1, -1};
};
