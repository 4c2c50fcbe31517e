// NMX_fourier: the fast Fourier transform of complex data sets, its windows and spectra.
#pragma once

#include "nmx/fourier/errors.h"
#include "nmx/fourier/fast_fourier.h"
