#include "TempFolder.h"

#include "jamroom/lib/DeviceKey.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace norvex::veyra;

namespace
{

std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/** Verifies the 64-byte r||s signature against the 65-byte point with OpenSSL's own verifier. */
bool verify(const uint8_t pub[65], const std::string& text, const uint8_t sig[64])
{
    OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
    OSSL_PARAM_BLD_push_utf8_string(bld, OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0);
    OSSL_PARAM_BLD_push_octet_string(bld, OSSL_PKEY_PARAM_PUB_KEY, pub, 65);
    OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(bld);
    EVP_PKEY_CTX* pctx = EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr);
    EVP_PKEY* key = nullptr;
    EVP_PKEY_fromdata_init(pctx);
    EVP_PKEY_fromdata(pctx, &key, EVP_PKEY_PUBLIC_KEY, params);
    ECDSA_SIG* s = ECDSA_SIG_new();
    ECDSA_SIG_set0(s, BN_bin2bn(sig, 32, nullptr), BN_bin2bn(sig + 32, 32, nullptr));
    uint8_t* der = nullptr;
    const int derLength = i2d_ECDSA_SIG(s, &der);
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    const bool ok = key != nullptr && EVP_DigestVerifyInit(md, nullptr, EVP_sha256(), nullptr, key) == 1 &&
                    EVP_DigestVerify(md, der, static_cast<size_t>(derLength),
                                     reinterpret_cast<const uint8_t*>(text.data()), text.size()) == 1;
    EVP_MD_CTX_free(md);
    OPENSSL_free(der);
    ECDSA_SIG_free(s);
    EVP_PKEY_free(key);
    EVP_PKEY_CTX_free(pctx);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(bld);
    return ok;
}

} // namespace

TEST(FileKey, FirstUseCreatesAPrivateFileAndASecondKeyReadsTheSamePoint)
{
    veyratest::TempFolder dir;
    const auto path = dir.path / "device.pem";
    uint8_t first[65] = {};
    uint8_t second[65] = {};
    {
        FileKey key(path.string());
        ASSERT_TRUE(key.publicKey(first));
    }
    EXPECT_EQ(first[0], 4);
    ASSERT_TRUE(std::filesystem::exists(path));
    struct stat st = {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(readFile(path).find("-----BEGIN PRIVATE KEY-----"), std::string::npos);
    FileKey again(path.string());
    ASSERT_TRUE(again.publicKey(second));
    EXPECT_EQ(0, std::memcmp(first, second, 65));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1)
        << "no temporary file is left";
}

TEST(FileKey, SignaturesVerifyAndKeepTheirWidth)
{
    veyratest::TempFolder dir;
    FileKey key((dir.path / "k.pem").string());
    uint8_t pub[65];
    ASSERT_TRUE(key.publicKey(pub));
    // Some r or s start with a zero byte; every signature must still verify at 32 bytes each.
    int leadingZero = 0;
    // Two in 256 signatures have one; 5000 leave no room for chance.
    for (int i = 0; i < 5000 && (leadingZero == 0 || i < 50); ++i)
    {
        const std::string text = "challenge " + std::to_string(i);
        uint8_t sig[64];
        ASSERT_TRUE(key.sign(text, sig));
        ASSERT_TRUE(verify(pub, text, sig)) << text;
        leadingZero += (sig[0] == 0 || sig[32] == 0) ? 1 : 0;
        sig[10] ^= 1;
        ASSERT_FALSE(verify(pub, text, sig));
    }
    EXPECT_GT(leadingZero, 0);
}

TEST(FileKey, AKeyFileOfOursHoldingNoKeyIsReplacedByAPrivateNewKey)
{
    veyratest::TempFolder dir;
    const auto path = dir.path / "device.pem";
    {
        std::ofstream out(path);
        out << "not a key\n";
    }
    ::chmod(path.c_str(), 0644);
    FileKey key(path.string());
    uint8_t pub[65];
    uint8_t sig[64];
    ASSERT_TRUE(key.publicKey(pub));
    EXPECT_TRUE(key.sign("x", sig));
    EXPECT_TRUE(verify(pub, "x", sig));
    EXPECT_NE(key.problem().find("replaced by a new key"), std::string::npos);
    EXPECT_NE(readFile(path).find("PRIVATE KEY"), std::string::npos);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The next process reads the key that replaced the damaged file.
    FileKey again(path.string());
    uint8_t samePub[65];
    ASSERT_TRUE(again.publicKey(samePub));
    EXPECT_EQ(std::memcmp(pub, samePub, 65), 0);
    EXPECT_TRUE(again.problem().empty());
}

// A file we may not even read (mode 0) is still our own and is replaced the same way.
TEST(FileKey, AnUnreadableKeyFileOfOursIsReplaced)
{
    veyratest::TempFolder dir;
    const auto path = dir.path / "device.pem";
    {
        std::ofstream out(path);
        out << "-----BEGIN PRIVATE KEY-----\ncut short\n";
    }
    ::chmod(path.c_str(), 0);
    FileKey key(path.string());
    uint8_t pub[65];
    EXPECT_TRUE(key.publicKey(pub));
    EXPECT_NE(readFile(path).find("END PRIVATE KEY"), std::string::npos);
}

TEST(FileKey, AKeyFileOfAnotherUserOrAFolderIsLeftAloneAndTheKeyWorksWithoutIdentity)
{
    veyratest::TempFolder dir;
    std::filesystem::path theirs = "/etc/passwd";
    std::string before;
    if (::geteuid() == 0)
    {
        // Run as root, a file of our own is handed to another user.
        theirs = dir.path / "theirs.pem";
        std::ofstream(theirs) << "not a key\n";
        ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    }
    before = readFile(theirs);
    FileKey key(theirs.string());
    uint8_t pub[65];
    uint8_t sig[64];
    EXPECT_FALSE(key.publicKey(pub));
    EXPECT_FALSE(key.sign("x", sig));
    EXPECT_NE(key.problem().find("belongs to another user"), std::string::npos);
    EXPECT_EQ(readFile(theirs), before);

    const auto locked = dir.path / "locked.pem";
    std::filesystem::create_directory(locked); // opening a folder for reading fails with another error
    FileKey folder(locked.string());
    EXPECT_FALSE(folder.publicKey(pub));
    EXPECT_TRUE(std::filesystem::is_directory(locked));
}

TEST(CallbackKey, OnlyAResultOfOneSignsAndThePointMustStartWithFour)
{
    uint8_t point[65] = {4};
    point[64] = 9;
    int answer = 1;
    CallbackKey key(point,
                    [&](const std::string&, uint8_t out[64])
                    {
                        std::memset(out, 7, 64);
                        return answer == 1;
                    });
    uint8_t out[65];
    uint8_t sig[64];
    EXPECT_TRUE(key.publicKey(out));
    EXPECT_EQ(out[64], 9);
    EXPECT_TRUE(key.sign("t", sig));
    answer = 2;
    EXPECT_FALSE(key.sign("t", sig));
    point[0] = 2;
    CallbackKey bad(point, nullptr);
    EXPECT_FALSE(bad.publicKey(out));
    EXPECT_FALSE(bad.sign("t", sig));
}
