// How numbers are written to the screen: a sign position (blank or "-"), the shortest form with
// at most 7 significant digits, and one trailing blank.
#pragma once

#include <string>

namespace pwisp {

std::string formatNumber(float value);

} // namespace pwisp
