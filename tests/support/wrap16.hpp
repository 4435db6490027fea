// The 16-bit reference: what the programs' Integer arithmetic must give, worked out here in
// wide arithmetic and reduced once at the end.
#pragma once

namespace test_support {

// The 16-bit two's-complement value of v: v modulo 65536, read from -32768 to 32767.
constexpr int wrap16(long long v)
{
    return static_cast<int>(((v % 65536) + 65536 + 32768) % 65536) - 32768;
}

} // namespace test_support
