/*
 * Looks up embedded files by key in the packed table and decompresses a fresh copy on every call.
 * Requests by path pass through find_for_path, which filters them before the same lookup.
 */
#include "shell/assets.h"

#include <brotli/decode.h>

#include "shell/asset_table.h"

namespace privanto::assets {

std::optional<Asset> find(std::string_view key) {
  for (std::size_t i = 0; i < kPackedAssetCount; ++i) {
    const PackedAsset& packed = kPackedAssets[i];
    if (key != packed.key) continue;
    Asset asset{packed.mime_type, std::string(packed.size, '\0')};
    std::size_t size = packed.size;
    auto* out = reinterpret_cast<std::uint8_t*>(asset.bytes.data());
    // `size` goes in as the buffer's capacity and comes back as the bytes written; a shorter
    // result counts as a failure too.
    if (BrotliDecoderDecompress(packed.packed_size, packed.data, &size, out) !=
            BROTLI_DECODER_RESULT_SUCCESS ||
        size != packed.size) {
      return std::nullopt;
    }
    return asset;
  }
  return std::nullopt;
}

std::optional<Asset> find_for_path(std::string_view path) {
  // The leading slash keeps internal keys such as "bridge.js" out of reach.
  if (path.empty() || path.front() != '/') return std::nullopt;
  if (path.find("/./") != std::string_view::npos || path.find("/../") != std::string_view::npos ||
      path.ends_with("/.") || path.ends_with("/..")) {
    return std::nullopt;
  }
  return find(path);
}

}  // namespace privanto::assets
