// NMX_math2: curve fitting, regression, splines, smoothing and digital filters, clustering.
#pragma once

#include "nmx/math2/clustering.h"
#include "nmx/math2/convolution.h"
#include "nmx/math2/curvefit.h"
#include "nmx/math2/errors.h"
#include "nmx/math2/filters.h"
#include "nmx/math2/ranks.h"
#include "nmx/math2/regression.h"
#include "nmx/math2/smoothing.h"
#include "nmx/math2/splines.h"
