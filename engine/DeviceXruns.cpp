#include "engine/DeviceXruns.h"

int DeviceXruns::read(juce::AudioIODevice* current) noexcept
{
    if (current == nullptr)
        return -1;
    const int count = current->getXRunCount();
    if (count < 0)
        return -1;
    if (current != device || count < base)
    {
        // Another device, or the same one opened again: its count started from 0.
        device = current;
        base = 0;
    }
    return count - base;
}

void DeviceXruns::reset(juce::AudioIODevice* current) noexcept
{
    device = current;
    base = current != nullptr ? juce::jmax(0, current->getXRunCount()) : 0;
}
