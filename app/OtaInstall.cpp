#include "app/OtaInstall.h"

#include "app/AppPaths.h"
#include "platform/VerifiedFile.h"

namespace Ota
{
PendingInstall& pendingInstall()
{
    static PendingInstall record;
    return record;
}

Release& pendingRelease()
{
    static Release release;
    return release;
}

juce::File updatesFolder()
{
    return AppPaths::get().productDataFolder.getChildFile("Updates").getChildFile("Nomi");
}

bool installerMatches(const juce::File& file, juce::int64 expectedSize, const juce::String& expectedSha256)
{
    return VerifiedFile::check(file, expectedSize, expectedSha256).has_value();
}

void setPendingInstall(const juce::File& installer, bool relaunch)
{
    updatesFolder().getChildFile("previous").createDirectory();
    auto& record = pendingInstall();
    record.installer = installer;
    record.relaunch = relaunch;
    record.installAtQuit = true;
}
} // namespace Ota
