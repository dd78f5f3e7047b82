/*
 * Exercises the three secret commands against the in-memory keyring of TestPlatform, looking both
 * at the replies and at what the keyring holds afterwards.
 */
#include <gtest/gtest.h>

#include "test_platform.h"

namespace privanto::testing {
namespace {

class SecretCommandsTest : public HostTest {};

TEST_F(SecretCommandsTest, KeepsAKeyUnderItsNameUntilDeleted) {
  // A name without an entry is a successful reply with null, not an error.
  EXPECT_EQ(ok("secret_get", {{"name", "llm_api_key"}}), nullptr);
  ok("secret_set", {{"name", "llm_api_key"}, {"value", "sk-geheim"}});
  EXPECT_EQ(ok("secret_get", {{"name", "llm_api_key"}}), "sk-geheim");
  EXPECT_EQ(platform.keyring.at("llm_api_key"), "sk-geheim");
  ok("secret_delete", {{"name", "llm_api_key"}});
  EXPECT_EQ(ok("secret_get", {{"name", "llm_api_key"}}), nullptr);
}

TEST_F(SecretCommandsTest, RefusesOtherNamesAndReportsAMissingKeyring) {
  // Empty, path-like, capitalised, containing a space, ending in a newline: each must be refused
  // before it reaches the keyring, which therefore stays empty.
  for (const char* name : {"", "../x", "Gross", "a b", "x\n"}) {
    Reply reply = run("secret_set", {{"name", name}, {"value", "v"}});
    EXPECT_FALSE(reply.ok) << name;
  }
  EXPECT_TRUE(platform.keyring.empty());
  platform.keyring_reachable = false;
  for (const char* command : {"secret_get", "secret_set", "secret_delete"}) {
    // All three commands get the same arguments, though only secret_set stores a value.
    Reply reply = run(command, {{"name", "llm_api_key"}, {"value", "v"}});
    EXPECT_FALSE(reply.ok) << command;
    EXPECT_EQ(reply.error, kNoKeyringMessage) << command;
  }
}

}  // namespace
}  // namespace privanto::testing
