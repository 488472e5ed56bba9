#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/PrivateDisplay.h"

/** The private display's screen at another size for one test, as a laptop's 1366 x 768; back at
    1920 x 1080 when the guard goes. The framework reads the new work area at once. */
class ScopedScreenSize
{
public:
    ScopedScreenSize(int width, int height) : ok(PrivateDisplay::setScreenSize(width, height))
    {
        const_cast<juce::Displays&>(juce::Desktop::getInstance().getDisplays()).refresh();
    }
    ~ScopedScreenSize()
    {
        PrivateDisplay::setScreenSize(1920, 1080);
        const_cast<juce::Displays&>(juce::Desktop::getInstance().getDisplays()).refresh();
    }

    bool applied() const noexcept { return ok; }

    ScopedScreenSize(const ScopedScreenSize&) = delete;
    ScopedScreenSize& operator=(const ScopedScreenSize&) = delete;

private:
    const bool ok;
};
