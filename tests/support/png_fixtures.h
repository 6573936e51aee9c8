// PNG files built chunk by chunk for the tests of the PNG readers: chunks whose
// length field says what the test wants, and large pictures and texts of zero
// bytes that compress to small files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pngfixture {

// A chunk of the type whose length field says `claimed` while `data` follows,
// with the CRC of what is there.
std::vector<unsigned char> Chunk(const char* type, const std::vector<unsigned char>& data, uint32_t claimed);
// The PNG signature and a header chunk for an 8-bit RGBA picture of the size.
std::vector<unsigned char> SignatureAndHeader(uint32_t width, uint32_t height);
// An 8-bit RGBA PNG of the size, every pixel transparent black, with `texts`
// compressed text chunks ("zTXt") of `textBytes` bytes each before the image data.
std::vector<unsigned char> BlankPng(uint32_t width, uint32_t height, int texts = 0, size_t textBytes = 0);

}  // namespace pngfixture
