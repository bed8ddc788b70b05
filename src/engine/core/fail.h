// Guards for mistakes in calling code: log where and why, then recover by returning.
#pragma once

#include "engine/core/log.h"

// The do/while wrapper makes the macro a single statement, so it works in an unbraced if/else. It
// returns without a value and so fits void functions only; the message is formatted only when the
// condition holds.
#define VD_FAIL_IF(cond, ...)                                                           \
  do {                                                                                  \
    if (cond) {                                                                         \
      ::vd::Log::Warning("{} ({}:{})", ::fmt::format(__VA_ARGS__), __FILE__, __LINE__); \
      return;                                                                           \
    }                                                                                   \
  } while (0)

// For functions that return something: `value` is evaluated only when the condition holds, after
// the warning is logged, and must convert to the return type.
#define VD_FAIL_IF_V(cond, value, ...)                                                  \
  do {                                                                                  \
    if (cond) {                                                                         \
      ::vd::Log::Warning("{} ({}:{})", ::fmt::format(__VA_ARGS__), __FILE__, __LINE__); \
      return value;                                                                     \
    }                                                                                   \
  } while (0)
