#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

/** The favourite and recent icons of the icon picker, kept in one settings file that this record holds
    open for its owner (a mixer and its window), so that two owners never write through each other's
    file. Each list is read anew from the file's values whenever it is asked for.
    Thread: message
*/
class IconFavourites
{
public:
    /** The file at the location, read once now; a missing file gives empty lists. */
    explicit IconFavourites(const juce::File& location);
    ~IconFavourites();

    /** IconPicker.settings in the application data folder as it is now. */
    static juce::File defaultLocation();

    juce::PropertiesFile& settingsFile() noexcept { return file; }
    /** The ids of the key, in order: items "i:" and a number 1..234, each once. */
    std::vector<int> loadIds(const juce::String& key) const;
    /** Writes the ids and saves the file at once; false when the file could not be written. */
    bool saveIds(const juce::String& key, const std::vector<int>& ids);
    bool isFavourite(int id) const;
    /** Moves the id to the front of the eight recent icons; false when that could not be saved. */
    bool pushRecent(int id);
    /** Appends the id to the favourites or takes it out; false when that could not be saved. */
    bool toggleFavourite(int id);

    static inline const juce::String favouritesKey{"iconFavorites"}, recentKey{"iconRecent"};

private:
    static juce::PropertiesFile::Options options();
    static juce::File prepared(const juce::File& location);

    juce::PropertiesFile file;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(IconFavourites)
};
