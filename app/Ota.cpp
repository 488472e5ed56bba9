#include "app/Ota.h"

#include "app/Ed25519.h"
#include "engine/OutsideJson.h"
#include "platform/UpdatePlatform.h"

#include <cstring>
#include <optional>
#include <vector>

#if !defined(TESSARO_UPDATE_SERVER) || !defined(TESSARO_RELEASE_KEY) || !defined(TESSARO_WEB_SITE) ||        \
    !defined(TESSARO_DOWNLOAD_PAGE)
#error "The update build settings come from cmake/UpdateSettings.cmake"
#endif

namespace Ota
{
namespace
{
constexpr int maxVersionNumber = 1000000;
constexpr int maxNotes = 600;
constexpr int maxFileName = 120;
constexpr juce::int64 maxFileSize = 0x60000000; // 1.5 GiB
constexpr const char* notSigned = "not signed by the release key";

bool isBlank(juce::juce_wchar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The C library's atoi, clamped to 0..1,000,000 instead of overflowing.
int readNumber(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (isBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');
    juce::int64 value = 0;
    while (*p >= '0' && *p <= '9')
    {
        value = juce::jmin<juce::int64>(value * 10 + (p.getAndAdvance() - '0'), maxVersionNumber + 1);
    }
    if (negative)
        return 0;
    return (int) juce::jmin<juce::int64>(value, maxVersionNumber);
}

bool allDigits(const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly("0123456789");
}

std::optional<juce::MemoryBlock> decodeBase64Strictly(const juce::String& text)
{
    static constexpr const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto utf8 = text.toStdString();
    if (utf8.size() % 4 != 0)
        return std::nullopt;

    juce::MemoryBlock out;
    for (size_t group = 0; group < utf8.size(); group += 4)
    {
        const bool last = group + 4 == utf8.size();
        int values[4];
        int padding = 0;
        for (int i = 0; i < 4; ++i)
        {
            const char c = utf8[group + (size_t) i];
            if (c == '=')
            {
                // Padding only at the end of the last group, never in its first two places.
                if (!last || i < 2)
                    return std::nullopt;
                ++padding;
                values[i] = 0;
                continue;
            }
            if (padding > 0)
                return std::nullopt;
            const char* found = c != 0 ? std::strchr(alphabet, c) : nullptr;
            if (found == nullptr)
                return std::nullopt;
            values[i] = (int) (found - alphabet);
        }
        const juce::uint32 bits = ((juce::uint32) values[0] << 18) | ((juce::uint32) values[1] << 12) |
                                  ((juce::uint32) values[2] << 6) | (juce::uint32) values[3];
        const juce::uint8 bytes[3] = {(juce::uint8)(bits >> 16), (juce::uint8)(bits >> 8),
                                      (juce::uint8) bits};
        out.append(bytes, (size_t) (3 - padding));
    }
    return out;
}

// Hexadecimal digits two by two; anything else is skipped. An odd last digit still makes a byte, so
// such a text never reads as a key of the right length.
juce::MemoryBlock decodeHex(const juce::String& text)
{
    juce::MemoryBlock out;
    int pending = -1;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const int digit = juce::CharacterFunctions::getHexDigitValue(p.getAndAdvance());
        if (digit < 0)
            continue;
        if (pending < 0)
        {
            pending = digit;
            continue;
        }
        const auto byte = (juce::uint8)((pending << 4) | digit);
        out.append(&byte, 1);
        pending = -1;
    }
    if (pending >= 0)
    {
        const auto byte = (juce::uint8) pending;
        out.append(&byte, 1);
    }
    return out;
}

juce::String textOf(const juce::var& object, const char* key)
{
    return object.getProperty(key, {}).toString();
}

bool isOurFileName(const juce::String& name, const juce::String& platformText)
{
    if (name.isEmpty() || name.length() > maxFileName || name.startsWithChar('.'))
        return false;
    const auto suffix = platformText.startsWith("windows") ? ".exe" : ".zip";
    return name.endsWithIgnoreCase(suffix) &&
           name.containsOnly("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-");
}

bool isForUs(const juce::var& payload, const char* product, const juce::String& appText,
             const juce::String& platformText)
{
    return textOf(payload, "product") == product && textOf(payload, "app") == appText &&
           textOf(payload, "platform") == platformText;
}

bool olderThanMinimum(const juce::String& running, const juce::String& minimum)
{
    return isPlainVersion(minimum) && compareVersions(running, minimum) < 0;
}

Release rejected(const char* reason)
{
    Release r;
    r.error = reason;
    return r;
}
} // namespace

Settings hostedSettings()
{
    return {TESSARO_UPDATE_SERVER, juce::StringArray(TESSARO_RELEASE_KEY), TESSARO_WEB_SITE,
            TESSARO_DOWNLOAD_PAGE};
}

juce::String platform()
{
    return UpdatePlatform::name();
}

juce::Array<int> parseVersion(const juce::String& text)
{
    auto t = text.trim();
    if (t.startsWithChar('v') || t.startsWithChar('V'))
        t = t.substring(1);

    juce::Array<int> numbers;
    if (t.isNotEmpty())
    {
        juce::StringArray pieces;
        pieces.addTokens(t, ".", {});
        for (const auto& piece : pieces)
        {
            const bool longer = piece.length() > 1;
            const auto last = piece.getLastCharacter();
            const auto head = piece.dropLastCharacters(1);
            if (longer && (last == 'f' || last == 'F') && head.containsOnly("0123456789"))
            {
                numbers.add(readNumber(head));
                numbers.add(1);
            }
            else if (longer && (piece[0] == 'f' || piece[0] == 'F'))
                numbers.add(readNumber(piece.substring(1)));
            else
                numbers.add(readNumber(piece));
        }
    }
    while (numbers.size() < 3)
        numbers.add(0);
    return numbers;
}

int compareVersions(const juce::String& a, const juce::String& b)
{
    const auto x = parseVersion(a), y = parseVersion(b);
    for (int i = 0; i < juce::jmax(x.size(), y.size()); ++i)
    {
        const int p = x[i], q = y[i]; // out-of-range reads give 0
        if (p != q)
            return p < q ? -1 : 1;
    }
    return 0;
}

bool isPlainVersion(const juce::String& text)
{
    if (text.length() > 20)
        return false;
    juce::StringArray pieces;
    pieces.addTokens(text, ".", {});
    return pieces.size() == 3 && allDigits(pieces[0]) && allDigits(pieces[1]) && allDigits(pieces[2]);
}

juce::String manifestUrl(const Settings& settings)
{
    return settings.updateServer + "/v1/" + app + "/" + platform() + "/stable/latest.json";
}

juce::String fileUrl(const juce::String& serverBase, const juce::String& appText,
                     const juce::String& platformText, const juce::String& version,
                     const juce::String& fileName)
{
    return serverBase + "/v1/files/" + appText + "/" + platformText + "/" + version + "/" + fileName;
}

juce::var verifyEnvelope(const juce::var& envelope, const juce::StringArray& releaseKeys)
{
    if (!envelope.isObject() || (int) envelope.getProperty("format", {}) != 1)
        return {};
    const auto payload = envelope.getProperty("payload", {});
    if (!payload.isString())
        return {};
    const auto signature = decodeBase64Strictly(envelope.getProperty("signature", {}).toString());
    if (!signature || signature->getSize() != Ed25519::signatureSize)
        return {};

    const auto message = payload.toString().toStdString();
    for (const auto& keyText : releaseKeys)
    {
        const auto key = decodeHex(keyText);
        if (key.getSize() != Ed25519::publicKeySize)
            continue;
        if (Ed25519::verify(static_cast<const std::uint8_t*>(signature->getData()), message.data(),
                            message.size(), static_cast<const std::uint8_t*>(key.getData())))
            return OutsideJson::parse(payload.toString());
    }
    return {};
}

Release checkRelease(const juce::String& manifestText, const juce::String& running,
                     const juce::StringArray& releaseKeys, const juce::String& appText,
                     const juce::String& platformText, const juce::String& serverBase)
{
    const auto envelope = OutsideJson::parse(manifestText);
    const auto payload = verifyEnvelope(envelope, releaseKeys);
    if (!payload.getDynamicObject())
    {
        auto r = rejected(notSigned);
        r.badSignature = true;
        return r;
    }
    if (!isForUs(payload, "orlan-release", appText, platformText))
        return rejected("for another app or platform");

    Release r;
    r.version = textOf(payload, "version");
    if (!isPlainVersion(r.version))
        return rejected("not a plain version number");
    if (compareVersions(r.version, running) <= 0)
        return rejected("not newer");

    const auto file = payload.getProperty("file", {});
    r.fileName = textOf(file, "name");
    r.url = textOf(file, "url");
    r.sha256 = textOf(file, "sha256").toLowerCase();
    r.size = (juce::int64) file.getProperty("size", {});
    r.notes = textOf(payload, "notes").substring(0, maxNotes);

    if (!isOurFileName(r.fileName, platformText) ||
        r.url != fileUrl(serverBase, appText, platformText, r.version, r.fileName))
        return rejected("the file name or address is not one of ours");
    if (r.size < 1 || r.size > maxFileSize || r.sha256.length() != 64 ||
        !r.sha256.containsOnly("0123456789abcdef"))
        return rejected("no usable size or SHA-256");

    r.required = olderThanMinimum(running, textOf(payload, "min_supported"));
    const auto policy = verifyEnvelope(envelope.getProperty("policy", {}), releaseKeys);
    if (!r.required && policy.getDynamicObject() && isForUs(policy, "orlan-policy", appText, platformText))
        r.required = olderThanMinimum(running, textOf(policy, "min_supported"));

    r.ok = true;
    return r;
}
} // namespace Ota
