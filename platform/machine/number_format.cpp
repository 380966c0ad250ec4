// Numbers as the screen shows them: sign position, at most 7 significant digits, a trailing blank.
#include "number_format.h"

#include <cmath>
#include <cstdio>

namespace pwisp {

std::string formatNumber(float value)
{
    if (value == 0.0F || std::isnan(value)) {
        return " 0 "; // also -0, which has no sign to show
    }
    // %g keeps 7 significant digits, drops trailing zeros and turns to an exponent from 1E+07.
    char digits[32] = {};
    std::snprintf(digits, sizeof digits, "%.7G", static_cast<double>(std::fabs(value)));
    std::string body = digits;
    // The old style writes no zero before the point: .5, not 0.5.
    if (body.size() > 1 && body[0] == '0' && body[1] == '.') {
        body.erase(0, 1);
    }
    return (std::signbit(value) ? "-" : " ") + body + " ";
}

} // namespace pwisp
