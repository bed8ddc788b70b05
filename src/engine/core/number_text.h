// Numbers as players read them: whole numbers in groups of three digits (12,500; -1,000,000),
// locale-independent, for every 64-bit value.
#pragma once

#include <cstdint>
#include <string>

namespace vd {

std::string FormatThousands(int64_t value, char separator = ',');

}  // namespace vd
