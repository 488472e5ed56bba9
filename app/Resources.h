#pragma once

#include <juce_core/juce_core.h>

#include <span>

/** The files compiled into the program: the catalogue of pictures, the start-up sound, panel layouts,
    manuals, factory presets and the default project, looked up by resource name (the file name with
    blanks and dots as "_", other punctuation dropped, "_" in front of a leading digit).

    Thread: any (constant data)
*/
namespace Resources
{
/** The bytes and size of the catalogue entry with exactly this resource name; null and 0 for any other
    name (also one that only shares an entry's hash), a null or an empty name. */
const char* getNamed(const char* resourceName, int& size);

/** The file name of the catalogue entry with this resource name, or null. */
const char* fileNameOf(const char* resourceName);

/** The catalogue's resource names in table order. */
std::span<const char* const> names();

/** The number of catalogue entries. */
int count() noexcept;

/** The resource name that a file name is embedded under. */
juce::String nameForFile(const juce::String& fileName);

/** The entry's bytes as a block (empty when there is no such entry). */
juce::MemoryBlock data(const char* resourceName);

/** A data table of the user interface (translations, help texts), by file name; empty when missing. */
juce::String tableText(const char* fileName);
} // namespace Resources
