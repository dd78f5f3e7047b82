/*
 * Sends notifications through the benachrichtigen command and inspects what TestPlatform recorded,
 * both for accepted text and for arguments that must be refused before anything is shown.
 */
#include <gtest/gtest.h>

#include "test_platform.h"

namespace privanto::testing {
namespace {

class NotifyCommandsTest : public HostTest {};

TEST_F(NotifyCommandsTest, SendsPlainTextCutBetweenCharacters) {
  ok("benachrichtigen", {{"titel", "Fristen"}, {"text", "2 Fristen überfällig,\n1 bald"}});
  std::string lang(100, 'a');
  // The umlaut is two bytes long, at offsets 79 and 80. Cutting after 80 bytes would split it,
  // while cutting after 80 characters keeps it and yields 81 bytes.
  lang.replace(79, 1, "ü");
  ok("benachrichtigen", {{"titel", lang}, {"text", std::string(400, 'x')}});
  ASSERT_EQ(platform.notifications.size(), 2u);
  EXPECT_EQ(platform.notifications[0].first, "Fristen");
  EXPECT_EQ(platform.notifications[0].second, "2 Fristen überfällig, 1 bald");
  EXPECT_EQ(platform.notifications[1].first, std::string(79, 'a') + "ü");
  EXPECT_EQ(platform.notifications[1].second.size(), 300u);
}

TEST_F(NotifyCommandsTest, RefusesBrokenTextAndMissingParts) {
  // In turn: no text at all, a title that ends inside a two-byte character, and a number in place
  // of the text.
  for (const nlohmann::json& args :
       {nlohmann::json{{"titel", "Fristen"}}, nlohmann::json{{"titel", "\xC3"}, {"text", "x"}},
        nlohmann::json{{"titel", "x"}, {"text", 7}}}) {
    EXPECT_FALSE(run("benachrichtigen", args).ok) << args;
  }
  EXPECT_TRUE(platform.notifications.empty());
}

}  // namespace
}  // namespace privanto::testing
