/*
 * Names the folder that holds downloaded updates and reduces the shared check of size and digest
 * to yes or no.
 */
#include "app/OtaInstall.h"

#include "app/AppPaths.h"
#include "platform/VerifiedFile.h"

namespace Ota
{
juce::File updatesFolder()
{
    return AppPaths::get().productDataFolder.getChildFile("Updates").getChildFile("Nomi");
}

bool installerMatches(const juce::File& file, juce::int64 expectedSize, const juce::String& expectedSha256)
{
    return VerifiedFile::check(file, expectedSize, expectedSha256).has_value();
}
} // namespace Ota
