// libFuzzer target: any bytes as a music string, read with fresh settings.
#include "fuzz_checks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string fault = pwisp::fuzz::checkMusicString(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "music string fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
