// Compiled by the layout tests the way a source of the engine's effects/framework folder is: each probe
// includes one of our user-interface headers, by its path from the top or beside this file, and has to
// find no file. Without a probe it includes engine headers alone and compiles, so the flags are known to
// work.
#include "effects/framework/BuiltInEffect.h"
#include "engine/AudioEngine.h"
#include "platform/CycleClock.h"

#if defined(PROBE_fromTop)
#include "strip/ChannelStrip.h"
#elif defined(PROBE_beside)
#include "ui/EditorFactory.h"
#elif defined(PROBE_platformService)
#include "platform/AtspiBridge.h"
#elif defined(PROBE_platformPart)
#include "platform/linux/DBusSession.h"
#endif
