/*
 * Reads a file the user points to into memory, with a size limit and a message fit to show when it
 * is refused. The text overloads go through the Kind overload of read(), which turns the kind into
 * a limit with maxBytes() and passes it to the read() that does the work. That one checks type and
 * size by name, opens, checks both again on the descriptor, then reads in pieces. The helpers
 * above it only build the failure messages.
 */
#include "platform/OutsideFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr juce::int64 mebibyte = 1024 * 1024;

juce::Result refused(const juce::File& file, const juce::String& why)
{
    return juce::Result::fail(file.getFullPathName() + " " + why);
}

// Called once S_ISREG has failed, so the last return covers whatever type the tests do not name.
juce::String whatItIs(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a file";
}

juce::Result notRegular(const juce::File& file, mode_t mode)
{
    return refused(file, "was not read: it is " + whatItIs(mode) + ", not a regular file");
}

juce::Result tooLarge(const juce::File& file, juce::int64 limit)
{
    // Whole units by integer division: a limit of 8388608 gives "8 MB", one of 524288 gives "512
    // kB".
    const auto size =
        limit >= mebibyte ? juce::String(limit / mebibyte) + " MB" : juce::String(limit / 1024) + " kB";
    return refused(file, "was not read: it is larger than the " + size + " such a file may have");
}

juce::Result readFailed(const juce::File& file, int error)
{
    return refused(file, "could not be read: " + juce::String(std::strerror(error)));
}
} // namespace

juce::int64 OutsideFile::maxBytes(Kind kind) noexcept
{
    switch (kind)
    {
        case Kind::theme:
            return 1 * mebibyte;
        case Kind::preset:
            return 16 * mebibyte;
        case Kind::kit:
            return 16 * mebibyte;
        case Kind::playlist:
            return 32 * mebibyte;
        case Kind::lyrics:
            return 32 * mebibyte;
        case Kind::layout:
            return 8 * mebibyte;
        case Kind::project:
            return 64 * mebibyte;
        case Kind::settings:
            return 64 * mebibyte;
    }
    // Reached only by a value that matches none of the enumerators above.
    return 16 * mebibyte;
}

juce::Result OutsideFile::read(const juce::File& file, juce::int64 limit, juce::MemoryBlock& bytes)
{
    // Emptied first and filled only after a complete read, so on any failure the caller holds no
    // old or partial data.
    bytes.reset();
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return juce::Result::fail("No file was named");

    // Looked at before it is opened: opening some devices does something by itself.
    struct stat info;
    // stat follows symbolic links, so a link is judged by the file it leads to.
    if (::stat(path.toRawUTF8(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? refused(file, "does not exist")
                                                   : readFailed(file, errno);
    if (!S_ISREG(info.st_mode))
        return notRegular(file, info.st_mode);
    // The limit itself is allowed: with 1048576, a file of exactly that many bytes passes and one
    // byte more is refused.
    if ((juce::int64) info.st_size > limit)
        return tooLarge(file, limit);

    // O_NONBLOCK keeps the open from waiting for a writer if a pipe has taken the name by now,
    // O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the
    // descriptor out of programs started meanwhile.
    const int fd = ::open(path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return readFailed(file, errno);
    auto result = juce::Result::ok();
    // The descriptor decides: the name may have come to name something else since the look above.
    if (::fstat(fd, &info) != 0)
        result = readFailed(file, errno);
    else if (!S_ISREG(info.st_mode))
        result = notRegular(file, info.st_mode);
    else if ((juce::int64) info.st_size > limit)
        result = tooLarge(file, limit);
    else
    {
        // The size is only a starting capacity; the stream grows if more arrives.
        juce::MemoryOutputStream out((size_t) info.st_size + 1);
        char piece[1 << 16];
        for (;;)
        {
            const auto n = ::read(fd, piece, sizeof(piece));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
            {
                result = readFailed(file, errno);
                break;
            }
            if (n == 0)
                break;
            // The limit is tested after each piece, so the stream holds at most 65536 bytes beyond
            // it before the read is given up.
            out.write(piece, (size_t) n);
            // A file that grows while it is read is held to the limit as well.
            if ((juce::int64) out.getDataSize() > limit)
            {
                result = tooLarge(file, limit);
                break;
            }
        }
        if (result.wasOk())
            bytes = out.getMemoryBlock();
    }
    ::close(fd);
    return result;
}

juce::Result OutsideFile::read(const juce::File& file, Kind kind, juce::MemoryBlock& bytes)
{
    return read(file, maxBytes(kind), bytes);
}

juce::Result OutsideFile::readText(const juce::File& file, Kind kind, juce::String& text)
{
    text.clear();
    juce::MemoryBlock bytes;
    const auto result = read(file, kind, bytes);
    // An empty file is a success with empty text. The cast to int holds because the largest limit,
    // 64 MB, is 67108864 bytes.
    if (result.wasOk() && bytes.getSize() > 0)
        text = juce::String::createStringFromData(bytes.getData(), (int) bytes.getSize());
    return result;
}

// Drops the result, so an empty string can mean a failure or an empty file.
juce::String OutsideFile::readText(const juce::File& file, Kind kind)
{
    juce::String text;
    readText(file, kind, text);
    return text;
}
