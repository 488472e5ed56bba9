// Compiled by the layout tests the way a source of remote help's library is: each probe includes a header
// of the jam-room library above it or of the engine, which remote help's library does not see, and has to
// find no file. Without a probe it includes its own headers and the wire pieces alone and compiles, so the
// flags are known to work.
#include "remotehelp/lib/HelpSession.h"
#include "wire/Json.h"
#include "wire/TrustAnchors.h"

#if defined(PROBE_jamRoom)
#include "jamroom/lib/veyra.h"
#elif defined(PROBE_jamRoomHelp)
#include "jamroom/lib/help/HelpHost.h"
#elif defined(PROBE_engine)
#include "engine/ChannelType.h"
#endif
