// NMX_statis: distributions, special functions, hypothesis tests, robust estimators and the
// evaluation of classifiers.
#pragma once

#include "nmx/statis/classif_scores.h"
#include "nmx/statis/contingency.h"
#include "nmx/statis/contingency_tests.h"
#include "nmx/statis/correlation.h"
#include "nmx/statis/density.h"
#include "nmx/statis/distributions.h"
#include "nmx/statis/durbin_watson.h"
#include "nmx/statis/errors.h"
#include "nmx/statis/kolmogorov.h"
#include "nmx/statis/model_stats.h"
#include "nmx/statis/normal.h"
#include "nmx/statis/normality_tests.h"
#include "nmx/statis/outliers.h"
#include "nmx/statis/rank_tests.h"
#include "nmx/statis/robust.h"
#include "nmx/statis/runs_tests.h"
#include "nmx/statis/sample_tests.h"
#include "nmx/statis/signif.h"
#include "nmx/statis/special.h"
#include "nmx/statis/variance_tests.h"
