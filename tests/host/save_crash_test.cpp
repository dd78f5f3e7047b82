#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "test_platform.h"

namespace privanto::testing {
namespace {

using nlohmann::json;

// A save killed at an arbitrary moment leaves the complete old or the complete new text.
TEST_F(HostTest, KilledSaveLeavesACompleteDataFile) {
  const std::string old_text(8 << 20, 'a');
  const std::string new_text(8 << 20, 'b');
  ok("save_db", {{"data", old_text}});

  for (int round = 0; round < 6; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      json args = {{"dir", data_dir.string()}, {"data", round % 2 ? old_text : new_text}};
      for (;;) dispatch(platform, "save_db", args);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(15 + 23 * round));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    std::string content = slurp(data_dir / "privanto-data.json");
    ASSERT_TRUE(content == old_text || content == new_text)
        << "round " << round << ": " << content.size() << " bytes";
    EXPECT_EQ(ok("load_db"), content);
  }
}

// Overlapping saves in one process never interleave their bytes in the temporary file.
TEST_F(HostTest, ConcurrentSavesProduceOneOfTheTexts) {
  const std::string first(4 << 20, 'x');
  const std::string second(4 << 20, 'y');
  for (int round = 0; round < 4; ++round) {
    std::thread a([&] { run("save_db", {{"data", first}}); });
    std::thread b([&] { run("save_db", {{"data", second}}); });
    a.join();
    b.join();
    std::string content = slurp(data_dir / "privanto-data.json");
    ASSERT_TRUE(content == first || content == second) << "round " << round;
  }
}

}  // namespace
}  // namespace privanto::testing
