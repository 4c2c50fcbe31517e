// Everything nmx offers, in one include.
#pragma once

#include "nmx/base.h"
#include "nmx/math1.h"
#include "nmx/openarrays.h"
#include "nmx/platform.h"
#include "nmx/vector.h"
#include "nmx/matrix.h"
#include "nmx/datatable.h"
#include "nmx/statis.h"
#include "nmx/math2.h"
#include "nmx/fourier.h"
#include "nmx/wavelet.h"
#include "nmx/membl.h"
#include "nmx/kohonen.h"
