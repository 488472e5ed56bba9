#pragma once

/** The side columns of the main window: the strip-sections rail on the left, the right sidebar. */
#include "docks/RightBar.h"
#include "docks/StripRail.h"
