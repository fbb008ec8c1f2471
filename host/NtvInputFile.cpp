/*
 * Loads a file into a string in 64 KiB pieces, refusing content over a byte limit both before
 * reading, where a size is known, and while reading. The handle closes on every return path, and a
 * missing file is told apart from other failures by errno.
 */
#include "host/NtvInputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "host/NtvFileNames.h"

namespace {

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

std::string TooLarge(uint64_t limit, const std::string &what) {
    return "larger than " + std::to_string(limit / NtvInputFile::kMiB) + " MiB, the limit of " + what;
}

} // namespace

NtvInputFile::Status NtvInputFile::Read(const std::string &path, uint64_t limit, const std::string &what,
                                        std::string &bytes, std::string &error) {
    bytes.clear();
    // Clears any stale value, so a failed open that sets no errno is reported as EIO.
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(NtvFileNames::Open(path, "rb"));
    if (!file) {
        if (errno == ENOENT) {
            return Status::Missing;
        }
        error = std::strerror(errno ? errno : EIO);
        return Status::Failed;
    }
    // A plain file's size tells at once; a device or a pipe has no size to check
    // beforehand, so it is read in pieces until the end or one byte past the limit.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(NtvFileNames::Path(path), ignored)) {
        const uintmax_t size = std::filesystem::file_size(NtvFileNames::Path(path), ignored);
        if (!ignored && size > limit) {
            error = TooLarge(limit, what);
            return Status::Failed;
        }
        // The size only saves reallocations; the loop checks the limit again, since the file can
        // grow meanwhile.
        if (!ignored)
            bytes.reserve(static_cast<size_t>(size));
    }
    char buffer[1 << 16];
    for (;;) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        if (got > 0) {
            // Tested before appending, so bytes never exceeds the limit; content of exactly limit
            // bytes passes.
            if (bytes.size() + got > limit) {
                error = TooLarge(limit, what);
                bytes.clear();
                return Status::Failed;
            }
            bytes.append(buffer, got);
        }
        // A short read means end of file or an error, which ferror tells apart below.
        if (got < sizeof buffer) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        error = std::strerror(errno ? errno : EIO);
        bytes.clear();
        return Status::Failed;
    }
    return Status::Read;
}
