#pragma once

// Another name for the support layer's checked conversions, which the window's view includes.
#include "support/checked_conversion.h"
