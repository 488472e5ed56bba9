#include <gtest/gtest.h>

#include "plugins/PluginStateStore.h"

namespace
{
/** The 64-bit hash the key is made of, computed here from its definition: for each code point,
    hash = hash * 101 + code point. */
juce::String expectedKey(const juce::String& text)
{
    juce::uint64 hash = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        hash = hash * 101 + (juce::uint64) p.getAndAdvance();
    juce::String hex;
    do
    {
        hex = juce::String::charToString("0123456789abcdef"[hash & 15]) + hex;
        hash >>= 4;
    } while (hash != 0);
    return "#ps:" + hex;
}
} // namespace

TEST(PluginStateStore, KeyIsThePrefixAndTheLowerCaseHexHashAndResolvesToTheText)
{
    PluginStateStore store;
    const juce::StringArray texts{"12.VC0AAAAAAAAAAAAAAAAA", "x",
                                  juce::String(juce::CharPointer_UTF8("Gr\xc3\xbc\xc3\x9f"))};
    for (const auto& text : texts)
    {
        const auto key = store.intern(text);
        EXPECT_EQ(key, expectedKey(text));
        EXPECT_EQ(store.resolve(key), text);
    }
    EXPECT_EQ(store.resolve("plain state text"), "plain state text");
    EXPECT_EQ(store.resolve("#ps:0123456789abcdef"), "");
    EXPECT_EQ(store.intern({}), "");
}

TEST(PluginStateStore, DropsTheOldestBeyondItsLimitButKeepsTheNewest)
{
    PluginStateStore store(10);
    const auto a = store.intern("aaaa");
    const auto b = store.intern("bbbb");
    EXPECT_TRUE(store.holds(a));
    const auto c = store.intern("cccc"); // 12 characters: the oldest goes
    EXPECT_FALSE(store.holds(a));
    EXPECT_TRUE(store.holds(b));
    EXPECT_TRUE(store.holds(c));
    EXPECT_EQ(store.storedLength(), 8u);

    // Interning b again makes it the newest, so c is the oldest now.
    store.intern("bbbb");
    store.intern("dddd");
    EXPECT_FALSE(store.holds(c));
    EXPECT_TRUE(store.holds(b));

    const auto huge = store.intern("0123456789abcdef");
    EXPECT_TRUE(store.holds(huge));
    EXPECT_EQ(store.entryCount(), 1u);
    EXPECT_EQ(store.storedLength(), 16u);
}
