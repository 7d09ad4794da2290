/*
 * Delivers the studio program as decompressed pieces, pulling compressed bytes only as they are
 * needed. A Payload's open function yields a fresh source, and a GzipReader created on that source
 * refills its input buffer from it whenever the decoder runs dry. The reader only borrows the
 * source, which must therefore outlive it. Failures travel back as Result errors from whichever
 * layer met them.
 */
#include "setup/core/payload.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "setup/core/text.h"

namespace zv::setup {

Result<std::size_t> MemoryPayloadSource::read(std::span<unsigned char> buffer) {
  std::size_t count = std::min(buffer.size(), bytes_.size() - offset_);
  std::copy_n(bytes_.data() + offset_, count, buffer.data());
  offset_ += count;
  return count;
}

Result<std::unique_ptr<FilePayloadSource>> FilePayloadSource::open(
    const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr)
    return make_error(error_text(std::error_code(errno, std::generic_category())));
  // The constructor is private, which rules out make_unique; since open() is the only maker, file_
  // is never null in the destructor.
  return std::unique_ptr<FilePayloadSource>(new FilePayloadSource(file));
}

FilePayloadSource::~FilePayloadSource() {
  std::fclose(file_);
}

Result<std::size_t> FilePayloadSource::read(std::span<unsigned char> buffer) {
  std::size_t count = std::fread(buffer.data(), 1, buffer.size(), file_);
  // An error after some bytes were read is not reported at once: those bytes are returned first,
  // and the stream's error flag is still set when a later call gets none.
  if (count == 0 && std::ferror(file_) != 0) {
    return make_error(error_text(std::error_code(errno, std::generic_category())));
  }
  return count;
}

Payload memory_payload(std::span<const unsigned char> compressed,
                       std::uint64_t uncompressed_bytes) {
  // The lambda captures the span, not the bytes, so the memory must stay valid as long as the
  // payload is used. Each call starts a new source at offset 0.
  return Payload{
      uncompressed_bytes, [compressed]() -> Result<std::unique_ptr<PayloadSource>> {
        return std::unique_ptr<PayloadSource>(std::make_unique<MemoryPayloadSource>(compressed));
      }};
}

// zlib keeps a pointer back to its stream record, so the record lives on the heap
// and never moves.
struct GzipReader::State {
  // Zeroed because zlib reads the allocator and input fields during initialization; the zero
  // avail_in also makes the first read fetch input.
  z_stream stream{};
  PayloadSource* source = nullptr;
  std::array<unsigned char, kReadBufferBytes> input{};
  bool source_ended = false;
  bool stream_ended = false;
};

GzipReader::GzipReader(std::unique_ptr<State> state) : state_(std::move(state)) {}

GzipReader::~GzipReader() {
  // Needs an initialized stream, which holds because create() builds a reader only after
  // inflateInit2 succeeded.
  inflateEnd(&state_->stream);
}

Result<std::unique_ptr<GzipReader>> GzipReader::create(PayloadSource& source) {
  auto state = std::make_unique<State>();
  state->source = &source;
  // 16 + the largest window: a gzip wrapper only, no raw or zlib streams.
  int status = inflateInit2(&state->stream, 16 + MAX_WBITS);
  if (status != Z_OK) {
    return make_error(state->stream.msg != nullptr ? state->stream.msg : "cannot start decoder");
  }
  return std::unique_ptr<GzipReader>(new GzipReader(std::move(state)));
}

Result<std::size_t> GzipReader::read(std::span<unsigned char> out) {
  State& s = *state_;
  if (s.stream_ended || out.empty()) return std::size_t{0};
  s.stream.next_out = out.data();
  s.stream.avail_out = static_cast<uInt>(out.size());
  // Loops until the buffer is full or the stream ends, so a short count means the end was reached.
  // A buffer filled exactly by the last bytes may return before the gzip trailer is checked;
  // reading on until 0 makes sure the checksum was verified.
  while (s.stream.avail_out > 0) {
    if (s.stream.avail_in == 0 && !s.source_ended) {
      ZV_TRY(std::size_t count, s.source->read(s.input));
      if (count == 0) s.source_ended = true;
      s.stream.next_in = s.input.data();
      s.stream.avail_in = static_cast<uInt>(count);
    }
    int status = inflate(&s.stream, Z_NO_FLUSH);
    if (status == Z_STREAM_END) {
      // Anything after the one stream is not part of the payload.
      s.stream_ended = true;
      break;
    }
    // With the source ended, the decoder may still hold output to hand over, so running out of
    // input is an error only once inflate can make no progress.
    if (status == Z_BUF_ERROR && s.stream.avail_in == 0 && s.source_ended) {
      return make_error("unexpected end of gzip stream");
    }
    if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_STREAM_ERROR) {
      return make_error(s.stream.msg != nullptr ? s.stream.msg : "corrupt deflate stream");
    }
    if (status == Z_MEM_ERROR) return make_error("out of memory");
  }
  return out.size() - s.stream.avail_out;
}

}  // namespace zv::setup
