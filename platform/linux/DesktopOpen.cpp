#include "platform/DesktopOpen.h"

#include "platform/SpawnedProcess.h"

#include <memory>
#include <thread>

bool DesktopOpen::openFile(const juce::File& file)
{
    if (!file.existsAsFile())
        return false;
    // The handler runs on by itself; its end is collected off the message thread so it leaves no zombie.
    SpawnedProcess opener;
    return opener.start({"xdg-open", file.getFullPathName()});
}

void DesktopOpen::revealFile(const juce::File& file, std::function<void(bool opened)> done)
{
    const auto tell = [done](bool opened)
    {
        juce::MessageManager::callAsync(
            [done, opened]
            {
                if (done)
                    done(opened);
            });
    };
    if (!file.existsAsFile())
    {
        tell(false);
        return;
    }
    auto opener = std::make_unique<SpawnedProcess>();
    if (!opener->start({"xdg-open", file.getParentDirectory().getFullPathName()}))
    {
        tell(false);
        return;
    }
    // The opener's exit status is the only word the desktop gives on whether anything opened; it is
    // waited for off the message thread.
    std::thread([opener = std::move(opener), tell] { tell(opener->waitForSuccess()); }).detach();
}
