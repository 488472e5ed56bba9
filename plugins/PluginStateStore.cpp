#include "plugins/PluginStateStore.h"

#include <algorithm>

PluginStateStore::PluginStateStore(size_t limitInCharacters) : limit(limitInCharacters) {}

PluginStateStore& PluginStateStore::process()
{
    static PluginStateStore store;
    return store;
}

juce::String PluginStateStore::keyFor(const juce::String& stateText)
{
    return keyPrefix + juce::String::toHexString(stateText.hashCode64());
}

juce::String PluginStateStore::intern(const juce::String& stateText)
{
    if (stateText.isEmpty())
        return {};
    const auto key = keyFor(stateText);
    if (auto found = texts.find(key); found != texts.end())
    {
        totalLength -= (size_t) found->second.length();
        order.erase(std::find(order.begin(), order.end(), key));
    }
    texts[key] = stateText;
    totalLength += (size_t) stateText.length();
    order.push_back(key);
    dropOldestBeyondLimit();
    return key;
}

void PluginStateStore::dropOldestBeyondLimit()
{
    // The newest entry always stays, even when it alone is beyond the limit.
    while (totalLength > limit && order.size() > 1)
    {
        const auto oldest = order.front();
        order.pop_front();
        if (auto found = texts.find(oldest); found != texts.end())
        {
            totalLength -= (size_t) found->second.length();
            texts.erase(found);
        }
    }
}

juce::String PluginStateStore::resolve(const juce::String& text) const
{
    if (!isKey(text))
        return text;
    if (auto found = texts.find(text); found != texts.end())
        return found->second;
    return {};
}

bool PluginStateStore::holds(const juce::String& key) const
{
    return texts.find(key) != texts.end();
}
