// NMX_math2: curve fitting and regression.
#pragma once

#include "nmx/math2/curvefit.h"
#include "nmx/math2/errors.h"
