#pragma once

// The clicker lives with the effect frame it serves; the editors keep their include.
#include "effects/framework/ui/ParamLearn.h"
