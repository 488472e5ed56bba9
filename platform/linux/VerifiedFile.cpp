/*
 * Checks a file against an expected size and SHA-256 digest, and creates new files that must not
 * exist beforehand. A successful check returns the file's identity, which can be compared with a
 * later identityOf on a path to tell whether it still leads to the same file. Work goes through
 * open descriptors where possible, so that one check looks at one file even if the path changes
 * meanwhile.
 */
#include "platform/VerifiedFile.h"

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace VerifiedFile
{
namespace
{
// Closes the descriptor on every way out of check. Copying is barred because two owners would
// close the same number twice.
class Descriptor
{
public:
    explicit Descriptor(int fd) noexcept : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const noexcept { return fd; }

private:
    int fd;
};

/** Writes straight to a descriptor it owns. */
class DescriptorOutputStream : public juce::OutputStream
{
public:
    explicit DescriptorOutputStream(int fd) : fd(fd) {}
    ~DescriptorOutputStream() override { ::close(fd); }

    // Waits until the system has passed the data to the storage device. Destruction only closes,
    // so a caller that needs this must flush first.
    void flush() override { ::fsync(fd); }
    bool setPosition(juce::int64) override { return false; }
    juce::int64 getPosition() override { return written; }

    bool write(const void* data, size_t size) override
    {
        auto* bytes = static_cast<const char*>(data);
        // A write may take only part of the data, so it continues from where the last one stopped;
        // an interrupted call is repeated. On failure, written still counts the bytes that went
        // through.
        while (size > 0)
        {
            const auto n = ::write(fd, bytes, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            bytes += n;
            size -= (size_t) n;
            written += n;
        }
        return true;
    }

private:
    int fd;
    juce::int64 written = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DescriptorOutputStream)
};

// Inode numbers repeat between file systems, so the device is needed too. The pair survives a
// rename but says nothing about content, and may be reused once the file is deleted.
Identity identityOfStat(const struct stat& s)
{
    return {(juce::uint64) s.st_dev, (juce::uint64) s.st_ino};
}

// Hashes from the descriptor's current position to the end, leaving it there. Gives 64 lowercase
// hex digits, or an empty string when reading or setting up fails.
juce::String sha256Of(int fd)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (context == nullptr || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return {};
    juce::HeapBlock<char> buffer(65536);
    for (;;)
    {
        const auto n = ::read(fd, buffer.get(), 65536);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {};
        if (n == 0)
            break;
        EVP_DigestUpdate(context.get(), buffer.get(), (size_t) n);
    }
    unsigned char digest[32];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    return juce::String::toHexString(digest, (int) length, 0);
}
} // namespace

std::optional<Identity> check(const juce::File& file, juce::int64 expectedSize,
                              const juce::String& expectedSha256)
{
    if (file.getFullPathName().isEmpty())
        return std::nullopt;
    Descriptor fd(::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat s;
    // The cheap tests come first, so a file of the wrong size is never hashed. O_NOFOLLOW above
    // makes the open fail if the last path component is a symbolic link.
    if (fd.get() < 0 || ::fstat(fd.get(), &s) != 0 || !S_ISREG(s.st_mode) ||
        (juce::int64) s.st_size != expectedSize)
        return std::nullopt;
    const auto digest = sha256Of(fd.get());
    if (digest.isEmpty() || !digest.equalsIgnoreCase(expectedSha256))
        return std::nullopt;
    return identityOfStat(s);
}

std::optional<Identity> identityOf(const juce::File& file)
{
    struct stat s;
    // lstat describes a symbolic link itself, not its target, so a link put in the file's place
    // shows a different identity.
    if (file.getFullPathName().isEmpty() || ::lstat(file.getFullPathName().toRawUTF8(), &s) != 0)
        return std::nullopt;
    return identityOfStat(s);
}

std::unique_ptr<juce::OutputStream> createExclusive(const juce::File& file)
{
    // O_EXCL makes an existing name, even a dangling link, a failure. Only the owner gets access,
    // and the returned stream owns the descriptor.
    const int fd = ::open(file.getFullPathName().toRawUTF8(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    return std::make_unique<DescriptorOutputStream>(fd);
}

bool makePrivate(const juce::File& folder)
{
    return ::chmod(folder.getFullPathName().toRawUTF8(), 0700) == 0;
}
} // namespace VerifiedFile
