#pragma once

#include <juce_core/juce_core.h>

#include <deque>
#include <map>
#include <set>

/** The table of hosted plug-in states that records kept in memory (undo, clipboard, preset comparison)
    refer to as "#ps:" keys, so copying or comparing them never copies a state. The plug-in host of a
    session owns one for the effects it makes and the strips that keep their states. Stored files carry
    the full text instead; a key means nothing outside its store.

    A key is the SHA-256 digest of the text, so two different states never share one. Beyond the memory
    limit the oldest texts move to files in the user's private temporary folder instead of being
    dropped: a key that an undo step or a clipboard still holds always resolves to its state.
    Thread: message
*/
class PluginStateStore
{
public:
    static constexpr const char* keyPrefix = "#ps:";
    /** Total length of the texts kept in memory above which the oldest move to files. */
    static constexpr size_t defaultLimit = 0x10000000;

    explicit PluginStateStore(size_t limitInCharacters = defaultLimit);
    ~PluginStateStore();

    /** Stores the text and returns its key: "#ps:" and the lower-case hex SHA-256 digest of its UTF-8
        bytes. An empty text gives an empty key. Interning a text again makes it the newest entry. */
    juce::String intern(const juce::String& stateText);

    /** The stored text of a "#ps:" key (empty for a key this store never gave out); any other text is
        returned as it is. */
    juce::String resolve(const juce::String& text) const;

    /** True when the text is a "#ps:" key, held or not. */
    static bool isKey(const juce::String& text) noexcept { return text.startsWith(keyPrefix); }

    /** True when the key resolves to a state, in memory or moved to a file. */
    bool holds(const juce::String& key) const;
    /** True when the key's text is in memory. */
    bool holdsInMemory(const juce::String& key) const { return texts.count(key) > 0; }

    static juce::String keyFor(const juce::String& stateText);

    size_t storedLength() const noexcept { return totalLength; }
    size_t entryCount() const noexcept { return texts.size(); }
    size_t movedCount() const noexcept { return moved.size(); }

private:
    void moveOldestBeyondLimit();
    juce::File movedFile(const juce::String& key) const;

    size_t limit;
    size_t totalLength = 0;
    std::map<juce::String, juce::String> texts;
    /** Keys in memory from the oldest to the newest. */
    std::deque<juce::String> order;
    /** Keys whose text went to a file. */
    std::set<juce::String> moved;
    juce::File spillFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginStateStore)
};
