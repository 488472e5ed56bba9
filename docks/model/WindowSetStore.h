#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The stored window sets: named layout records under "windowSets" in the mixer's settings file, a JSON
    array of {"name", "set"} objects in the user's order (the first is set 1). Every operation reads the
    list from the settings and writes it back whole; nothing is held in memory between calls.

    A stored text that cannot be read as an array reads as an empty list and `problem` says so; it is
    never overwritten: the first write moves it to "windowSetsUnreadable" (or the first free numbered
    key after it) before the new list goes in, so a hand-edited list with one typo can still be mended.
    Elements that are not objects, or lack a name or a record, keep their place and count like the others.
    Thread: message */
class WindowSetStore
{
public:
    /** With no settings file the list reads as empty and writing does nothing. */
    explicit WindowSetStore(juce::PropertiesFile* settings) noexcept : settings(settings) {}

    static constexpr const char* listKey = "windowSets";
    static constexpr const char* keptKey = "windowSetsUnreadable";

    /** The stored elements in order; empty when nothing is stored or the text is unreadable. */
    juce::Array<juce::var> load() const;
    /** Writes the list as one line of JSON and saves the settings file, keeping an unreadable text. */
    void store(const juce::Array<juce::var>& sets);

    /** Empty while the stored list reads; otherwise what is wrong with it and where it is kept. */
    juce::String problem() const;

    /** The name of the element at that position; empty out of range or for an element without one. */
    static juce::String nameOf(const juce::Array<juce::var>& sets, int index);
    /** The record of the element at that position; void out of range or without one. */
    static juce::var recordOf(const juce::Array<juce::var>& sets, int index);
    /** The last position whose name equals the name ignoring case; -1 when there is none. */
    static int lastNamed(const juce::Array<juce::var>& sets, const juce::String& name);

    /** Stores the record under the trimmed name: appended, or in place of the last set of that name
        (ignoring case), which then takes the new letter case. The position, or -1 (nothing stored) for a
        blank name or without a settings file. */
    int save(const juce::String& name, const juce::var& record);
    /** Gives the set at that position the trimmed new name, keeping its place and record; false, nothing
        written, when the position does not hold a set of the expected name, the new name is blank or
        another set already has it (ignoring case). */
    bool rename(int index, const juce::String& expectedName, const juce::String& newName);
    /** Deletes the set at that position; false, nothing written, unless it has the expected name. */
    bool remove(int index, const juce::String& expectedName);

private:
    /** The stored text when it is there and is no JSON array; empty otherwise. */
    juce::String unreadableText() const;

    juce::PropertiesFile* settings;
};

/** The reading rules of a record's "ui" object, shared by everything that applies one. */
namespace WindowSetValues
{
/** The decimal number the value's text begins with; 0 when it begins with none. */
double leadingNumber(const juce::var& value);
/** The whole number the value's leading decimal digits give; 0 when there are none. */
int leadingDigits(const juce::var& value);
/** The nearest whole number, a half going to the even neighbour. */
int roundEven(double value) noexcept;

/** Reads keys of a "ui" object; a key it does not hold gives the fallback. */
struct Reader
{
    const juce::var& ui;
    double number(const juce::String& key, double fallback) const;
    int whole(const juce::String& key, int fallback) const;
    bool flag(const juce::String& key, bool fallback) const { return whole(key, fallback ? 1 : 0) != 0; }
};
} // namespace WindowSetValues
