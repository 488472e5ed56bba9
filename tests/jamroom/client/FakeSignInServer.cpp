/*
 * Turns a PKCE verifier into its S256 challenge, the SHA-256 digest in base64url without padding,
 * using OpenSSL alone.
 */
#include "FakeSignInServer.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

std::string FakeSignInServer::challengeOf(const std::string& verifier)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    unsigned char b64[64] = {};
    // The 32 digest bytes give 44 characters, the last a '=', so 43 remain.
    const int n = EVP_EncodeBlock(b64, digest, sizeof digest);
    std::string s(reinterpret_cast<char*>(b64), (size_t) n);
    for (auto& c : s)
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!s.empty() && s.back() == '=')
        s.pop_back();
    return s;
}
