// The message of the exception a call raises, for the tests of error texts.
#pragma once

#include <string>
#include <utility>

namespace nmx_test {

/// The what() of the TError that Call raises; Otherwise when it raises nothing. Exceptions of
/// other types pass through.
template <class TError, class TCall>
std::string MessageOf(TCall&& Call, std::string Otherwise = {}) {
  try {
    std::forward<TCall>(Call)();
  } catch (const TError& E) {
    return E.what();
  }
  return Otherwise;
}

}  // namespace nmx_test
