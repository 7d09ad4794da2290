#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

#include "core/app/result.h"

namespace zv::setup {

// The compressed stream is read through a buffer of this size, and written out
// in pieces of at most the second size: memory stays bounded by these and the
// decoder's state, whatever the payload's size.
inline constexpr std::size_t kReadBufferBytes = 32 * 1024;
inline constexpr std::size_t kWritePieceBytes = 64 * 1024;

// Where the compressed bytes come from.
class PayloadSource {
 public:
  virtual ~PayloadSource() = default;
  // Fills up to buffer.size() bytes; 0 at the end.
  virtual Result<std::size_t> read(std::span<unsigned char> buffer) = 0;
};

// Bytes already in the program (the embedded payload).
class MemoryPayloadSource final : public PayloadSource {
 public:
  explicit MemoryPayloadSource(std::span<const unsigned char> bytes) : bytes_(bytes) {}
  Result<std::size_t> read(std::span<unsigned char> buffer) override;

 private:
  std::span<const unsigned char> bytes_;
  std::size_t offset_ = 0;
};

// Bytes read from a file as they are needed.
class FilePayloadSource final : public PayloadSource {
 public:
  static Result<std::unique_ptr<FilePayloadSource>> open(const std::filesystem::path& path);
  ~FilePayloadSource() override;
  FilePayloadSource(const FilePayloadSource&) = delete;
  FilePayloadSource& operator=(const FilePayloadSource&) = delete;
  Result<std::size_t> read(std::span<unsigned char> buffer) override;

 private:
  explicit FilePayloadSource(std::FILE* file) : file_(file) {}
  std::FILE* file_;
};

// The studio executable as one gzip stream and its exact uncompressed size.
struct Payload {
  std::uint64_t uncompressed_bytes = 0;
  std::function<Result<std::unique_ptr<PayloadSource>>()> open;
};

// A payload held in memory (the embedded one, and tests).
Payload memory_payload(std::span<const unsigned char> compressed, std::uint64_t uncompressed_bytes);

// Decodes one gzip stream (RFC 1952) as it is read. The error text is the
// decoder's description: a bad header, a damaged deflate stream, a checksum
// mismatch or a truncated stream.
class GzipReader {
 public:
  static Result<std::unique_ptr<GzipReader>> create(PayloadSource& source);
  ~GzipReader();
  GzipReader(const GzipReader&) = delete;
  GzipReader& operator=(const GzipReader&) = delete;

  // Fills up to out.size() bytes; 0 once the stream has ended.
  Result<std::size_t> read(std::span<unsigned char> out);

 private:
  struct State;
  explicit GzipReader(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace zv::setup
