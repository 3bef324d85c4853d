// Kills a process that saves again and again at many random moments: the save
// file must always be one whole city, the old one or the new one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include "core/savefile.h"
#include "tests/fixtures.h"
#include "tests/save_fixtures.h"
#include "tests/save_stress.h"

namespace {

std::vector<uint8_t> StressBytes(int which) {
    CityHeader h;
    MapGrid map;
    MakeStressCity(which, h, map);
    return EncodeCity(h, map);
}

}  // namespace

TEST(KillDuringSave, TheFileIsAlwaysOneWholeCity) {
    TempDir dir;
    const std::string path = dir.File("save.bin");
    const std::vector<uint8_t> first = StressBytes(1), second = StressBytes(2);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(first.data()), static_cast<long>(first.size()));
    }
    std::mt19937 dice(4242);
    int sawSecond = 0;
    for (int round = 0; round < 40; ++round) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(SAVE_STRESS_EXE, SAVE_STRESS_EXE, path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        // Let one to four saves finish (a slow start under the sanitizers or a
        // slow disk cannot use up the chance), then kill at a random moment
        // of the saves that follow.
        const int saves = std::uniform_int_distribution<int>(1, 4)(dice);
        int done = 0;
        char dot = 0;
        while (done < saves && read(out[0], &dot, 1) == 1) ++done;
        ASSERT_EQ(done, saves) << "the saving process stopped in round " << round;
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(dice)));
        kill(child, SIGKILL);
        close(out[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended by itself in round " << round;
        const std::vector<uint8_t> now = ReadAll(path);
        ASSERT_EQ(now.size(), static_cast<size_t>(SaveFileSize)) << "round " << round;
        ASSERT_TRUE(now == first || now == second) << "a mixed file in round " << round;
        sawSecond += now == second;
    }
    // The kills really landed while saving was going on.
    EXPECT_GT(sawSecond, 0);
}
