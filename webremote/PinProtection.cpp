/*
 * Encrypts a short text with AES-256-GCM and turns it back, under a key kept in a file of its own.
 * Both directions get the key through loadKey, which writes a new file when none of the right size
 * is there. They must also agree on the byte order nonce, tag, cipher text. A failed step gives an
 * empty string.
 */
#include "webremote/PinProtection.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr size_t keySize = 32, nonceSize = 12, tagSize = 16;

/** The key, made with mode 0600 when the file does not exist yet. */
bool loadKey(const juce::File& keyFile, juce::uint8* key)
{
    juce::MemoryBlock stored;
    if (keyFile.existsAsFile() && keyFile.loadFileAsData(stored) && stored.getSize() == keySize)
    {
        memcpy(key, stored.getData(), keySize);
        return true;
    }
    // A file of any other length is replaced by a new key, and texts made with the old one then no
    // longer decrypt.
    if (!PinProtection::randomBytes(key, keySize))
        return false;
    keyFile.getParentDirectory().createDirectory();
    // O_EXCL fails while the name exists, so the old file goes first. Creating anew also makes the
    // 0600 mode count, as open applies it only to files it creates.
    keyFile.deleteFile();
    const int fd =
        ::open(keyFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, key, keySize) == (ssize_t) keySize;
    ::close(fd);
    return written;
}
} // namespace

bool PinProtection::randomBytes(void* data, size_t size)
{
    return RAND_bytes(static_cast<unsigned char*>(data), (int) size) == 1;
}

juce::String PinProtection::protect(const juce::String& secret, const juce::File& keyFile)
{
    juce::uint8 key[keySize];
    if (!loadKey(keyFile, key))
        return {};
    const auto plain = secret.toStdString();
    juce::MemoryBlock out(nonceSize + tagSize + plain.size());
    auto* bytes = static_cast<unsigned char*>(out.getData());
    // GCM needs a different nonce for each message under one key, so it is drawn per call.
    if (!randomBytes(bytes, nonceSize))
        return {};
    auto* ctx = EVP_CIPHER_CTX_new();
    int length = 0;
    // The tag exists only after the final step, so it is fetched last, into the gap left before
    // the cipher text.
    bool ok =
        ctx != nullptr && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, bytes) == 1 &&
        EVP_EncryptUpdate(ctx, bytes + nonceSize + tagSize, &length,
                          reinterpret_cast<const unsigned char*>(plain.data()), (int) plain.size()) == 1 &&
        EVP_EncryptFinal_ex(ctx, bytes + nonceSize + tagSize + length, &length) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, (int) tagSize, bytes + nonceSize) == 1;
    EVP_CIPHER_CTX_free(ctx);
    return ok ? "gcm:" + out.toBase64Encoding() : juce::String();
}

juce::String PinProtection::unprotect(const juce::String& text, const juce::File& keyFile)
{
    // Checked before loadKey, which would otherwise create a key that cannot open this text.
    if (!text.startsWith("gcm:") || !keyFile.existsAsFile())
        return {};
    juce::MemoryBlock in;
    // The length check keeps cipherLength from going negative; exactly 28 bytes is an encrypted
    // empty text.
    if (!in.fromBase64Encoding(text.substring(4)) || in.getSize() < nonceSize + tagSize)
        return {};
    juce::uint8 key[keySize];
    if (!loadKey(keyFile, key))
        return {};
    auto* bytes = static_cast<unsigned char*>(in.getData());
    const int cipherLength = (int) (in.getSize() - nonceSize - tagSize);
    juce::HeapBlock<char> plain((size_t) cipherLength + 1, true);
    auto* ctx = EVP_CIPHER_CTX_new();
    int length = 0, tail = 0;
    // The tag must be set before the final step, which compares it; plain text is returned only
    // when that passes.
    bool ok = ctx != nullptr && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, bytes) == 1 &&
              EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.get()), &length,
                                bytes + nonceSize + tagSize, cipherLength) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, (int) tagSize, bytes + nonceSize) == 1 &&
              EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.get()) + length, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    return ok ? juce::String::fromUTF8(plain.get(), length + tail) : juce::String();
}
