#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;

namespace norvex::veyra
{

/** The installation's P-256 identity towards the relays: its public point and ECDSA signatures.

    Public key: 65 bytes, 4 then X and Y big-endian. Signature: SHA-256 ECDSA as r then s, 32 bytes each.
*/
class DeviceKey
{
public:
    virtual ~DeviceKey() = default;
    /** Fills the 65 bytes of the uncompressed public point; false when there is no key. Thread: any. */
    virtual bool publicKey(uint8_t out[65]) = 0;
    /** Signs the text's bytes; false on any failure. Thread: any. */
    virtual bool sign(const std::string& text, uint8_t out[64]) = 0;
};

/** A device key kept in a PEM file of the current user's alone, made on first use.

    A file of the user's own that holds no key is replaced by a new one (the device's public key then
    changes, and problem() says so); a file another user owns is left untouched and the device works
    without an identity (every call answers false). A new key is written to a temporary file of mode 0600
    and moved over the path, so a crash never leaves half a key.
*/
class FileKey : public DeviceKey
{
public:
    explicit FileKey(std::string keyPath);
    ~FileKey() override;

    bool publicKey(uint8_t out[65]) override;
    bool sign(const std::string& text, uint8_t out[64]) override;

    /** Loads the key, or makes and stores one when no file exists; whether a key is held. Thread: any. */
    bool loadOrCreate();
    /** Why the last load failed, or what it had to do besides (empty when nothing). Thread: any. */
    std::string problem();

private:
    bool loadOrCreateLocked();

    std::string path;
    std::mutex lock;
    EVP_PKEY* key = nullptr;
    bool unusable = false;
    std::string lastProblem;

    FileKey(const FileKey&) = delete;
    FileKey& operator=(const FileKey&) = delete;
};

/** A device key that the host keeps: the public point is given, signatures come from its callback. */
class CallbackKey : public DeviceKey
{
public:
    using SignFunction = std::function<bool(const std::string& text, uint8_t out[64])>;
    CallbackKey(const uint8_t pub[65], SignFunction signFunction);

    bool publicKey(uint8_t out[65]) override;
    bool sign(const std::string& text, uint8_t out[64]) override;

private:
    uint8_t point[65];
    SignFunction signer;
};

} // namespace norvex::veyra
