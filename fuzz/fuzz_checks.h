// The checks a fuzz input must pass, shared by the libFuzzer targets and the corpus replay test,
// so the replay in the ordinary build finds exactly what the fuzzer would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pwisp::fuzz {

// Empty when the input behaved; otherwise what went wrong, for the fuzzer to abort on and the
// replay test to print.
std::string checkMusicString(const std::uint8_t* data, std::size_t size);
std::string checkScript(const std::uint8_t* data, std::size_t size);

} // namespace pwisp::fuzz
