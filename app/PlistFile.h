#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The one reader and writer of property-list files (Apple's XML form, version 1.0): value trees of
    dynamic objects, arrays and plain values to XML and back. Channel presets, projects and scene
    templates are stored through it.

    Thread: message (keeps no state between calls)
*/
namespace PlistFile
{
/** What reading a file gave: the root object, or a void value and the reason in one sentence. */
struct ReadResult
{
    juce::var value;
    juce::String error;

    bool ok() const noexcept { return value.getDynamicObject() != nullptr; }
};

/** The root object of the property list in the file, or a void value when there is none. */
juce::var read(const juce::File& file);

/** Like read, with the reason when the file holds no usable property list (missing, a folder, not
    text, not well-formed, nested too deep, declaring its own entities, no plist root or no dict). */
ReadResult readWithReason(const juce::File& file);

/** Parses property-list text (as read from a file) the same way. */
ReadResult parse(const juce::String& text);

/** Parses a file's bytes: UTF-8 (with or without its byte-order mark) or UTF-16 with its mark. */
ReadResult parseBytes(const void* data, size_t size);

/** Writes the object as a property-list file, creating its folder; the file is replaced only once the
    whole new text is on the disk. False (and the old file untouched) when the value is not an object
    or the file could not be written. */
bool write(const juce::File& file, const juce::var& value);

/** Like write, with the reason of a failure. */
juce::Result writeWithReason(const juce::File& file, const juce::var& value);

/** The whole file text that write puts into the file. Empty when the value is not an object. */
juce::String toDocumentText(const juce::var& value);

/** The element of one value, converted recursively; null for kinds that a property list cannot hold
    (void, undefined, raw bytes, methods, objects that are not dynamic objects). */
std::unique_ptr<juce::XmlElement> toXml(const juce::var& value);

/** The value of one element, converted recursively; unknown elements give void. */
juce::var fromXml(const juce::XmlElement& element);

/** The shortest text of a double that reads back to exactly the same value. */
juce::String formatReal(double value);

/** Nesting deeper than this is refused before parsing: the framework's parser and the conversion
    both recurse, and a hostile file must not exhaust the stack. */
inline constexpr int maxNestingDepth = 256;
} // namespace PlistFile
