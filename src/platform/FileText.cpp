/*
 * Reads a whole file through POSIX calls into a string and sorts failures into missing and
 * unreadable. The opened handle is checked for type and size before its bytes are appended block
 * by block. A failure after opening goes through one helper that closes the handle and empties the
 * text.
 */
#include "platform/FileText.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace Platform {

FileRead ReadFileText(const std::filesystem::path& file, std::string& text, std::string& problem) {
    text.clear();
    const int handle = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            problem = "file not found";
            return FileRead::Missing;
        }
        problem = fmt::format("cannot be read ({})", std::strerror(errno));
        return FileRead::Unreadable;
    }
    // The message is formatted from errno before this runs, so close cannot overwrite the reason.
    const auto fail = [&](std::string why) {
        ::close(handle);
        problem = std::move(why);
        text.clear();
        return FileRead::Unreadable;
    };
    struct stat info {};
    if (::fstat(handle, &info) != 0) return fail(fmt::format("cannot be read ({})", std::strerror(errno)));
    if (S_ISDIR(info.st_mode)) return fail("not a regular file (a folder)");
    if (!S_ISREG(info.st_mode)) return fail("not a regular file");
    if (static_cast<unsigned long long>(info.st_size) > MAX_FILE_BYTES)
        return fail(fmt::format("is larger than {} MB", MAX_FILE_BYTES >> 20));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(handle, buffer, sizeof buffer);
        if (count < 0) {
            // A signal interrupted the read before it got data, so the same read is tried again.
            if (errno == EINTR) continue;
            return fail(fmt::format("cannot be read ({})", std::strerror(errno)));
        }
        if (count == 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
        // Checked again because the file may grow after fstat. Exactly 16777216 bytes still pass;
        // one more is refused.
        if (text.size() > MAX_FILE_BYTES) return fail(fmt::format("is larger than {} MB", MAX_FILE_BYTES >> 20));
    }
    ::close(handle);
    return FileRead::Read;
}

}  // namespace Platform
