/*
 * Checks an Ed25519 signature through OpenSSL, answering false alike for a mismatch and for a key
 * or context that could not be made.
 */
#include "app/Ed25519.h"

#include <openssl/evp.h>

#include <memory>

namespace Ed25519
{
bool verify(const std::uint8_t* signature, const void* message, std::size_t messageSize,
            const std::uint8_t* publicKey)
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey, publicKeySize), &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (key == nullptr || context == nullptr)
        return false;

    // Ed25519 hashes the message itself: no separate digest, one-shot verification.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Compared with 1 because OpenSSL returns 0 for a mismatch but may return a negative value for
    // other errors, which would convert to true.
    return EVP_DigestVerify(context.get(), signature, signatureSize,
                            static_cast<const unsigned char*>(message), messageSize) == 1;
}
} // namespace Ed25519
