/*
 * Keeps the running engine's context in one pointer. SetCurrentContext swaps it and returns the
 * old value for its caller to restore, and CurrentContext aborts while it is null.
 */
#include "engine/core/context.h"

#include "engine/core/log.h"

#include <cstdlib>

namespace vd {
namespace {
EngineContext* g_context = nullptr;
}  // namespace

EngineContext& CurrentContext(const char* caller) {
  if (!g_context) {
    Log::Error("{} needs a running engine, and none runs", caller);
    std::abort();
  }
  return *g_context;
}

bool HasCurrentContext() { return g_context != nullptr; }

EngineContext* SetCurrentContext(EngineContext* context) {
  EngineContext* previous = g_context;
  g_context = context;
  return previous;
}

}  // namespace vd
