/*
 * These tests check where trust anchors come from: a readable SSL_CERT_FILE first, then the
 * folders in SSL_CERT_DIR, then the system folders passed in. A file is reported by its path,
 * while folders are merged into one bundle with a certificate count. Tests that depend on the
 * variables or need files create a CleanEnvironment first, since it clears the variables and
 * supplies a temporary folder. The certificates are only markers around a short body, so the tests
 * cover text handling and not certificate parsing.
 */
#include "wire/TrustAnchors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace norvex::veyra;

namespace
{

// There is no line break at the end, so the expected bundles below add one after each certificate.
std::string pem(const std::string& body)
{
    return "-----BEGIN CERTIFICATE-----\n" + body + "\n-----END CERTIFICATE-----";
}

/** Saves and clears both variables, and puts them back afterwards. */
struct CleanEnvironment
{
    std::string file, dir;
    // These tell a variable that was unset from one that was set to an empty string, so each is
    // restored as it was.
    bool hadFile, hadDir;
    std::filesystem::path folder;
    CleanEnvironment()
    {
        const char* f = std::getenv("SSL_CERT_FILE");
        const char* d = std::getenv("SSL_CERT_DIR");
        hadFile = f != nullptr;
        hadDir = d != nullptr;
        // The values are copied before unsetenv, because the pointers from getenv may not outlive
        // a change to the environment.
        file = f ? f : "";
        dir = d ? d : "";
        ::unsetenv("SSL_CERT_FILE");
        ::unsetenv("SSL_CERT_DIR");
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
        char pattern[] = "/tmp/veyra-anchors-XXXXXX";
        folder = ::mkdtemp(pattern);
    }
    ~CleanEnvironment()
    {
        hadFile ? (void) ::setenv("SSL_CERT_FILE", file.c_str(), 1) : (void) ::unsetenv("SSL_CERT_FILE");
        hadDir ? (void) ::setenv("SSL_CERT_DIR", dir.c_str(), 1) : (void) ::unsetenv("SSL_CERT_DIR");
        std::filesystem::remove_all(folder);
    }
    // Creates missing parent folders, so names such as "one/x.pem" work. The stream is a temporary
    // that closes at the end of its statement, so the content is on disk before the path is
    // returned.
    std::string write(const std::string& name, const std::string& content)
    {
        const auto p = folder / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
};

} // namespace

TEST(TrustAnchors, ReadableCertFileWinsEvenWithCertDirSet)
{
    CleanEnvironment env;
    const std::string file = env.write("ca.pem", pem("A"));
    ::setenv("SSL_CERT_FILE", file.c_str(), 1);
    ::setenv("SSL_CERT_DIR", env.folder.c_str(), 1);
    const TrustAnchors a = loadTrustAnchors({"/nowhere"});
    EXPECT_EQ(a.file, file);
    EXPECT_EQ(a.source, "SSL_CERT_FILE");
    EXPECT_TRUE(a.bundle.empty());
    // A certificate file is passed on by path, so nothing is counted.
    EXPECT_EQ(a.count, 0);
}

TEST(TrustAnchors, MissingCertFileFallsBackToTheDirectoriesInOrder)
{
    CleanEnvironment env;
    env.write("one/x.pem", pem("ONE"));
    env.write("two/x.pem", pem("TWO") + "\n" + pem("ONE"));
    const std::string missing = (env.folder / "missing.pem").string();
    ::setenv("SSL_CERT_FILE", missing.c_str(), 1);
    // The double colon leaves an empty entry between the folders, which must add no folder.
    const std::string dirs = (env.folder / "one").string() + "::" + (env.folder / "two").string();
    ::setenv("SSL_CERT_DIR", dirs.c_str(), 1);
    const TrustAnchors a = loadTrustAnchors({});
    EXPECT_EQ(a.source, "SSL_CERT_FILE is set but cannot be read (" + missing + "); SSL_CERT_DIR");
    // ONE comes first because its folder does, and its second copy in the other folder is dropped.
    EXPECT_EQ(a.bundle, pem("ONE") + "\n" + pem("TWO") + "\n") << "the same certificate stands once";
    EXPECT_EQ(a.count, 2);
    EXPECT_TRUE(a.file.empty());
}

TEST(TrustAnchors, FilesAreReadInNameOrderAndDotFilesAreSkipped)
{
    CleanEnvironment env;
    env.write("b.pem", "junk before " + pem("B") + " junk after");
    env.write("a.crt", pem("A"));
    env.write(".hidden", pem("H"));
    // 40 characters reach ten characters into the end line, so the block never closes and C must
    // not be collected.
    env.write("c.pem", pem("C").substr(0, 40)); // a begin line without its end
    std::filesystem::create_directory(env.folder / "sub");
    const auto [bundle, count] = collectCertificates({env.folder.string(), "/no/such/folder"});
    EXPECT_EQ(bundle, pem("A") + "\n" + pem("B") + "\n");
    EXPECT_EQ(count, 2);
}

TEST(TrustAnchors, NothingSetAndNoSystemFoldersGivesNeitherFileNorBundle)
{
    CleanEnvironment env;
    const TrustAnchors a = loadTrustAnchors({});
    EXPECT_TRUE(a.file.empty());
    EXPECT_TRUE(a.bundle.empty());
    env.write("sys/r.pem", pem("R"));
    const TrustAnchors system = loadTrustAnchors({(env.folder / "sys").string()});
    EXPECT_EQ(system.source, "system certificate directories");
    EXPECT_EQ(system.count, 1);
    EXPECT_EQ(splitCertDirs(":a::b:"), (std::vector<std::string>{"a", "b"}));
}
