#pragma once

// The helper-side records and interface live with the jam-room client, which implements them.
#include "jamroom/client/VeyraSupportActions.h"
