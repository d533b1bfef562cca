// Private to picture.cpp: the two decoders of outside pictures, libpng and libjpeg-turbo. Each
// reads the size its header states and refuses it, before any pixel memory is taken, when a
// side is beyond max_side; the pixels come as 8-bit RGBA, rows top to bottom.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/services/picture.h"

namespace km::services::detail {

// Empty on success (`out` then holds the picture); otherwise why it was refused.
std::string decode_png(std::span<const std::uint8_t> bytes, int max_side, picture& out);
std::string decode_jpeg(std::span<const std::uint8_t> bytes, int max_side, picture& out);

// The size a JPEG's header states (frame header), without decoding; empty error on success.
std::string jpeg_size(std::span<const std::uint8_t> bytes, int& width, int& height);

// "too large: WxH (at most MxM)"
std::string too_large(long long width, long long height, int max_side);

}  // namespace km::services::detail
