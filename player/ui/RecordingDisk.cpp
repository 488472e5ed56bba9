/*
 * Words the low-space message for the recording disk and shows a given message in a warning box.
 * The two are separate steps: building the text opens nothing.
 */
#include "player/ui/RecordingDisk.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/DialogUtil.h"
#include "app/Lang.h"

namespace RecordingDisk
{
juce::String lowSpaceMessage(juce::int64 free)
{
    // The 20 GB is fixed text and only the free amount is filled in, so this sentence has to
    // change with the limit.
    return Lang::tr("There is not enough free space on the recording disk: at least 20 GB must stay free (") +
           juce::File::descriptionOfSizeInBytes(free) + Lang::tr(" free now).") + " " +
           Lang::tr("Free some space or choose another folder in Setup > Recording Folder.");
}

void showWarning(const juce::String& message)
{
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Recording disk"))
                              .withMessage(message)
                              .withButton(Lang::tr("OK")),
                          {});
}
} // namespace RecordingDisk
