// The game as a real process: ended by the signals of a logout, a shutdown or
// kill, and started twice on one save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLockFile>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/savefile.h"
#include "desktop/single_instance.h"
#include "tests/fixtures.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A game built from source keeps save.bin beside its executable, so each test
// plays a copy of it in a folder of its own. A packaged build keeps it in the
// player's data folder, which the game is pointed to in that same folder.
struct GameFolder {
    TempDir dir;
    std::string exe = dir.File("verdlow");
    std::string save = SaveFolder() + "/save.bin";
    std::string lock = save + ".lock";
    GameFolder() {
        fs::copy_file(VERDLOW_EXE, exe);
        fs::create_directories(SaveFolder());
    }
    std::string SaveFolder() const {
        return VERDLOW_PACKAGED ? dir.File("data") + "/verdlow" : dir.Path().string();
    }
};

struct Game {
    pid_t pid = -1;
    int err = -1;  // the read end of its standard error

    explicit Game(const std::string& exe) {
        // The player's data folder, for a packaged build: beside the copy.
        const std::string data = (fs::path(exe).parent_path() / "data").string();
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(pipeFds[1], STDERR_FILENO);
            close(pipeFds[0]);
            close(pipeFds[1]);
            for (int sig : {SIGTERM, SIGINT, SIGHUP}) signal(sig, SIG_DFL);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("XDG_DATA_HOME", data.c_str(), 1);
            execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        err = pipeFds[0];
    }
    ~Game() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (err >= 0) close(err);
    }
    // Its exit status, or -1 while it still runs after the wait.
    int WaitStatus(std::chrono::milliseconds wait) {
        const auto until = std::chrono::steady_clock::now() + wait;
        int status = 0;
        while (true) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return status;
            }
            if (std::chrono::steady_clock::now() > until) return -1;
            std::this_thread::sleep_for(10ms);
        }
    }
    // Reads its standard error until text shows up; false at its end.
    bool WaitForError(const std::string& text) {
        std::string seen;
        char c = 0;
        while (seen.find(text) == std::string::npos) {
            if (read(err, &c, 1) != 1) return false;
            seen += c;
        }
        return true;
    }
};

// The process id written in a lock file, 0 when there is none.
long LockOwner(const std::string& lock) {
    std::ifstream in(lock);
    long pid = 0;
    in >> pid;
    return pid;
}

// The lock file holds the game's own id once the game is past its lock and
// catches the signals.
bool WaitUntilLocked(const std::string& lock, pid_t pid) {
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (LockOwner(lock) != pid) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

ino_t Inode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

void WriteCity(const std::string& path, int32_t money) {
    MapGrid map;
    for (int c = 0; c < MapCols; ++c) {
        for (int r = 0; r < MapRows; ++r) {
            map(c, r).Kind = KindFree;
            map(c, r).Title.Assign("Open Space");
        }
    }
    const std::vector<uint8_t> bytes = EncodeCity(CityHeader{money, 2, 1950, 4}, map);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

}  // namespace

// What the close box does: the city since the last year turn is on disk
// before the program ends, and the lock is gone.
TEST(GameProcess, QuitSignalsSaveLikeTheCloseBox) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        GameFolder folder;
        Game game(folder.exe);
        ASSERT_TRUE(WaitUntilLocked(folder.lock, game.pid));
        ASSERT_FALSE(fs::exists(folder.save)) << "start-up must not write the save";
        kill(game.pid, sig);
        const int status = game.WaitStatus(60s);
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::vector<uint8_t> saved = ReadAll(folder.save);
        ASSERT_EQ(saved.size(), static_cast<size_t>(SaveFileSize));
        CityHeader header;
        MapGrid map;
        DecodeCity(saved, header, map);
        EXPECT_EQ(header, (CityHeader{1000000, 1, 1900, 1}));
        EXPECT_FALSE(fs::exists(folder.lock));
    }
}

// A FIFO in the save's place holds nothing up: the game starts a new city,
// and a quit signal saves it as a plain file where the FIFO was.
TEST(GameProcess, AFifoInPlaceOfTheSaveStartsANewCityThatAQuitSignalSaves) {
    GameFolder folder;
    ASSERT_EQ(mkfifo(folder.save.c_str(), 0600), 0);
    Game game(folder.exe);
    ASSERT_TRUE(WaitUntilLocked(folder.lock, game.pid));
    kill(game.pid, SIGTERM);
    const int status = game.WaitStatus(60s);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(fs::is_regular_file(folder.save));
    CityHeader header;
    MapGrid map;
    DecodeCity(ReadAll(folder.save), header, map);
    EXPECT_EQ(header, (CityHeader{1000000, 1, 1900, 1}));
}

// A second copy says so and ends without touching the save of the first,
// which plays on and saves its city at its end.
TEST(GameProcess, SecondCopyOnOneSaveEndsWithoutTouchingIt) {
    GameFolder folder;
    WriteCity(folder.save, 4242);
    const std::vector<uint8_t> before = ReadAll(folder.save);
    Game first(folder.exe);
    ASSERT_TRUE(WaitUntilLocked(folder.lock, first.pid));
    const ino_t firstInode = Inode(folder.save);

    Game second(folder.exe);
    ASSERT_TRUE(second.WaitForError("another copy is playing"));
    // The message box waits; a signal ends this copy too, still without a save.
    kill(second.pid, SIGTERM);
    const int status = second.WaitStatus(60s);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Inode(folder.save), firstInode);
    EXPECT_EQ(ReadAll(folder.save), before);
    EXPECT_EQ(LockOwner(folder.lock), first.pid);

    EXPECT_EQ(first.WaitStatus(0ms), -1) << "the first copy must play on";
    kill(first.pid, SIGTERM);
    ASSERT_TRUE(WIFEXITED(first.WaitStatus(60s)));
    EXPECT_NE(Inode(folder.save), firstInode) << "the first copy saves at its end";
    CityHeader header;
    MapGrid map;
    DecodeCity(ReadAll(folder.save), header, map);
    EXPECT_EQ(header.Money, 4242);
}

// A game that crashed leaves its lock behind; the next start takes it over.
TEST(GameProcess, LockOfACrashedGameIsTakenOver) {
    GameFolder folder;
    {
        Game crashed(folder.exe);
        ASSERT_TRUE(WaitUntilLocked(folder.lock, crashed.pid));
        kill(crashed.pid, SIGKILL);
        ASSERT_TRUE(WIFSIGNALED(crashed.WaitStatus(60s)));
    }
    ASSERT_TRUE(fs::exists(folder.lock));
    Game next(folder.exe);
    ASSERT_TRUE(WaitUntilLocked(folder.lock, next.pid));
    kill(next.pid, SIGTERM);
    const int status = next.WaitStatus(60s);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(folder.save));
}

// A live owner keeps its lock however old the file (a game runs for hours),
// even where the folder's file system keeps no lock of its own for the file;
// where no lock can be made at all the game plays unguarded rather than not.
TEST(SaveLock, DecidesByTheOwner) {
    TempDir dir;
    const std::string save = dir.File("save.bin");
    const std::string lockPath = dir.File("save.bin.lock");
    std::vector<uint8_t> ours;
    {
        QLockFile held(SaveLockPath(save));
        ASSERT_TRUE(held.tryLock(0));
        ours = ReadAll(lockPath);
    }
    // The same lock file again, a day old, without the file lock behind it.
    std::ofstream(lockPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(ours.data()), static_cast<long>(ours.size()));
    fs::last_write_time(lockPath, fs::file_time_type::clock::now() - 24h);
    QLockFile other(SaveLockPath(save));
    EXPECT_EQ(TakeSaveLock(other), SaveLockResult::HeldByAnother);
    fs::remove(lockPath);
    EXPECT_EQ(TakeSaveLock(other), SaveLockResult::Taken);

    QLockFile nowhere(SaveLockPath(dir.File("no such folder/save.bin")));
    EXPECT_EQ(TakeSaveLock(nowhere), SaveLockResult::Unavailable);
}
