// NMX_wavelet: the discrete wavelet transform of a one-dimensional signal.
#pragma once

#include "nmx/wavelet/errors.h"
#include "nmx/wavelet/wavelet1d.h"
