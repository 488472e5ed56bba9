#include "platform/PrivateTempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A real directory (not a link), owned by us and closed to group and others.
bool isPrivateDirectory(const juce::String& path)
{
    struct stat info
    {
    };
    if (::lstat(path.toRawUTF8(), &info) != 0)
        return false;

    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

juce::String fromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? juce::String::fromUTF8(value) : juce::String();
}
} // namespace

juce::File PrivateTempFolder::get()
{
    // The session's runtime folder is private by definition when the login manager made it.
    const auto runtime = fromEnvironment("XDG_RUNTIME_DIR");
    if (juce::File::isAbsolutePath(runtime) && isPrivateDirectory(runtime))
        return juce::File(runtime);

    auto base = fromEnvironment("TMPDIR");
    if (!juce::File::isAbsolutePath(base))
        base = "/tmp";

    const auto folder = juce::File(base).getChildFile("tessaro-" + juce::String((int) ::getuid()));
    const auto path = folder.getFullPathName();

    if (::mkdir(path.toRawUTF8(), 0700) != 0 && errno != EEXIST)
        return {};

    // A folder someone else made (or a link) under our name is refused, not reused.
    if (!isPrivateDirectory(path))
        return {};

    return folder;
}
