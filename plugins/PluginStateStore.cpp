/*
 * Keeps each distinct state text once, under a key computed from its content, and gives the text
 * back on request. Interning puts a text at the new end of a queue and then moves texts from the
 * old end to files until the total length fits the limit. A key is in memory or in a file, never
 * in both, and the running total counts only the texts in memory. Looking up a moved text reads
 * its file without bringing it back into memory.
 */
#include "plugins/PluginStateStore.h"

#include "platform/PrivateTempFolder.h"

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>

PluginStateStore::PluginStateStore(size_t limitInCharacters) : limit(limitInCharacters) {}

PluginStateStore::~PluginStateStore()
{
    // The folder is set only once a text has had to move; deleting it ends every key whose text
    // lived there.
    if (spillFolder != juce::File())
        spillFolder.deleteRecursively();
}

juce::String PluginStateStore::keyFor(const juce::String& stateText)
{
    return keyPrefix + juce::SHA256(stateText.toUTF8()).toHexString();
}

juce::String PluginStateStore::intern(const juce::String& stateText)
{
    if (stateText.isEmpty())
        return {};
    const auto key = keyFor(stateText);
    if (auto found = texts.find(key); found != texts.end())
    {
        // The old length and queue place go first, or the same text would be counted and queued
        // twice.
        totalLength -= (size_t) found->second.length();
        order.erase(std::find(order.begin(), order.end(), key));
    }
    if (moved.erase(key) > 0)
        movedFile(key).deleteFile();
    texts[key] = stateText;
    totalLength += (size_t) stateText.length();
    order.push_back(key);
    moveOldestBeyondLimit();
    return key;
}

juce::File PluginStateStore::movedFile(const juce::String& key) const
{
    return spillFolder.getChildFile(key.substring((int) strlen(keyPrefix)) + ".state");
}

void PluginStateStore::moveOldestBeyondLimit()
{
    // The newest entry always stays in memory, even when it alone is beyond the limit.
    while (totalLength > limit && order.size() > 1)
    {
        if (spillFolder == juce::File())
        {
            const auto base = PrivateTempFolder::get();
            if (base == juce::File())
                return; // nowhere private to keep them: the texts stay in memory rather than be lost
            spillFolder = base.getNonexistentChildFile("plugin-states-", "", false);
            if (!spillFolder.createDirectory())
            {
                // Resetting the folder lets a later call try again and keeps the destructor from
                // deleting a folder that was never made.
                spillFolder = juce::File();
                return;
            }
        }
        const auto oldest = order.front();
        const auto found = texts.find(oldest);
        // The null line ending writes the text unchanged; converted line ends would alter the
        // digest that resolve checks. The text leaves memory only after the write succeeds. With a
        // limit of 10 and lengths 6, 3 and 4, the 6 moves out and 7 remain.
        if (!movedFile(oldest).replaceWithText(found->second, false, false, nullptr))
            return;
        order.pop_front();
        totalLength -= (size_t) found->second.length();
        texts.erase(found);
        moved.insert(oldest);
    }
}

juce::String PluginStateStore::resolve(const juce::String& text) const
{
    if (!isKey(text))
        return text;
    if (auto found = texts.find(text); found != texts.end())
        return found->second;
    if (moved.count(text) > 0)
    {
        // A file someone changed is not taken for the state.
        const auto stored = movedFile(text).loadFileAsString();
        if (keyFor(stored) == text)
            return stored;
    }
    return {};
}

bool PluginStateStore::holds(const juce::String& key) const
{
    return texts.count(key) > 0 || moved.count(key) > 0;
}
