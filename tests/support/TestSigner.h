#pragma once

#include <juce_core/juce_core.h>

#include <openssl/evp.h>

#include <memory>

/** An Ed25519 key pair made for one test, and the signed envelopes of update documents. */
class TestSigner
{
public:
    TestSigner()
    {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
        EVP_PKEY* made = nullptr;
        EVP_PKEY_keygen_init(context.get());
        EVP_PKEY_keygen(context.get(), &made);
        key.reset(made);
    }

    /** The public key as 64 lower-case hexadecimal digits. */
    juce::String publicKeyHex() const
    {
        unsigned char raw[32];
        size_t size = sizeof raw;
        EVP_PKEY_get_raw_public_key(key.get(), raw, &size);
        return juce::String::toHexString(raw, (int) size, 0);
    }

    /** The 64-byte signature of the text's UTF-8 bytes. */
    juce::MemoryBlock sign(const juce::String& text) const
    {
        const auto bytes = text.toStdString();
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get());
        unsigned char signature[64];
        size_t size = sizeof signature;
        EVP_DigestSign(context.get(), signature, &size, reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size());
        return {signature, size};
    }

    /** An envelope object around the payload text, signed by this key. */
    juce::var envelope(const juce::String& payloadText) const
    {
        const auto signature = sign(payloadText);
        auto* object = new juce::DynamicObject();
        object->setProperty("format", 1);
        object->setProperty("payload", payloadText);
        object->setProperty("signature", juce::Base64::toBase64(signature.getData(), signature.getSize()));
        return juce::var(object);
    }

    /** The manifest text of the payload object, optionally with a nested policy envelope. */
    juce::String manifest(const juce::var& payload, const juce::var& policy = {}) const
    {
        auto env = envelope(juce::JSON::toString(payload, true));
        if (!policy.isVoid())
            env.getDynamicObject()->setProperty("policy", policy);
        return juce::JSON::toString(env, true);
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, &EVP_PKEY_free};
};
