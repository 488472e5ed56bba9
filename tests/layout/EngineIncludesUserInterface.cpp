// Built only by the layout test, which expects this include to be refused: code on the engine library
// does not see the user-interface modules.
#include "engine/AudioEngine.h"

#include <juce_gui_basics/juce_gui_basics.h>
