// A FIFO where the game expects a file, for the tests of its file reader.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

// A FIFO no one writes to. Should the game open it and wait for a writer,
// one comes along after a few seconds: the wait ends, and the test fails on
// its clock instead of hanging.
class UnwrittenFifo {
public:
    static constexpr std::chrono::seconds Patience{5};

    explicit UnwrittenFifo(const std::string& path) {
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
        rescue_ = std::jthread([path](std::stop_token stop) {
            const auto until = std::chrono::steady_clock::now() + Patience;
            while (!stop.stop_requested()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (std::chrono::steady_clock::now() < until) continue;
                // Without blocking: this opens only while a reader waits.
                const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            }
        });
    }

private:
    std::jthread rescue_;
};
