// ENMXMath2Error, raised by curve fitting, regression, filters and multivariate analysis.
#pragma once

#include "nmx/base/errors.h"
#include "nmx/config.h"

namespace NMX_math2 {

class NMX_API ENMXMath2Error : public NMX_nmxbase::ENMXError {
 public:
  using NMX_nmxbase::ENMXError::ENMXError;
};

}  // namespace NMX_math2
