// libFuzzer target: any bytes as a script file.
#include "fuzz_checks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string fault = pwisp::fuzz::checkScript(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "script fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
