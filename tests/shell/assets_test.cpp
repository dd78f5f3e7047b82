/*
 * Looks up built-in files by request path and by bare name, and pins down which of them a path can
 * reach.
 */
#include "shell/assets.h"

#include <gtest/gtest.h>

namespace privanto {
namespace {

TEST(Assets, ServesPageFilesWithTheirTypesAndNothingElse) {
  auto index = assets::find_for_path("/index.html");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->mime_type, "text/html; charset=utf-8");
  EXPECT_NE(index->bytes.find("<title>Kalvera Privanto</title>"), std::string::npos);

  auto font = assets::find_for_path("/vendor/fonts/font-9.woff2");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->mime_type, "font/woff2");
  EXPECT_EQ(font->bytes.substr(0, 4), "wOF2");

  // Paths match as written: dot segments are not resolved, and "/" does not stand for /index.html.
  for (const char* path : {"bridge.js", "/bridge.js", "/vendor/../index.html", "/./index.html",
                           "/fehlt.html", "", "/"}) {
    EXPECT_FALSE(assets::find_for_path(path)) << path;
  }
  // The injected bridge is an internal asset.
  EXPECT_TRUE(assets::find("bridge.js"));
}

}  // namespace
}  // namespace privanto
