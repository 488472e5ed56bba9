#pragma once

#include <juce_core/juce_core.h>

/** Scene templates: mixer set-ups saved as files of their own, outside any project.

    Thread: message
*/
namespace SceneTemplates
{
/** The file name ending of a template. */
inline constexpr const char* extension = ".vellnomitemplate";

/** Application data + "TessaroNomi" + "SceneTemplates"; not created here. */
juce::File folder();
/** The template files directly in the folder, sorted by full path ignoring case. */
juce::Array<juce::File> files();
/** The file's stored "name", else its file name without the extension. */
juce::String nameOf(const juce::File& file);
/** The template names of files(), in that order; names may repeat. */
juce::StringArray names();
/** The first listed file whose template name is exactly that; a missing file when none. */
juce::File find(const juce::String& name);
/** The file a template of that name is written to. */
juce::File fileFor(const juce::String& name);
/** Writes the full mixer state, without its device and port names, as the template of that name;
    false when the folder or the file could not be written (the old file is then kept). */
bool write(const juce::String& name, const juce::var& fullState);
/** Deletes that one template file; false when it is no template file or could not be deleted. */
bool remove(const juce::File& file);
/** Deletes every listed file whose template name is exactly that, so no second template of the name
    takes the deleted one's place; the number deleted. A file that cannot be deleted stays. */
int removeNamed(const juce::String& name);
} // namespace SceneTemplates
