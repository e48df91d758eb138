// SHA-1 (FIPS 180-1): only for deriving an identity, never for security.
#pragma once

#include <cstddef>
#include <cstdint>

struct Sha1Digest {
    uint32_t h[5];
};

Sha1Digest Sha1(const uint8_t* data, size_t length);
