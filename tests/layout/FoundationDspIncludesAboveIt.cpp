// Compiled by the layout tests the way a source of the foundation's effects/framework folder is: each
// probe includes a header that the framework's engine side does not see (an effect's, the foundation's
// user interface, beside this file or from the top), and has to find no file. Without a probe it includes
// the framework's, the engine's and the engine's platform headers alone, and compiles.
#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/EffectRegistry.h"
#include "engine/OutsideJson.h"
#include "platform/CycleClock.h"

#if defined(PROBE_effect)
#include "effects/dynamics-eq/Compressor.h"
#elif defined(PROBE_userInterface)
#include "app/Theme.h"
#elif defined(PROBE_beside)
#include "ui/StripContent.h"
#endif
