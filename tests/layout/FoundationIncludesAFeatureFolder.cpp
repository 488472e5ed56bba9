// Compiled by the layout tests the way a source of the foundation's app/ folder is: each probe includes a
// header of a feature folder (the strips, an effect, the editors, the plug-in host), by its path from the
// top or beside this file, and has to find no file. Without a probe it includes the foundation's headers
// and the engine's alone, and compiles, so the flags are known to work.
#include "app/Theme.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/StripContent.h"
#include "engine/OutsideJson.h"
#include "platform/AtspiBridge.h"

#if defined(PROBE_strip)
#include "strip/ChannelStrip.h"
#elif defined(PROBE_effect)
#include "effects/dynamics-eq/FxChainEffect.h"
#elif defined(PROBE_editors)
#include "effects/editors/GenericEffectEditor.h"
#elif defined(PROBE_plugins)
#include "plugins/PluginHost.h"
#elif defined(PROBE_beside)
#include "../mainwindow/AppSession.h"
#endif
