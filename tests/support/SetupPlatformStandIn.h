#pragma once

#include "setup/SetupPlatform.h"

/** The desktop as a test stands it in for the set-up: an Alt key held or not, a file manager that keeps
    the file it was asked to show (or, without one, shows none) and the file a reset request is written
    to. */
struct SetupPlatformStandIn : SetupPlatform
{
    explicit SetupPlatformStandIn(juce::File resetTarget = {}) : resetFile(std::move(resetTarget)) {}

    bool altHeld() override { return alt; }
    void revealFile(const juce::File& file, std::function<void()> notShown) override
    {
        revealed = file;
        ++reveals;
        if (!fileManager && notShown)
            notShown();
    }
    juce::File resetRequestTarget() override { return resetFile; }

    bool alt = false, fileManager = true;
    juce::File revealed, resetFile;
    int reveals = 0;
};
