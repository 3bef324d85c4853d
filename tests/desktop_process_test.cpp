// The game as a real process: ended by the signals of a logout, a shutdown or
// kill, and started twice on one save.
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLockFile>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "core/savefile.h"
#include "desktop/single_instance.h"
#include "tests/fixtures.h"
#include "tests/mount_fixture.h"
#include "tests/save_fixtures.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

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

// How a game is started beyond its program: variables set (or unset, for a
// null value) over the usual ones, and the user it runs as (0: this one).
struct Launch {
    std::vector<std::pair<std::string, const char*>> env;
    uid_t user = 0;
};

struct GameProcess {
    pid_t pid = -1;
    int err = -1;      // the read end of its standard error
    std::string seen;  // what WaitForError read of it

    explicit GameProcess(const std::string& exe, const Launch& launch = {}) {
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
            for (const auto& [name, value] : launch.env) {
                if (value == nullptr) {
                    unsetenv(name.c_str());
                } else {
                    setenv(name.c_str(), value, 1);
                }
            }
            if (launch.user != 0 && (setgroups(0, nullptr) != 0 || setgid(launch.user) != 0 ||
                                     setuid(launch.user) != 0)) {
                _exit(126);
            }
            execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        err = pipeFds[0];
    }
    ~GameProcess() {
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
    // Reads its standard error until text shows up; false at its end, or
    // after a minute without it (a game that plays on never ends it).
    bool WaitForError(const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + 60s;
        char c = 0;
        while (seen.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd ready{err, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
                return false;
            }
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

// Whether the process holds the kernel's lock on the folder (the save's
// lock that needs no room on the disk), as /proc/locks lists it.
bool HoldsFolderLock(pid_t pid, const std::string& folder) {
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) return false;
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream in(line);
        std::string n, type, mode, access, device;
        long owner = 0;
        if (!(in >> n >> type >> mode >> access >> owner >> device)) continue;
        const std::string tail = device.substr(device.rfind(':') + 1);
        if (type == "FLOCK" && owner == pid && tail == std::to_string(st.st_ino)) return true;
    }
    return false;
}

bool WaitUntilFolderLocked(const std::string& folder, pid_t pid) {
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (!HoldsFolderLock(pid, folder)) {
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
        GameProcess game(folder.exe);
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
    GameProcess game(folder.exe);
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
    GameProcess first(folder.exe);
    ASSERT_TRUE(WaitUntilLocked(folder.lock, first.pid));
    const ino_t firstInode = Inode(folder.save);

    GameProcess second(folder.exe);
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
        GameProcess crashed(folder.exe);
        ASSERT_TRUE(WaitUntilLocked(folder.lock, crashed.pid));
        kill(crashed.pid, SIGKILL);
        ASSERT_TRUE(WIFSIGNALED(crashed.WaitStatus(60s)));
    }
    ASSERT_TRUE(fs::exists(folder.lock));
    GameProcess next(folder.exe);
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

// Two game folders whose save.bin links to one file play one city: the lock
// goes with the file, not with the path that names it.
TEST(GameProcess, TwoLinksToOneSaveMakeOneGame) {
    TempDir shared;
    const std::string city = shared.File("city.bin");
    WriteCity(city, 4242);
    const std::vector<uint8_t> before = ReadAll(city);
    GameFolder one, two;
    fs::create_symlink(city, one.save);
    fs::create_symlink(fs::relative(city, fs::path(two.save).parent_path()), two.save);

    GameProcess first(one.exe);
    ASSERT_TRUE(WaitUntilLocked(city + ".lock", first.pid));
    GameProcess second(two.exe);
    ASSERT_TRUE(second.WaitForError("another copy is playing"));
    kill(second.pid, SIGTERM);
    ASSERT_TRUE(WIFEXITED(second.WaitStatus(60s)));
    EXPECT_EQ(ReadAll(city), before);

    kill(first.pid, SIGTERM);
    const int status = first.WaitStatus(60s);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::is_symlink(one.save)) << "the save goes through the link";
    CityHeader header;
    MapGrid map;
    DecodeCity(ReadAll(city), header, map);
    EXPECT_EQ(header.Money, 4242);
}

// On a disk with no room, where no lock file can be made: one copy plays, a
// second says so and ends, and a logout's signal ends the first within a few
// seconds, with the old save whole and the reason on standard error.
TEST(GameProcess, OnAFullDiskOneCopyPlaysAndASignalEndsItWithTheSaveWhole) {
    TempDir dir;
    FullDisk disk(dir.File("disk"));
    if (!disk.Mounted()) GTEST_SKIP() << "a full disk needs a mount of its own (root)";
    const std::string save = disk.File("save.bin");
    WriteCity(save, 4242);
    disk.Fill();
    struct statvfs room {};
    ASSERT_EQ(statvfs(dir.File("disk").c_str(), &room), 0);
    ASSERT_EQ(room.f_bavail, 0u);
    const std::vector<uint8_t> before = ReadAll(save);
    GameFolder folder;
    fs::create_symlink(save, folder.save);

    GameProcess first(folder.exe);
    ASSERT_TRUE(WaitUntilFolderLocked(dir.File("disk"), first.pid)) << first.seen;
    EXPECT_NE(LockOwner(save + ".lock"), first.pid) << "the disk was meant to be full";
    GameProcess second(folder.exe);
    ASSERT_TRUE(second.WaitForError("another copy is playing"));
    kill(second.pid, SIGTERM);
    ASSERT_TRUE(WIFEXITED(second.WaitStatus(60s)));

    EXPECT_EQ(first.WaitStatus(0ms), -1) << "the first copy must play on";
    const auto asked = std::chrono::steady_clock::now();
    kill(first.pid, SIGTERM);
    const int status = first.WaitStatus(60s);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the city was not saved";
    EXPECT_TRUE(first.WaitForError("could not be saved")) << first.seen;
    EXPECT_TRUE(first.WaitForError("No space left on device")) << first.seen;
    EXPECT_EQ(ReadAll(save), before);
}

// A save the game may not read (mode 0200, as a player without root has it)
// is not taken for no save: the game says so and never writes over it, not
// even at a logout.
TEST(GameProcess, ASaveThatCannotBeReadIsNeverReplaced) {
    GameFolder folder;
    WriteCity(folder.save, 4242);
    const std::vector<uint8_t> before = ReadAll(folder.save);
    ASSERT_EQ(chmod(folder.save.c_str(), 0200), 0);
    Launch launch;
    if (geteuid() == 0) {
        // Root reads anything: the game runs as nobody, in folders of nobody's.
        launch.user = 65534;
        for (const std::string& path : {folder.dir.Path().string(), folder.save}) {
            ASSERT_EQ(chown(path.c_str(), launch.user, launch.user), 0);
        }
        if (VERDLOW_PACKAGED) {
            ASSERT_EQ(chown(folder.SaveFolder().c_str(), launch.user, launch.user), 0);
        }
    }
    GameProcess game(folder.exe, launch);
    ASSERT_TRUE(game.WaitForError("cannot be read (Permission denied)")) << game.seen;
    kill(game.pid, SIGTERM);
    const int status = game.WaitStatus(60s);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    ASSERT_EQ(chmod(folder.save.c_str(), 0600), 0);
    EXPECT_EQ(ReadAll(folder.save), before);
    struct stat st {};
    ASSERT_EQ(stat(folder.save.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, Inode(folder.save));
}

// With no folder of the player's (HOME unset, or naming nothing) and a game
// folder that cannot be written, the game plays, says why it cannot save,
// and makes no file or folder anywhere.
TEST(GameProcess, WithoutAPlaceToSaveNothingIsWrittenAnywhere) {
    TempDir dir;
    ReadOnlyFolder games(dir.File("games"));
    const std::string exe = games.File("verdlow");
    fs::copy_file(VERDLOW_EXE, exe);
    ASSERT_TRUE(games.Seal());
    const std::string missingHome = dir.File("no-such-home");
    const bool rootDataBefore = fs::exists("/.local/share/verdlow");
    for (const char* home : {static_cast<const char*>(nullptr), missingHome.c_str()}) {
        SCOPED_TRACE(home == nullptr ? "HOME unset" : "HOME missing");
        GameProcess game(exe, {{{"HOME", home}, {"XDG_DATA_HOME", nullptr}}});
        ASSERT_TRUE(game.WaitForError("Your city cannot be saved")) << game.seen;
        kill(game.pid, SIGTERM);
        const int status = game.WaitStatus(60s);
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_TRUE(game.WaitForError(home == nullptr ? "HOME is not set" : "HOME names no folder"))
            << game.seen;
    }
    EXPECT_FALSE(fs::exists(missingHome));
    EXPECT_EQ(fs::exists("/.local/share/verdlow"), rootDataBefore);
    EXPECT_EQ(std::distance(fs::directory_iterator(games.Path()), fs::directory_iterator()), 1);
}
