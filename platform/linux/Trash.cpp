/*
 * Moves a file or folder into the user's desktop trash, as a note in "info" and the item itself in
 * "files" under a matching name. The note is created first, because its exclusive creation is what
 * reserves the name; only then is the item renamed into place. If the rename fails the note is
 * taken back, and either the next numbered name is tried or the reason is returned.
 */
#include "platform/Trash.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Trash
{
namespace
{
/** The absolute path with every byte outside the unreserved set and "/" written as %XX, as the
    trash notes want it. */
juce::String encodedPath(const juce::File& item)
{
    const auto utf8 = item.getFullPathName().toStdString();
    juce::String out;
    // The bytes must be unsigned: isalnum is undefined for negative values, and the hex digits
    // would be wrong. A space becomes %20 and "ä" becomes %C3%A4.
    for (unsigned char c : utf8)
    {
        if (std::isalnum(c) != 0 || std::strchr("/-_.~", c) != nullptr)
            out += (juce::juce_wchar) c;
        else
            out += "%" + juce::String::toHexString((int) c).paddedLeft('0', 2).toUpperCase();
    }
    return out;
}

/** Creates the note exclusively, so two deletions never claim the same trash name. */
bool claimNote(const juce::File& note, const juce::String& text)
{
    const int fd = ::open(note.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    const auto bytes = text.toStdString();
    // A short write counts as failure, and the incomplete note is then deleted.
    const bool written = ::write(fd, bytes.data(), bytes.size()) == (ssize_t) bytes.size();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed)
        note.deleteFile();
    return written && closed;
}
} // namespace

// A relative or unset XDG_DATA_HOME is ignored in favour of .local/share in the home folder.
juce::File folder()
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable("XDG_DATA_HOME", {});
    const auto data =
        xdg.startsWithChar('/')
            ? juce::File(xdg)
            : juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".local/share");
    return data.getChildFile("Trash");
}

juce::Result moveToTrash(const juce::File& item)
{
    if (!item.exists())
        return juce::Result::fail("\"" + item.getFullPathName() + "\" does not exist.");
    const auto files = folder().getChildFile("files"), info = folder().getChildFile("info");
    if (!files.createDirectory() || !info.createDirectory())
        return juce::Result::fail("The trash folder \"" + folder().getFullPathName() + "\" cannot be made.");
    const auto note = "[Trash Info]\nPath=" + encodedPath(item) +
                      "\nDeletionDate=" + juce::Time::getCurrentTime().formatted("%Y-%m-%dT%H:%M:%S") + "\n";
    const auto base = item.getFileNameWithoutExtension(), extension = item.getFileExtension();
    // Taken names are numbered before the extension: "song.mp3", then "song.2.mp3", up to
    // "song.9999.mp3".
    for (int n = 1; n < 10000; ++n)
    {
        const auto name = n == 1 ? item.getFileName() : base + "." + juce::String(n) + extension;
        const auto noteFile = info.getChildFile(name + ".trashinfo");
        if (!claimNote(noteFile, note))
        {
            // Relies on errno as claimNote's open left it: a note of that name exists, so try the
            // next number.
            if (errno == EEXIST)
                continue;
            return juce::Result::fail("The trash note \"" + noteFile.getFullPathName() +
                                      "\" cannot be written.");
        }
        const auto target = files.getChildFile(name);
        // rename would silently replace an existing file, so an item lying there without a note is
        // looked for first. It also cannot cross file systems; such an item fails with the
        // system's message.
        if (!target.exists() &&
            std::rename(item.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
            return juce::Result::ok();
        // Saved before deleteFile, whose own system calls may overwrite errno.
        const int error = errno;
        noteFile.deleteFile();
        if (target.exists())
            continue;
        return juce::Result::fail("\"" + item.getFileName() + "\" cannot be moved to the trash: " +
                                  juce::String(std::strerror(error)) + ".");
    }
    return juce::Result::fail("The trash has no free name for \"" + item.getFileName() + "\".");
}
} // namespace Trash
