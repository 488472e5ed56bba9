/*
 * Tests how a manifest is judged, entirely on texts in memory: version parsing and comparison, the
 * manifest's address, and the checks that turn a signed envelope into a release or an error. The
 * helpers build a payload that passes, a test changes one detail, and the fixture signs the result
 * and checks it against a fixed running version. Refusals are compared by their text, so a payload
 * refused for the wrong reason fails as well. A bad signature is kept apart from a signed release
 * that cannot be used.
 */
#include "app/Ota.h"

#include "support/TestSigner.h"
#include "support/UpdateDocuments.h"

#include <gtest/gtest.h>

namespace
{
const juce::String server = "https://updates.example.test";
// The version cases of the release tests are chosen around this one: 2.5.3 is older, 2.5.5 and
// 2.6.0 are newer.
const juce::String running = "2.5.4";
// 64 hex digits in lower case, the form in which a checked release stores its digest.
const juce::String sha = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

/** A release payload that passes every check; tests change one thing at a time. */
juce::var goodPayload(const juce::String& platform = "linux-x86_64",
                      const juce::String& fileName = "Tessaro-2.6.0.zip")
{
    auto payload = releasePayload(server, "2.6.0", fileName, sha, 1234, platform);
    payload.getDynamicObject()->setProperty("notes", "Faster meters.");
    return payload;
}

// The product field sets a policy apart from a release; a release payload carrying this product is
// refused further down.
juce::var policyPayload(const juce::String& minSupported, const juce::String& platform = "linux-x86_64")
{
    auto* policy = new juce::DynamicObject();
    policy->setProperty("product", "orlan-policy");
    policy->setProperty("app", "tessaro-nomi");
    policy->setProperty("platform", platform);
    policy->setProperty("min_supported", minSupported);
    // The var takes shared ownership of the object, so nothing has to delete it.
    return juce::var(policy);
}

void setFile(juce::var& payload, const char* key, const juce::var& value)
{
    // A var holding an object refers to it, so the change reaches the caller's payload although
    // the lookup returns a var by value.
    payload["file"].getDynamicObject()->setProperty(key, value);
}

// Both signers produce correct signatures, but the check is given the key of signer alone. What
// stranger signs therefore fails for its key, not for its form.
struct OtaCheck : testing::Test
{
    TestSigner signer;
    TestSigner stranger;

    // Takes a finished manifest, for tests that damage the envelope. The platform is the one the
    // program claims to run on, independent of what the payload says.
    Ota::Release check(const juce::String& manifest, const juce::String& platform = "linux-x86_64")
    {
        return Ota::checkRelease(manifest, running, {signer.publicKeyHex()}, "tessaro-nomi", platform,
                                 server);
    }
    // Signs the payload first, so any refusal is about its content.
    Ota::Release check(const juce::var& payload, const juce::String& platform = "linux-x86_64")
    {
        return check(signer.manifest(payload), platform);
    }
};
} // namespace

TEST(OtaVersions, CompareAsTheReleaseNumbersRead)
{
    struct Case
    {
        const char *a, *b;
        int expected;
    } cases[] = {
        {"v2.5.4", "2.5.4", 0},     {"  2.5.4 \t", "2.5.4", 0}, {"2.5.4.0", "2.5.4", 0},
        {"2.5", "2.5.0", 0},        {"2.5.4f", "2.5.4", 1},     {"2.5.4f", "2.5.4.1", 0},
        {"2.10.0", "2.9.9", 1},     {"2.9.9", "2.10.0", -1},    {"1000001.0.0", "1000000.0.0", 0},
        {"2.5.4-beta", "2.5.4", 0}, {"1..2", "1.0.2", 0},       {"-3.0.0", "0.0.0", 0},
        {"f7.1.0", "7.1.0", 0},     {"", "0.0.0", 0},           {"2.5.3", "2.5.4", -1},
        {"V3", "2.99.99", 1},       {"2.5.4.0.1", "2.5.4", 1},  {"99999999999999999999.0.0", "1000000", 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Ota::compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments has to flip the sign, and equal versions have to stay equal.
        EXPECT_EQ(Ota::compareVersions(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(OtaVersions, ParseKeepsEveryPieceAndReadsTheFixSuffix)
{
    // The suffix becomes a fourth piece, while a short version is filled up to three. Empty pieces
    // read as 0, the one after a final dot included, so "1..2." gives four pieces. A piece without
    // digits, such as "x" or a lone "f", is 0 too.
    EXPECT_EQ(Ota::parseVersion("2.5.4f"), juce::Array<int>({2, 5, 4, 1}));
    EXPECT_EQ(Ota::parseVersion("2.5"), juce::Array<int>({2, 5, 0}));
    EXPECT_EQ(Ota::parseVersion("1..2."), juce::Array<int>({1, 0, 2, 0}));
    EXPECT_EQ(Ota::parseVersion(" +4.x.7"), juce::Array<int>({4, 0, 7}));
    EXPECT_EQ(Ota::parseVersion("f.F"), juce::Array<int>({0, 0, 0}));
}

TEST(OtaVersions, PlainVersionIsThreeRunsOfDigits)
{
    // Stricter than the parser: blanks, a prefix, a sign or a suffix are refused instead of being
    // read past. Three runs of digits are not enough either, as the last two cases show: 16
    // characters pass and 21 do not.
    struct Case
    {
        const char* text;
        bool plain;
    } cases[] = {{"2.6.0", true},    {"10.20.30", true},         {"2.6", false},
                 {"2.6.0.1", false}, {"v2.6.0", false},          {"2.6.0-beta", false},
                 {"2..0", false},    {" 2.6.0", false},          {"2.+6.0", false},
                 {"", false},        {"123456.123456.12", true}, {"1234567.1234567.12345", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Ota::isPlainVersion(c.text), c.plain) << c.text;
}

TEST(OtaVersions, ManifestAddressIsOnTheConfiguredServer)
{
    Ota::Settings servers;
    servers.updateServer = "http://127.0.0.1:8080";
    EXPECT_EQ(Ota::manifestUrl(servers),
              "http://127.0.0.1:8080/v1/tessaro-nomi/linux-x86_64/stable/latest.json");
}

TEST_F(OtaCheck, AcceptsAReleaseSignedByAnyKeyOfTheList)
{
    const auto manifest = signer.manifest(goodPayload());
    // The matching key comes last, after a text too short to be a key and a valid key of someone
    // else, so the search must go on past both.
    const auto r =
        Ota::checkRelease(manifest, running, {"abcd", stranger.publicKeyHex(), signer.publicKeyHex()},
                          "tessaro-nomi", "linux-x86_64", server);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.error, "");
    EXPECT_FALSE(r.required);
    EXPECT_EQ(r.version, "2.6.0");
    EXPECT_EQ(r.fileName, "Tessaro-2.6.0.zip");
    EXPECT_EQ(r.url, server + "/v1/files/tessaro-nomi/linux-x86_64/2.6.0/Tessaro-2.6.0.zip");
    EXPECT_EQ(r.sha256, sha);
    EXPECT_EQ(r.size, 1234);
    EXPECT_EQ(r.notes, "Faster meters.");

    // The same manifest fails once the signer's key is off the list.
    EXPECT_FALSE(Ota::checkRelease(manifest, running, {stranger.publicKeyHex()}, "tessaro-nomi",
                                   "linux-x86_64", server)
                     .ok);
}

TEST_F(OtaCheck, RejectsEveryBrokenEnvelopeAsUnsigned)
{
    // The envelope carries the payload as text and the signature covers that exact text, so the
    // cases below work on the string and not on the object.
    const auto payloadText = juce::JSON::toString(goodPayload(), true);
    const auto valid = signer.envelope(payloadText);
    const auto signatureText = valid["signature"].toString();
    // 64 bytes make 22 groups of four characters, 88 in all with two padding signs. The cuts at 44
    // and 85 below rely on this length.
    ASSERT_EQ(signatureText.length(), 88);

    // Builds a new envelope for every case, because a change to a shared object would carry over
    // into the next one. The signature stays the valid one unless it is the field being changed.
    auto with = [&](const char* key, const juce::var& value)
    {
        auto env = signer.envelope(payloadText);
        env.getDynamicObject()->setProperty(key, value);
        return juce::JSON::toString(env, true);
    };
    auto base64Of = [](const juce::MemoryBlock& bytes)
    { return juce::Base64::toBase64(bytes.getData(), bytes.getSize()); };
    auto signature = signer.sign(payloadText);
    // One byte less and one more than a signature has, each encoded as correct Base64, so the
    // length is what is wrong.
    juce::MemoryBlock shorter(signature.getData(), 63), longer(signature);
    longer.append("x", 1);
    // Correctly signed, but what it carries is an array and not an object.
    auto arrayEnvelope = signer.envelope("[1, 2, 3]");

    // The malformed signatures are near misses: the blank replaces a character and keeps the
    // length at 88, and the three padding signs leave a last group that holds less than one byte.
    // The deeply nested texts have to end in the ordinary refusal and not exhaust the stack, both
    // outside the envelope and inside a signed payload.
    struct Case
    {
        const char* what;
        juce::String manifest;
    } cases[] = {
        {"not JSON", "{format: 1"},
        {"not an object", "[1]"},
        {"format 2", with("format", 2)},
        {"format missing", with("format", {})},
        {"payload tampered", with("payload", payloadText.replace("2.6.0", "2.7.0"))},
        {"payload an object", with("payload", goodPayload())},
        {"payload a number", with("payload", 5)},
        {"signature over lines",
         with("signature", signatureText.substring(0, 44) + "\n" + signatureText.substring(44))},
        {"signature with a blank", with("signature", " " + signatureText.substring(1))},
        {"signature of 63 bytes", with("signature", base64Of(shorter))},
        {"signature of 65 bytes", with("signature", base64Of(longer))},
        {"padding in second place", with("signature", signatureText.substring(0, 85) + "===")},
        {"signature missing", with("signature", {})},
        {"by another key", stranger.manifest(goodPayload())},
        {"verified payload an array", juce::JSON::toString(arrayEnvelope, true)},
        {"verified payload not JSON", juce::JSON::toString(signer.envelope("{\"product\": "), true)},
        {"nested 60 000 levels", juce::String::repeatedString("[{\"payload\":", 60000)},
        {"verified payload nested 60 000 levels",
         juce::JSON::toString(signer.envelope(juce::String::repeatedString("[", 60000)), true)},
    };
    for (const auto& c : cases)
    {
        const auto r = check(c.manifest);
        EXPECT_FALSE(r.ok) << c.what;
        // One text for all cases, including those whose signature is right but whose payload is no
        // object.
        EXPECT_EQ(r.error, "not signed by the release key") << c.what;
        EXPECT_TRUE(r.badSignature) << c.what;
    }

    EXPECT_TRUE(check(with("format", "1")).ok) << "a format whose integer reading is 1";
    EXPECT_TRUE(check(with("format", 1.0)).ok);
}

TEST_F(OtaCheck, RejectsReleasesThatAreNotOursInTheOrderOfTheChecks)
{
    // Starts from a new good payload each time, so changes do not add up over the cases.
    auto changed = [](std::function<void(juce::var&)> change, juce::String platform = "linux-x86_64")
    {
        auto p = goodPayload(platform);
        change(p);
        return p;
    };
    // The inner lambda copies the value and the key's pointer, since it runs after this call has
    // returned; the keys are literals and outlive it.
    auto set = [](const char* key, juce::var value)
    { return [=](juce::var& p) { p.getDynamicObject()->setProperty(key, value); }; };
    auto setInFile = [](const char* key, juce::var value)
    { return [=](juce::var& p) { setFile(p, key, value); }; };
    // Name and address are changed together. With the old address left in place, the case would
    // fail for the mismatch and say nothing about the name.
    auto named = [](juce::String name, juce::String platform = "linux-x86_64")
    {
        return [=](juce::var& p)
        {
            setFile(p, "name", name);
            setFile(p, "url", Ota::fileUrl(server, "tessaro-nomi", platform, "2.6.0", name));
        };
    };
    const char* another = "for another app or platform";
    const char* plain = "not a plain version number";
    const char* notOurs = "the file name or address is not one of ours";
    const char* unusable = "no usable size or SHA-256";

    // Some cases break more than one rule and so fix the order. Setting the version to 2.5.3
    // leaves an address made for 2.6.0 in the payload, yet the expected error is "not newer": the
    // version is judged before the address. The name of 117 letters plus ".zip" is 121 characters,
    // one above the limit, and 1610612737 is one byte above 1.5 GiB.
    struct Case
    {
        const char* what;
        std::function<void(juce::var&)> change;
        const char* platform;
        const char* error;
    } cases[] = {
        {"product case", set("product", "Orlan-release"), "linux-x86_64", another},
        {"policy product", set("product", "orlan-policy"), "linux-x86_64", another},
        {"other app", set("app", "tessaro-duo"), "linux-x86_64", another},
        {"other platform", set("platform", "windows-x86_64"), "linux-x86_64", another},
        {"app missing", set("app", {}), "linux-x86_64", another},
        {"two-piece version", set("version", "2.6"), "linux-x86_64", plain},
        {"beta version", set("version", "2.6.0-beta"), "linux-x86_64", plain},
        {"version as number", set("version", 2.6), "linux-x86_64", plain},
        {"same version", set("version", "2.5.4"), "linux-x86_64", "not newer"},
        {"older version", set("version", "2.5.3"), "linux-x86_64", "not newer"},
        {"hidden file", named(".setup.zip"), "linux-x86_64", notOurs},
        {"blank in name", named("Setup 2.6.0.zip"), "linux-x86_64", notOurs},
        {"exe off Windows", named("Setup-2.6.0.exe"), "linux-x86_64", notOurs},
        {"zip on Windows", named("Setup-2.6.0.zip", "windows-x86_64"), "windows-x86_64", notOurs},
        {"slash in name", named("a/b.zip"), "linux-x86_64", notOurs},
        {"121 characters", named(juce::String::repeatedString("a", 117) + ".zip"), "linux-x86_64", notOurs},
        {"empty name", named(""), "linux-x86_64", notOurs},
        {"url with trailing slash",
         setInFile("url",
                   Ota::fileUrl(server, "tessaro-nomi", "linux-x86_64", "2.6.0", "Tessaro-2.6.0.zip") + "/"),
         "linux-x86_64", notOurs},
        {"url on another host",
         setInFile("url",
                   "https://elsewhere.test/v1/files/tessaro-nomi/linux-x86_64/2.6.0/Tessaro-2.6.0.zip"),
         "linux-x86_64", notOurs},
        {"size 0", setInFile("size", 0), "linux-x86_64", unusable},
        {"size missing", setInFile("size", {}), "linux-x86_64", unusable},
        {"size above 1.5 GiB", setInFile("size", (juce::int64) 1610612737), "linux-x86_64", unusable},
        {"negative size", setInFile("size", -5), "linux-x86_64", unusable},
        {"short digest", setInFile("sha256", sha.substring(1)), "linux-x86_64", unusable},
        {"digest not hex", setInFile("sha256", sha.replace("a", "g")), "linux-x86_64", unusable},
    };
    for (const auto& c : cases)
    {
        // The platform goes into the payload and into the check alike, so the zip on Windows is
        // refused for its ending and not for a foreign platform.
        const auto r = check(changed(c.change, c.platform), c.platform);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_FALSE(r.badSignature) << c.what << ": signed, only not usable";
    }
}

TEST_F(OtaCheck, AcceptsTheEdgesOfNameSizeAndDigest)
{
    // The ending is accepted in capitals too, here and for the zip below.
    auto windows = goodPayload("windows-x86_64", "Setup-2.6.0.EXE");
    EXPECT_TRUE(check(windows, "windows-x86_64").ok);

    // 116 letters plus ".ZIP" are exactly 120 characters, the longest name allowed.
    auto longest = goodPayload("linux-x86_64", juce::String::repeatedString("a", 116) + ".ZIP");
    EXPECT_TRUE(check(longest).ok) << "120 characters";

    auto largest = goodPayload();
    // 1.5 times 1024 to the third power is 1610612736, the largest size allowed.
    setFile(largest, "size", (juce::int64) 1610612736);
    setFile(largest, "sha256", sha.toUpperCase());
    const auto r = check(largest);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.size, 1610612736);
    EXPECT_EQ(r.sha256, sha) << "stored in lower case";

    auto longNotes = goodPayload();
    longNotes.getDynamicObject()->setProperty("notes", juce::String::repeatedString("n", 1000));
    // Notes that are too long are cut to 600 characters; they do not make the release fail.
    EXPECT_EQ(check(longNotes).notes.length(), 600);
}

TEST_F(OtaCheck, RequiredFromTheReleaseOrAVerifiedMatchingPolicy)
{
    // A minimum inside the release itself. Against the running 2.5.4 a minimum of 2.5.5 makes the
    // update required, while 2.5.4 is still supported.
    auto withMinimum = [](const juce::String& minimum)
    {
        auto p = goodPayload();
        p.getDynamicObject()->setProperty("min_supported", minimum);
        return p;
    };
    // A policy is an envelope with its own signature, carried next to the release, so its signer
    // and platform can be wrong while the release is right.
    auto policy =
        [&](const TestSigner& by, const juce::String& minimum, const juce::String& platform = "linux-x86_64")
    { return by.envelope(juce::JSON::toString(policyPayload(minimum, platform), true)); };

    // A minimum of "2.6" would be above the running version, but it is not a plain version and is
    // ignored. The policies from a stranger, for another platform or without an envelope all ask
    // for 3.0.0 and have no effect either.
    struct Case
    {
        const char* what;
        juce::String manifest;
        bool required;
    } cases[] = {
        {"release minimum above", signer.manifest(withMinimum("2.5.5")), true},
        {"release minimum equal", signer.manifest(withMinimum("2.5.4")), false},
        {"release minimum not plain", signer.manifest(withMinimum("2.6")), false},
        {"policy minimum above", signer.manifest(goodPayload(), policy(signer, "3.0.0")), true},
        {"policy minimum below", signer.manifest(goodPayload(), policy(signer, "2.0.0")), false},
        {"policy for another platform",
         signer.manifest(goodPayload(), policy(signer, "3.0.0", "windows-x86_64")), false},
        {"policy signed by a stranger", signer.manifest(goodPayload(), policy(stranger, "3.0.0")), false},
        {"policy not an envelope", signer.manifest(goodPayload(), "3.0.0"), false},
    };
    for (const auto& c : cases)
    {
        const auto r = check(c.manifest);
        // An unusable minimum or policy must not cost the user the update: the release stays
        // accepted and is just not required.
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        EXPECT_EQ(r.required, c.required) << c.what;
    }
}
