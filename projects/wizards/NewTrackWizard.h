#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/ChannelType.h"

#include <functional>
#include <vector>

class IoNames;

/** One channel type's share of the New Channel wizard's result: `count` channels of `type`, the n-th
    (n from 0) taking `ascendingInputId(input, n, inputAscending)` as its input and
    `ascendingOutputId(output, n, outputAscending)` as its output. */
struct NewTrackRequest
{
    int type = 0;
    int count = 1;
    int input = 17;
    int output = 1;
    bool inputAscending = false;
    bool outputAscending = false;
};

/** What the New Channel wizard asks of its owner; any function may be empty. */
struct NewTrackHooks
{
    /** The number the next channel of a type would get (numbers from 1 when empty). */
    std::function<int(ChannelType)> nextNumber;
    /** Whether group k (from 1) is on the mixer (none is when empty). */
    std::function<bool(int group)> groupExists;
    /** Receives the result after the dialog has closed. */
    std::function<void(const std::vector<NewTrackRequest>&)> onCreate;
    /** The port names the lists show; without them every port has its default name. */
    const IoNames* names = nullptr;
    /** The input and output channel counts of the owner's open audio device, which bound the hardware
        ports the lists offer and the ascending steps (no hardware port when empty). */
    std::function<int()> hardwareInputCount, hardwareOutputCount;
};

/** Opens the modal New Channel wizard centred on the component and returns at once. The wizard only
    describes channels: its owner creates them from the delivered list.

    Thread: message
*/
void launchNewTrackWizard(juce::Component* centreAround, NewTrackHooks hooks);
