// The table that pack_assets generates at build time.
#pragma once

#include <cstddef>

namespace privanto::assets {

struct PackedAsset {
  const char* key;  // "/index.html"; keys without a leading "/" are internal, never served
  const char* mime_type;
  const unsigned char* data;  // Brotli-compressed
  std::size_t packed_size;
  std::size_t size;
};

extern const PackedAsset kPackedAssets[];
extern const std::size_t kPackedAssetCount;

}  // namespace privanto::assets
