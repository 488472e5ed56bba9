#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "projects/NewSceneRecords.h"

#include <functional>

/** Opens the modal New Scene wizard centred on the parent and returns at once. The wizard changes
    nothing itself: Create hands the request to `onCreate` after the dialog has closed; deleting a saved
    template goes through the info's `deleteTemplate`.

    Thread: message
*/
void launchNewSceneWizard(juce::Component* parent, NewSceneInfo info,
                          std::function<void(const NewSceneRequest&)> onCreate);
