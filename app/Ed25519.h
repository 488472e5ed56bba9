#pragma once

#include <cstddef>
#include <cstdint>

/** Ed25519 signatures as in RFC 8032 (with SHA-512). Thread: any */
namespace Ed25519
{
static constexpr std::size_t publicKeySize = 32;
static constexpr std::size_t signatureSize = 64;

/** True when the 64-byte signature is the key's signature of exactly these message bytes. */
bool verify(const std::uint8_t* signature, const void* message, std::size_t messageSize,
            const std::uint8_t* publicKey);
} // namespace Ed25519
