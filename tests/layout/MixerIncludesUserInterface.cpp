// Compiled by the layout tests the way a source of the engine's mixer folder is: each probe includes a
// user-interface header, the strips of our own or the framework's user-interface module, and has to find
// no file. Without a probe it includes the mixer model alone and compiles, so the model needs no user
// interface.
#include "mixer/ChannelSettings.h"
#include "mixer/MixerModel.h"

#if defined(PROBE_strips)
#include "strip/MixerStrips.h"
#elif defined(PROBE_framework)
#include <juce_gui_basics/juce_gui_basics.h>
#endif
