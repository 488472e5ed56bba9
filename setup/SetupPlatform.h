#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** What the set-up asks of the desktop it runs on: the Alt key that makes the next Setup menu the
    maintenance one, the file manager that shows a written file, and where the reset request is written for
    the next start to find. The set-up works on the desktop's own (`desktop`), which it owns, unless it is
   handed another, as tests hand a stand-in. Thread: message */
class SetupPlatform
{
public:
    virtual ~SetupPlatform() = default;

    /** Whether Alt is held now. */
    virtual bool altHeld() = 0;
    /** Shows the file in the desktop's file manager; `notShown` runs when none could show it. */
    virtual void revealFile(const juce::File& file, std::function<void()> notShown) = 0;
    /** Where the reset request is written. */
    virtual juce::File resetRequestTarget() = 0;

    /** The desktop's own: the keyboard's Alt key, the desktop's file manager and the request file in the
        edition's data folder, which the next start reads. */
    static std::unique_ptr<SetupPlatform> desktop();
};
