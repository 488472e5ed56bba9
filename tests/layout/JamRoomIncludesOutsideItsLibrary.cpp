// Compiled by the layout tests the way a source of the jam-room library's own folder is: each probe includes
// a header of the engine or of the user interface, which the library does not see, and has to find no file.
// Without a probe it includes the library's own headers and those of remote help's library below it alone,
// and compiles, so the flags are known to work.
#include "jamroom/lib/veyra.h"
#include "remotehelp/lib/HelpSession.h"
#include "wire/Json.h"

#if defined(PROBE_engine)
#include "engine/ChannelType.h"
#elif defined(PROBE_userInterface)
#include "effects/framework/ui/FxChainLayout.h"
#endif
