/*
 * Connects the set-up's desktop questions to the real keyboard, file manager and request file,
 * through a class that the rest of the program reaches only by the desktop() factory.
 */
#include "setup/SetupPlatform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/DesktopOpen.h"
#include "setup/ResetWindow.h"

namespace
{
class DesktopSetupPlatform final : public SetupPlatform
{
public:
    // Asks the keyboard itself, since the state from the last event may be old.
    bool altHeld() override { return juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown(); }

    void revealFile(const juce::File& file, std::function<void()> notShown) override
    {
        DesktopOpen::revealFile(file,
                                [notShown = std::move(notShown)](bool opened)
                                {
                                    // An empty notShown is allowed and skipped.
                                    if (!opened && notShown)
                                        notShown();
                                });
    }

    juce::File resetRequestTarget() override { return resetRequestFile(); }
};
} // namespace

std::unique_ptr<SetupPlatform> SetupPlatform::desktop()
{
    return std::make_unique<DesktopSetupPlatform>();
}
