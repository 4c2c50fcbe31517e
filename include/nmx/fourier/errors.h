// ENMXFourierError, raised by the fast Fourier transform component.
#pragma once

#include "nmx/base/errors.h"
#include "nmx/config.h"

namespace NMX_fourier {

class NMX_API ENMXFourierError : public NMX_nmxbase::ENMXError {
 public:
  using NMX_nmxbase::ENMXError::ENMXError;
};

}  // namespace NMX_fourier
