#pragma once

// The help records and the customer-side interface live with the jam-room client, which implements them.
#include "jamroom/client/VeyraHelpActions.h"
