// NMX_math2: curve fitting, regression and splines.
#pragma once

#include "nmx/math2/curvefit.h"
#include "nmx/math2/errors.h"
#include "nmx/math2/regression.h"
#include "nmx/math2/splines.h"
