#include "core/platform.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

PlatformHooks Platform;

namespace {

namespace fs = std::filesystem;

bool Fail(std::string* error, const std::string& reason) {
    if (error != nullptr) *error = reason;
    return false;
}

// The temporary file sits beside the target, so the rename stays within one
// file system and replaces the target in one step.
bool StdWriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                            std::string* error) {
    static unsigned counter = 0;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::string temp = path;
    temp.append(".").append(std::to_string(stamp)).append("-");
    temp.append(std::to_string(++counter)).append(".tmp");

    // "x": never open a file that already exists under that name.
    std::FILE* f = std::fopen(temp.c_str(), "wbx");
    if (f == nullptr) return Fail(error, std::strerror(errno));
    // errno says why a write, flush or close failed; EIO when it does not.
    const auto lastError = [] { return errno != 0 ? errno : EIO; };
    int err = 0;
    errno = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        err = lastError();
    }
    if (err == 0 && std::fflush(f) != 0) err = lastError();
    if (std::fclose(f) != 0 && err == 0) err = lastError();
    std::error_code ec;
    if (err != 0) {
        fs::remove(temp, ec);
        return Fail(error, std::strerror(err));
    }
    fs::rename(temp, path, ec);
    if (ec) {
        const std::string reason = ec.message();
        fs::remove(temp, ec);
        return Fail(error, reason);
    }
    return true;
}

bool StdReadFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* bytes,
                 std::string* error) {
    bytes->clear();
    const auto fail = [&](const char* why) {
        if (error != nullptr) *error = why;
        return false;
    };
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return fail(NoSuchFileReason);
    if (fs::is_directory(status)) return fail(IsAFolderReason);
    // Only a plain file: a FIFO or a device in its place must not hang or
    // flood the game.
    if (!fs::is_regular_file(status)) return fail(NotAPlainFileReason);
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("it cannot be read");
    bytes->resize(maxBytes);
    in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(maxBytes));
    bytes->resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) {
        bytes->clear();
        return fail("it cannot be read");
    }
    return true;
}

}  // namespace

void ResetPlatformHooks() {
    Platform.PumpEvents = [] { return true; };
    Platform.TimeGetTime = [] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    };
    Platform.WriteFileAtomically = StdWriteFileAtomically;
    Platform.ReadFile = StdReadFile;
}

namespace {
const bool Installed = (ResetPlatformHooks(), true);
}
