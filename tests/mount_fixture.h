// Places that fight back, for the tests of saving: a folder that cannot be
// written and a disk that is full. As root they are real file systems of
// their own (tmpfs mounts); otherwise a read-only folder is one without write
// permission, and a full disk cannot be had.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

// A tmpfs of the given size over a new folder, gone with the object; where
// this process may not mount (not root) the folder is a plain one.
class TmpfsFolder {
public:
    TmpfsFolder(std::string path, const std::string& size) : path_(std::move(path)) {
        std::filesystem::create_directories(path_);
        mounted_ =
            ::geteuid() == 0 && ::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                                        ("size=" + size + ",mode=0777").c_str()) == 0;
    }
    ~TmpfsFolder() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    TmpfsFolder(const TmpfsFolder&) = delete;
    TmpfsFolder& operator=(const TmpfsFolder&) = delete;
    bool Mounted() const { return mounted_; }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    bool mounted_ = false;
};

// A folder that is filled first, then made read-only.
class ReadOnlyFolder : public TmpfsFolder {
public:
    explicit ReadOnlyFolder(std::string path) : TmpfsFolder(std::move(path), "64m") {}
    // From now on nothing in it can be written.
    bool Seal() {
        if (Mounted()) {
            return ::mount("tmpfs", Path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        }
        return ::chmod(Path().c_str(), 0555) == 0;
    }
};

// A small file system with no room left once filled. Mounted() is false
// where the test cannot mount.
class FullDisk : public TmpfsFolder {
public:
    explicit FullDisk(std::string path) : TmpfsFolder(std::move(path), "128k") {}
    // Fills what room is left with one file.
    void Fill() {
        std::FILE* f = std::fopen(File("filler").c_str(), "wb");
        if (f == nullptr) return;
        static const char block[4096] = {};
        while (std::fwrite(block, 1, sizeof block, f) == sizeof block) {
        }
        while (std::fwrite(block, 1, 1, f) == 1) {
        }
        std::fclose(f);
    }
};
