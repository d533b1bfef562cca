// Fuzzes the picture decoder with any bytes; a decoded picture must hold exactly its pixels.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/services/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A small cap keeps each run's memory low; the size checks are the same at any cap.
  const auto d = km::services::decode_picture(std::span(data, size), 512);
  if (d.ok()) {
    const auto& p = d.image;
    if (p.width <= 0 || p.height <= 0 || p.width > 512 || p.height > 512) __builtin_trap();
    if (p.rgba.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4u) __builtin_trap();
  }
  return 0;
}
