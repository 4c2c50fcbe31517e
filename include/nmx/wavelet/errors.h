// ENMXWaveletError, raised by the wavelet transform.
#pragma once

#include "nmx/base/errors.h"
#include "nmx/config.h"

namespace NMX_wavelet {

class NMX_API ENMXWaveletError : public NMX_nmxbase::ENMXError {
 public:
  using NMX_nmxbase::ENMXError::ENMXError;
};

}  // namespace NMX_wavelet
