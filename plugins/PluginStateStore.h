#pragma once

#include <juce_core/juce_core.h>

#include <deque>
#include <map>

/** The process-wide table of hosted plug-in states that records kept in memory (undo, clipboard,
    preset comparison) refer to as "#ps:" keys, so copying or comparing them never copies a state.
    Stored files carry the full text instead; a key means nothing outside this process.
    Thread: message
*/
class PluginStateStore
{
public:
    static constexpr const char* keyPrefix = "#ps:";
    /** Total length of the stored texts above which the oldest entries go. */
    static constexpr size_t defaultLimit = 0x10000000;

    explicit PluginStateStore(size_t limitInCharacters = defaultLimit);

    /** The store every strip uses. */
    static PluginStateStore& process();

    /** Stores the text and returns its key: "#ps:" and the text's 64-bit hash in lower-case hex. An
        empty text gives an empty key. Interning a text again makes it the newest entry. */
    juce::String intern(const juce::String& stateText);

    /** The stored text of a "#ps:" key (empty when the store no longer holds it); any other text is
        returned as it is. */
    juce::String resolve(const juce::String& text) const;

    /** True when the text is a "#ps:" key, held or not. */
    static bool isKey(const juce::String& text) noexcept { return text.startsWith(keyPrefix); }

    /** True when the key names an entry the store still holds. */
    bool holds(const juce::String& key) const;

    static juce::String keyFor(const juce::String& stateText);

    size_t storedLength() const noexcept { return totalLength; }
    size_t entryCount() const noexcept { return texts.size(); }

private:
    void dropOldestBeyondLimit();

    size_t limit;
    size_t totalLength = 0;
    std::map<juce::String, juce::String> texts;
    /** Keys from the oldest to the newest. */
    std::deque<juce::String> order;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginStateStore)
};
