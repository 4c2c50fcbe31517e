// ENMXStatisError, raised by the statistics functions.
#pragma once

#include "nmx/base/errors.h"
#include "nmx/config.h"

namespace NMX_statis {

class NMX_API ENMXStatisError : public NMX_nmxbase::ENMXError {
 public:
  using NMX_nmxbase::ENMXError::ENMXError;
};

}  // namespace NMX_statis
