// libFuzzer entry for the scenes of a project file after the opener took it: each scene's state is
// applied to a mixer, offered for import by scene and by channel, and what the mixer holds then is
// applied again and must capture the same (open, save and open once more lose nothing). Never a crash,
// a hang or an allocation without bound.
#include "mixer/MixerModel.h"
#include "projects/ChannelImport.h"
#include "projects/ProjectFile.h"
#include "projects/SceneImport.h"
#include "app/PlistFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Kept to the end of the process: destroyed at exit it would run after the framework's own statics.
    static const auto* framework = new juce::ScopedJuceInitialiser_GUI();
    (void) framework;
    ProjectFile::Contents contents;
    if (ProjectFile::readBytes(data, size, contents) != ProjectFile::ReadStatus::ok)
        return 0;

    // The scene import reads the other project's root as it is.
    const auto root = PlistFile::parseBytes(data, size);
    const auto offered = SceneImport::candidates(root.value);
    for (const auto& scene : offered)
        (void) SceneImport::rowLabel(scene);
    (void) SceneImport::withFreeNames(offered, contents.scenes);

    for (const auto& scene : contents.scenes)
    {
        const auto items = ChannelImport::offeredItems(scene.state);
        const auto listing = ChannelImport::listItems(items);
        juce::Array<int> everyRow;
        for (int row = 0; row < (int) listing.rows.size(); ++row)
            everyRow.add(row);
        (void) ChannelImport::summary(items, listing.itemOfRow, everyRow);
        for (const auto& item : items)
            (void) ChannelImport::recordForCopy(item);

        MixerModel mixer;
        mixer.openState(scene.state);
        const auto opened = juce::JSON::toString(mixer.captureState(), true);
        mixer.openState(juce::JSON::parse(opened));
        if (juce::JSON::toString(mixer.captureState(), true) != opened)
            __builtin_trap();
    }
    return 0;
}
