// The libFuzzer entry of a program built from one target (the fuzz preset).
#include "fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Init();
  if (fuzz::Targets().size() != 1) fuzz::Fail("a libFuzzer program holds exactly one target");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Targets().front().run(data, size);
  return 0;
}
