#include "jamroom/lib/DeviceKey.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norvex::veyra
{

namespace
{

/** Writes the PEM text to a new file of mode 0600 beside the path, then moves it over the path. */
bool replaceFile(const std::string& path, const std::string& pem)
{
    // A fresh name of its own (mode 0600 from the start), so two writers never share a half-written file.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    size_t done = 0;
    bool ok = true;
    while (done < pem.size())
    {
        const ssize_t n = ::write(fd, pem.data() + done, pem.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temp.c_str());
    return false;
}

} // namespace

FileKey::FileKey(std::string keyPath) : path(std::move(keyPath)) {}

FileKey::~FileKey()
{
    EVP_PKEY_free(key);
}

std::string FileKey::problem()
{
    std::lock_guard<std::mutex> guard(lock);
    return lastProblem;
}

bool FileKey::loadOrCreate()
{
    std::lock_guard<std::mutex> guard(lock);
    return loadOrCreateLocked();
}

bool FileKey::loadOrCreateLocked()
{
    if (key != nullptr)
        return true;
    if (unusable)
        return false;

    if (FILE* f = std::fopen(path.c_str(), "rb"))
    {
        key = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
        std::fclose(f);
        if (key != nullptr)
            return true;
    }
    const int openError = errno;
    struct stat existing;
    if (::lstat(path.c_str(), &existing) == 0)
    {
        // Another user's file at our path is theirs to keep: replacing it would hand them our identity's
        // file, or take theirs away.
        if (existing.st_uid != ::geteuid())
        {
            unusable = true;
            lastProblem =
                "the device key file " + path + " belongs to another user; working without a device key";
            return false;
        }
        if (S_ISDIR(existing.st_mode))
        {
            unusable = true;
            lastProblem = "the device key file " + path + " is a folder; working without a device key";
            return false;
        }
        // Our own file holding no key (damaged, emptied, or not a key at all) is replaced by a new key: a
        // device without one cannot reach the relays, and nothing else can be made of the file.
        lastProblem = "the device key file " + path + " held no readable key and was replaced by a new key";
    }
    else if (openError != ENOENT)
    {
        unusable = true;
        lastProblem = "the device key file " + path + " cannot be opened (" + std::strerror(openError) +
                      "); working without a device key";
        return false;
    }

    key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    if (key == nullptr)
    {
        lastProblem = "no device key could be made";
        return false;
    }
    std::string pem;
    if (BIO* bio = BIO_new(BIO_s_mem()))
    {
        if (PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1)
        {
            char* data = nullptr;
            const long n = BIO_get_mem_data(bio, &data);
            pem.assign(data, static_cast<size_t>(n));
        }
        BIO_free(bio);
    }
    // A key that cannot be stored is still used for this process; the next one makes another.
    if (pem.empty() || !replaceFile(path, pem))
        lastProblem = "the new device key could not be stored at " + path;
    return true;
}

bool FileKey::publicKey(uint8_t out[65])
{
    std::lock_guard<std::mutex> guard(lock);
    if (!loadOrCreateLocked())
        return false;
    size_t length = 0;
    uint8_t buffer[128];
    if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY, buffer, sizeof(buffer),
                                        &length) != 1 ||
        length != 65)
        return false;
    std::memcpy(out, buffer, 65);
    return true;
}

bool FileKey::sign(const std::string& text, uint8_t out[64])
{
    std::lock_guard<std::mutex> guard(lock);
    if (!loadOrCreateLocked())
        return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (ctx == nullptr)
        return false;
    uint8_t der[80];
    size_t derLength = sizeof(der);
    const bool signedOk =
        EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
        EVP_DigestSign(ctx, der, &derLength, reinterpret_cast<const uint8_t*>(text.data()), text.size()) == 1;
    EVP_MD_CTX_free(ctx);
    if (!signedOk)
        return false;

    const uint8_t* p = der;
    ECDSA_SIG* sig = d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(derLength));
    if (sig == nullptr)
        return false;
    const BIGNUM* r = nullptr;
    const BIGNUM* s = nullptr;
    ECDSA_SIG_get0(sig, &r, &s);
    const bool ok = BN_bn2binpad(r, out, 32) == 32 && BN_bn2binpad(s, out + 32, 32) == 32;
    ECDSA_SIG_free(sig);
    return ok;
}

CallbackKey::CallbackKey(const uint8_t pub[65], SignFunction signFunction) : signer(std::move(signFunction))
{
    std::memcpy(point, pub, 65);
}

bool CallbackKey::publicKey(uint8_t out[65])
{
    std::memcpy(out, point, 65);
    return point[0] == 4;
}

bool CallbackKey::sign(const std::string& text, uint8_t out[64])
{
    return signer && signer(text, out);
}

} // namespace norvex::veyra
