#include "platform/FileReplace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include <string>
#include <utility>

namespace
{
juce::Result failure(const juce::String& what, const juce::File& file, int error)
{
    return juce::Result::fail(what + " " + file.getFullPathName() + ": " +
                              juce::String(std::strerror(error)));
}

// The directory entry of the rename must reach the disk too, or a crash can bring the old name back.
void syncFolder(const juce::File& folder)
{
    const int fd = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

// A new file beside the target, to be renamed over it once complete.
struct TempBeside
{
    juce::File file;
    int fd = -1;
};

// A name part no other thread or process picks at the same time: the kernel's random source, which any
// thread may ask (the framework's shared generator may not be used from several threads at once). A
// counter of this process stands in should the kernel not answer; O_EXCL refuses a name taken anyway.
juce::String uniqueSuffix()
{
    std::uint64_t value = 0;
    if (::getrandom(&value, sizeof(value), GRND_NONBLOCK) != (ssize_t) sizeof(value))
    {
        static std::atomic<std::uint64_t> counter{0};
        value = ((std::uint64_t)::getpid() << 32) ^ (std::uint64_t) juce::Time::getHighResolutionTicks() ^
                (counter.fetch_add(1, std::memory_order_relaxed) << 48);
    }
    return juce::String::toHexString((juce::int64) value);
}

juce::Result createBeside(const juce::File& target, mode_t mode, TempBeside& temp)
{
    const auto folder = target.getParentDirectory();
    for (int attempt = 0; attempt < 16 && temp.fd < 0; ++attempt)
    {
        temp.file = folder.getChildFile("." + target.getFileName() + ".tmp-" + uniqueSuffix());
        temp.fd =
            ::open(temp.file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (temp.fd < 0 && errno != EEXIST)
            return failure("Could not create a file in", folder, errno);
    }
    if (temp.fd < 0)
        return failure("Could not create a file in", folder, EEXIST);
    return juce::Result::ok();
}

bool writeAll(int fd, const char* bytes, size_t size, int& error)
{
    size_t done = 0;
    while (done < size)
    {
        const auto n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            error = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += (size_t) n;
    }
    return true;
}

// Flushes, closes and renames the finished temporary file over the target; removes it on failure.
juce::Result finish(TempBeside& temp, const juce::File& target)
{
    auto abandon = [&](const juce::String& what, int error)
    {
        if (temp.fd >= 0)
            ::close(temp.fd);
        temp.fd = -1;
        ::unlink(temp.file.getFullPathName().toRawUTF8());
        return failure(what, target, error);
    };
    if (::fsync(temp.fd) != 0)
        return abandon("Could not flush", errno);
    const int fd = std::exchange(temp.fd, -1);
    if (::close(fd) != 0)
        return abandon("Could not finish", errno);
    if (::rename(temp.file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return abandon("Could not replace", errno);
    syncFolder(target.getParentDirectory());
    return juce::Result::ok();
}

juce::Result copyOneFile(const juce::File& source, const juce::File& target)
{
    const int in = ::open(source.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failure("Could not open", source, errno);
    struct stat info;
    const mode_t mode = ::fstat(in, &info) == 0 ? (info.st_mode & 07777) : 0644;

    TempBeside temp;
    if (auto made = createBeside(target, mode, temp); made.failed())
    {
        ::close(in);
        return made;
    }
    char buffer[1 << 16];
    for (;;)
    {
        const auto n = ::read(in, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        int error = 0;
        if (n < 0 || (n > 0 && !writeAll(temp.fd, buffer, (size_t) n, error)))
        {
            const int why = n < 0 ? errno : error;
            ::close(in);
            ::close(temp.fd);
            ::unlink(temp.file.getFullPathName().toRawUTF8());
            return failure(n < 0 ? "Could not read" : "Could not write", n < 0 ? source : target, why);
        }
        if (n == 0)
            break;
    }
    ::close(in);
    return finish(temp, target);
}
} // namespace

juce::Result FileReplace::copy(const juce::File& source, const juce::File& target)
{
    if (target.exists())
        return juce::Result::fail(target.getFullPathName() + " is in the way");
    // A link is copied as a link: following it could copy the world, or loop for ever.
    if (source.isSymbolicLink())
        return juce::File::createSymbolicLink(target, source.getNativeLinkedTarget(), false)
                   ? juce::Result::ok()
                   : juce::Result::fail("Could not copy the link " + source.getFullPathName());
    if (!source.isDirectory())
        return source.existsAsFile() ? copyOneFile(source, target)
                                     : juce::Result::fail(source.getFullPathName() + " does not exist");

    if (auto made = target.createDirectory(); made.failed())
        return made;
    for (const auto& entry :
         juce::RangedDirectoryIterator(source, false, "*", juce::File::findFilesAndDirectories))
        if (auto copied = copy(entry.getFile(), target.getChildFile(entry.getFile().getFileName()));
            copied.failed())
            return copied;
    return juce::Result::ok();
}

juce::Result FileReplace::move(const juce::File& source, const juce::File& target)
{
    if (!source.exists())
        return juce::Result::fail(source.getFullPathName() + " does not exist");
    if (target.exists())
        return juce::Result::fail(target.getFullPathName() + " is in the way");
    if (::rename(source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        return juce::Result::ok();
    if (errno != EXDEV)
        return failure("Could not move", source, errno);

    // Another file system: copy first, and give up the source only once the copy is whole.
    if (auto copied = copy(source, target); copied.failed())
    {
        if (source.exists())
            target.isDirectory() ? target.deleteRecursively() : target.deleteFile();
        return copied;
    }
    if (!(source.isDirectory() && !source.isSymbolicLink() ? source.deleteRecursively()
                                                           : source.deleteFile()))
        return juce::Result::fail("Copied " + source.getFullPathName() + ", but could not remove it there");
    return juce::Result::ok();
}

juce::Result FileReplace::moveOver(const juce::File& source, const juce::File& target)
{
    if (!source.existsAsFile())
        return juce::Result::fail(source.getFullPathName() + " does not exist");
    if (target.isDirectory())
        return juce::Result::fail(target.getFullPathName() + " is a folder");
    if (::rename(source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return failure("Could not move", source, errno);
    syncFolder(target.getParentDirectory());
    return juce::Result::ok();
}

juce::Result FileReplace::write(const juce::File& target, const void* data, size_t size)
{
    if (target.getFullPathName().isEmpty())
        return juce::Result::fail("No file name to write to");
    if (target.isDirectory())
        return juce::Result::fail(target.getFullPathName() + " is a folder");

    // An existing file keeps its permissions; a new one gets the usual ones.
    mode_t mode = 0644;
    struct stat info;
    if (::stat(target.getFullPathName().toRawUTF8(), &info) == 0)
        mode = info.st_mode & 07777;

    TempBeside temp;
    if (auto made = createBeside(target, mode, temp); made.failed())
        return made;
    int error = 0;
    if (!writeAll(temp.fd, static_cast<const char*>(data), size, error) ||
        (::fchmod(temp.fd, mode) != 0 && (error = errno) != EPERM))
    {
        ::close(temp.fd);
        ::unlink(temp.file.getFullPathName().toRawUTF8());
        return failure("Could not write", target, error);
    }
    return finish(temp, target);
}

juce::Result FileReplace::writeText(const juce::File& target, const juce::String& text, bool crlfLineEnds)
{
    const auto utf8 = text.toStdString();
    if (!crlfLineEnds)
        return write(target, utf8.data(), utf8.size());
    // One pass over the bytes: the framework's replace copies the whole text for every line end,
    // which a library of thousands of lines turns into minutes.
    std::string body;
    body.reserve(utf8.size() + utf8.size() / 16);
    for (size_t i = 0; i < utf8.size(); ++i)
    {
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
            continue; // the LF that follows writes the pair
        if (utf8[i] == '\n')
            body += '\r';
        body += utf8[i];
    }
    return write(target, body.data(), body.size());
}
