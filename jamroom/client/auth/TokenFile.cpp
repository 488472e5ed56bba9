/*
 * Keeps the refresh token on disk, sealed with AES-256-GCM under a random key that lies in a file
 * of its own beside it. Saving fetches or makes the key, seals the token and swaps the new file in
 * by a rename; loading reads the key, opens the sealed bytes and gives back the text. The token
 * file holds the nonce, the ciphertext and the tag, in that order. Failures are not reported: a
 * save that fails leaves the earlier token file in place, and a load that fails returns an empty
 * text, which means signed out.
 */
#include "jamroom/client/auth/TokenFile.h"

#include "platform/StandardFolders.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace VeyraAuth
{

namespace
{

/** Bound into every sealed token, so a file of another program under the same key does not open. */
constexpr const char* identifier = "com.tessaronomi.nomi.account";
// 12 bytes is the nonce length OpenSSL takes for GCM unless told otherwise, so none is set below.
// Changing either size, or the identifier, makes token files already written fail to open.
constexpr size_t nonceBytes = 12, tagBytes = 16;
using Key = std::array<unsigned char, 32>;

juce::File dataFolder()
{
    const auto base = StandardFolders::applicationData();
    // An empty or relative base would put the files wherever the program happens to run; the empty
    // File returned instead tells the callers that there is no place to store.
    if (base.getFullPathName().isEmpty() || !juce::File::isAbsolutePath(base.getFullPathName()))
        return {};
    auto folder = base.getChildFile("TessaroNomi");
    folder.createDirectory();
    return folder;
}

/** Reads the key when it is a regular file of 32 bytes that only this user can read. */
std::optional<Key> readKey(const std::string& path)
{
    // O_NOFOLLOW refuses a symbolic link in the key's place, and O_CLOEXEC keeps the descriptor
    // from programs started meanwhile, such as the browser opener.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st
    {
    };
    std::optional<Key> key;
    // The checks use the open descriptor, not the path, so they hold for the very file that is
    // read. Mode 0600 passes; 0644 fails, because 0644 & 077 is 044.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 &&
        st.st_size == 32)
    {
        Key k{};
        if (::read(fd, k.data(), k.size()) == (ssize_t) k.size())
            key = k;
        OPENSSL_cleanse(k.data(), k.size());
    }
    ::close(fd);
    return key;
}

/** The key, made when there is none or when the one there may not be trusted. */
std::optional<Key> keyForWriting(const std::string& path)
{
    if (auto key = readKey(path))
        return key;
    ::unlink(path.c_str());
    Key k{};
    if (RAND_bytes(k.data(), (int) k.size()) != 1)
        return std::nullopt;
    // O_EXCL makes the call fail if a file has appeared at the path since the unlink, so the key
    // is written only to a file created here. A token sealed under an earlier key no longer opens
    // with the new one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::nullopt;
    const bool whole = ::write(fd, k.data(), k.size()) == (ssize_t) k.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!whole)
    {
        ::unlink(path.c_str());
        return std::nullopt;
    }
    return k;
}

std::optional<std::vector<unsigned char>> seal(const Key& key, const std::string& clear)
{
    std::vector<unsigned char> out(nonceBytes + clear.size() + tagBytes);
    // Each save draws a new nonce, since GCM loses its protection when a nonce is used twice under
    // one key.
    if (RAND_bytes(out.data(), (int) nonceBytes) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0, m = 0;
    // The order is fixed: key and nonce, then the identifier as associated data (no output
    // buffer), then the text, then the tag once the final call is done. The ciphertext is as long
    // as the text, so a 40-byte token gives 12 + 40 + 16 = 68 bytes.
    bool ok = ctx != nullptr &&
              EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), out.data()) == 1 &&
              EVP_EncryptUpdate(ctx, nullptr, &n, (const unsigned char*) identifier,
                                (int) std::char_traits<char>::length(identifier)) == 1 &&
              EVP_EncryptUpdate(ctx, out.data() + nonceBytes, &n, (const unsigned char*) clear.data(),
                                (int) clear.size()) == 1 &&
              EVP_EncryptFinal_ex(ctx, out.data() + nonceBytes + n, &m) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, (int) tagBytes,
                                  out.data() + nonceBytes + clear.size()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    return out;
}

std::optional<std::string> open(const Key& key, const std::vector<unsigned char>& sealed)
{
    // Without this check the subtraction below would wrap around for a file shorter than 28 bytes.
    if (sealed.size() < nonceBytes + tagBytes)
        return std::nullopt;
    const size_t length = sealed.size() - nonceBytes - tagBytes;
    std::string clear(length, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0, m = 0;
    std::array<unsigned char, tagBytes> tag{};
    std::copy(sealed.end() - (long) tagBytes, sealed.end(), tag.begin());
    // The tag must be set before the final call, which succeeds only if key, nonce, identifier and
    // ciphertext all match it.
    bool ok = ctx != nullptr &&
              EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) == 1 &&
              EVP_DecryptUpdate(ctx, nullptr, &n, (const unsigned char*) identifier,
                                (int) std::char_traits<char>::length(identifier)) == 1 &&
              EVP_DecryptUpdate(ctx, (unsigned char*) clear.data(), &n, sealed.data() + nonceBytes,
                                (int) length) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, (int) tagBytes, tag.data()) == 1 &&
              EVP_DecryptFinal_ex(ctx, (unsigned char*) clear.data() + n, &m) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
    {
        // The text was decrypted before the tag was checked, so on failure it is wiped and not
        // handed out.
        OPENSSL_cleanse(clear.data(), clear.size());
        return std::nullopt;
    }
    return clear;
}

} // namespace

juce::File refreshTokenPath()
{
    const auto folder = dataFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile("veyra-refresh.dat");
}

juce::File refreshKeyPath()
{
    const auto folder = dataFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile("veyra-refresh.key");
}

void saveRefreshToken(const juce::String& token)
{
    const auto path = refreshTokenPath();
    if (path == juce::File())
        return;
    if (token.isEmpty())
    {
        // Signing out removes the token file alone; the key stays and serves the next save.
        path.deleteFile();
        return;
    }
    auto key = keyForWriting(refreshKeyPath().getFullPathName().toStdString());
    if (!key)
        return;
    std::string clear = token.toStdString();
    auto sealed = seal(*key, clear);
    // OPENSSL_cleanse is used because the compiler may drop a plain memset on a buffer that is not
    // read again.
    OPENSSL_cleanse(clear.data(), clear.size());
    OPENSSL_cleanse(key->data(), key->size());
    if (!sealed)
        return;

    const std::string target = path.getFullPathName().toStdString();
    // The bytes go to a second file in the same folder and reach the disk before the rename
    // replaces the old file in one step. A crash in between leaves the earlier token whole, and
    // O_TRUNC clears a leftover ".new" at the next save.
    const std::string fresh = target + ".new";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const bool whole =
        ::write(fd, sealed->data(), sealed->size()) == (ssize_t) sealed->size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!whole || std::rename(fresh.c_str(), target.c_str()) != 0)
        ::unlink(fresh.c_str());
}

juce::String loadRefreshToken()
{
    const auto path = refreshTokenPath();
    if (path == juce::File() || !path.existsAsFile())
        return {};
    juce::MemoryBlock bytes;
    if (!path.loadFileAsData(bytes) || bytes.getSize() == 0)
        return {};
    // Loading never makes a key: a new one could not open the existing file, so without a usable
    // key the account counts as signed out.
    auto key = readKey(refreshKeyPath().getFullPathName().toStdString());
    if (!key)
        return {};
    const auto* data = static_cast<const unsigned char*>(bytes.getData());
    auto clear = open(*key, std::vector<unsigned char>(data, data + bytes.getSize()));
    OPENSSL_cleanse(key->data(), key->size());
    if (!clear)
        return {};
    // fromUTF8 copies the bytes, so the decrypted buffer can be wiped before the return.
    const auto token = juce::String::fromUTF8(clear->data(), (int) clear->size());
    OPENSSL_cleanse(clear->data(), clear->size());
    return token;
}

} // namespace VeyraAuth
