#include "setup/core/embedded_payload.h"

#include <cstddef>
#include <cstdint>

namespace zv::setup::generated {
// Defined in the source that the build generates from the studio executable.
extern const unsigned char kStudioPayload[];
extern const std::size_t kStudioPayloadCompressedBytes;
extern const std::uint64_t kStudioPayloadUncompressedBytes;
}  // namespace zv::setup::generated

namespace zv::setup {

Payload embedded_studio_payload() {
  return memory_payload(std::span<const unsigned char>(generated::kStudioPayload,
                                                       generated::kStudioPayloadCompressedBytes),
                        generated::kStudioPayloadUncompressedBytes);
}

}  // namespace zv::setup
