#include <gtest/gtest.h>

#include "plugins/PluginStateStore.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
/** The key from its definition: the prefix and the SHA-256 digest of the text's UTF-8 bytes in
    lower-case hex, computed here with the framework's digest over the raw bytes. */
juce::String expectedKey(const juce::String& text)
{
    const auto utf8 = text.toStdString();
    return "#ps:" + juce::SHA256(utf8.data(), utf8.size()).toHexString();
}
} // namespace

TEST(PluginStateStore, KeyIsThePrefixAndTheLowerCaseHexDigestAndResolvesToTheText)
{
    PluginStateStore store;
    const juce::StringArray texts{"12.VC0AAAAAAAAAAAAAAAAA", "x",
                                  juce::String(juce::CharPointer_UTF8("Gr\xc3\xbc\xc3\x9f"))};
    for (const auto& text : texts)
    {
        const auto key = store.intern(text);
        EXPECT_EQ(key, expectedKey(text));
        EXPECT_EQ(key.length(), 4 + 64);
        EXPECT_TRUE(key.substring(4).containsOnly("0123456789abcdef"));
        EXPECT_EQ(store.resolve(key), text);
    }
    EXPECT_EQ(store.entryCount(), 3u);
    store.intern("x");
    EXPECT_EQ(store.entryCount(), 3u) << "the same text is stored once";
    EXPECT_EQ(store.resolve("plain state text"), "plain state text");
    EXPECT_EQ(store.resolve("#ps:0123456789abcdef"), "");
    EXPECT_EQ(store.intern({}), "");
}

// Guards against two states sharing one key: texts whose old 64-bit hash was equal get their own.
TEST(PluginStateStore, TextsWithEqualShortHashesGetDifferentKeys)
{
    // 'a','z' and 'b',21 add the same to the hash h = h * 101 + c.
    const juce::String first("12.Xaz"),
        second(juce::String("12.Xb") + juce::String::charToString((juce::juce_wchar) 21));
    ASSERT_EQ(first.hashCode64(), second.hashCode64());
    PluginStateStore store;
    const auto a = store.intern(first), b = store.intern(second);
    EXPECT_NE(a, b);
    EXPECT_EQ(store.resolve(a), first);
    EXPECT_EQ(store.resolve(b), second);
}

// Guards against an undo step's state being lost when newer states fill the store.
TEST(PluginStateStore, BeyondItsLimitTheOldestLeaveMemoryButStillResolve)
{
    PluginStateStore store(10);
    const auto a = store.intern("aaaa");
    const auto b = store.intern("bbbb");
    EXPECT_TRUE(store.holdsInMemory(a));
    const auto c = store.intern("cccc"); // 12 characters: the oldest leaves memory
    EXPECT_FALSE(store.holdsInMemory(a));
    EXPECT_TRUE(store.holds(a));
    EXPECT_EQ(store.resolve(a), "aaaa");
    EXPECT_TRUE(store.holdsInMemory(b));
    EXPECT_TRUE(store.holdsInMemory(c));
    EXPECT_EQ(store.storedLength(), 8u);
    EXPECT_EQ(store.movedCount(), 1u);

    // Interning b again makes it the newest, so c is the oldest now.
    store.intern("bbbb");
    store.intern("dddd");
    EXPECT_FALSE(store.holdsInMemory(c));
    EXPECT_TRUE(store.holdsInMemory(b));
    EXPECT_EQ(store.resolve(c), "cccc");

    const auto huge = store.intern("0123456789abcdef");
    EXPECT_TRUE(store.holdsInMemory(huge));
    EXPECT_EQ(store.entryCount(), 1u);
    EXPECT_EQ(store.storedLength(), 16u);
    for (const auto& key : {a, b, c, huge})
        EXPECT_NE(store.resolve(key), "") << key;

    // A state interned again comes back into memory.
    store.intern("aaaa");
    EXPECT_TRUE(store.holdsInMemory(a));
    EXPECT_EQ(store.resolve(a), "aaaa");
}
