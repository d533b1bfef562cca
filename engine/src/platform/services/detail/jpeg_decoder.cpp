// JPEG through libjpeg-turbo. Its errors arrive through longjmp, so the frames that call it
// hold no object with a destructor between setjmp and the library's calls: the pixel buffer
// lives in the caller's picture, and the decoder state is plain C.
#include <csetjmp>
#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <string>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/services/detail/picture_decoders.h"

namespace km::services::detail {

namespace {

// More scans than any encoder writes; a progressive file of thousands of tiny scans would
// otherwise cost seconds of decoding for a few kilobytes of input.
constexpr long max_scans = 256;
// Progressive pictures keep their coefficients for the whole picture; beyond this the library
// wants a backing store, which it has none of, and refuses the file.
constexpr long max_decoder_memory = 256L * 1024L * 1024L;

struct guarded_decoder {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX] = {};
  bool cut_short = false;  // the data ended before the picture did
};

guarded_decoder& owner(j_common_ptr c) { return *static_cast<guarded_decoder*>(c->client_data); }

[[noreturn]] void fail(j_common_ptr c) {
  guarded_decoder& d = owner(c);
  (*c->err->format_message)(c, d.message);
  std::longjmp(d.jump, 1);
}

void note(j_common_ptr c, int level) {
  // Warnings (level -1) are kept quiet; the one that matters, data ending early, is remembered.
  if (level == -1 && c->err->msg_code == JWRN_JPEG_EOF) owner(c).cut_short = true;
}

void count_scans(j_common_ptr c) {
  // Only decompressors are made here, so the common part is the start of one.
  const auto* d = reinterpret_cast<j_decompress_ptr>(c);
  if (d->input_scan_number > max_scans) {
    std::snprintf(owner(c).message, sizeof owner(c).message, "more than %ld scans", max_scans);
    std::longjmp(owner(c).jump, 1);
  }
}

void start(guarded_decoder& d, std::span<const std::uint8_t> bytes) {
  d.cinfo.err = jpeg_std_error(&d.errors);
  d.errors.error_exit = fail;
  d.errors.emit_message = note;
  d.progress.progress_monitor = count_scans;
  jpeg_create_decompress(&d.cinfo);
  d.cinfo.client_data = &d;
  d.cinfo.progress = &d.progress;
  d.cinfo.mem->max_memory_to_use = max_decoder_memory;
  jpeg_mem_src(&d.cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
}

// Reads the header only. False with d.message set on failure.
bool read_header(guarded_decoder& d, std::span<const std::uint8_t> bytes) {
  if (setjmp(d.jump) != 0) {
    jpeg_destroy_decompress(&d.cinfo);
    return false;
  }
  start(d, bytes);
  jpeg_read_header(&d.cinfo, TRUE);
  return true;
}

// Decodes into `out` after read_header; the caller has checked the size. False with d.message
// set on failure; the decoder is destroyed either way.
bool read_pixels(guarded_decoder& d, picture& out) {
  if (setjmp(d.jump) != 0) {
    jpeg_destroy_decompress(&d.cinfo);
    return false;
  }
  d.cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&d.cinfo);
  const std::size_t row = static_cast<std::size_t>(d.cinfo.output_width) * 4u;
  out.rgba.assign(row * d.cinfo.output_height, 0);
  while (d.cinfo.output_scanline < d.cinfo.output_height) {
    JSAMPROW line = out.rgba.data() + row * d.cinfo.output_scanline;
    jpeg_read_scanlines(&d.cinfo, &line, 1);
  }
  jpeg_finish_decompress(&d.cinfo);
  jpeg_destroy_decompress(&d.cinfo);
  return true;
}

}  // namespace

std::string jpeg_size(std::span<const std::uint8_t> bytes, int& width, int& height) {
  guarded_decoder d;
  if (!read_header(d, bytes)) return std::string("the JPEG header is unreadable (") + d.message + ")";
  width = static_cast<int>(d.cinfo.image_width);
  height = static_cast<int>(d.cinfo.image_height);
  jpeg_destroy_decompress(&d.cinfo);
  return {};
}

std::string decode_jpeg(std::span<const std::uint8_t> bytes, int max_side, picture& out) {
  guarded_decoder d;
  if (!read_header(d, bytes)) return std::string("the JPEG header is unreadable (") + d.message + ")";
  const long long w = d.cinfo.image_width;
  const long long h = d.cinfo.image_height;
  if (w <= 0 || h <= 0) {
    jpeg_destroy_decompress(&d.cinfo);
    return "the JPEG holds no picture";
  }
  if (w > max_side || h > max_side) {
    jpeg_destroy_decompress(&d.cinfo);
    return too_large(w, h, max_side);
  }
  if (!read_pixels(d, out)) {
    out.rgba.clear();
    return std::string("the JPEG data does not decode (") + d.message + ")";
  }
  if (d.cut_short) {
    out.rgba.clear();
    return "the JPEG data does not decode (it ends before the picture does)";
  }
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  return {};
}

}  // namespace km::services::detail
