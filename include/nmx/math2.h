// NMX_math2: curve fitting, regression, splines, smoothing, digital filters, multivariate
// analysis and clustering.
#pragma once

#include "nmx/math2/agglomerative.h"
#include "nmx/math2/clustering.h"
#include "nmx/math2/convolution.h"
#include "nmx/math2/curvefit.h"
#include "nmx/math2/eigen.h"
#include "nmx/math2/errors.h"
#include "nmx/math2/filters.h"
#include "nmx/math2/multivariate.h"
#include "nmx/math2/ranks.h"
#include "nmx/math2/regression.h"
#include "nmx/math2/smoothing.h"
#include "nmx/math2/splines.h"
