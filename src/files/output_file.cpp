#include "files/output_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "files/shown_text.h"
#include "files/system.h"
#include "files/utf8_path.h"

namespace files {
namespace {

// The temporary's name leaves room for its dot and number within the 255 bytes of a name.
constexpr std::size_t kMostKeptNameBytes = 200;
// Temporaries left by runs that were killed take their numbers; past this many, the folder is
// taken to be in trouble.
constexpr int kMostTemporaryTries = 1000;

// A descriptor of this process named as a path (/dev/stdout, /dev/fd/3), as a shell's redirection
// hands one over: its link leads to whatever the shell opened, which is the user's to name.
std::optional<int> OwnDescriptor(std::string_view path)
{
    constexpr int kStandardOutput = 1;
    constexpr int kStandardError = 2;
    if (path == "/dev/stdout") {
        return kStandardOutput;
    }
    if (path == "/dev/stderr") {
        return kStandardError;
    }
    for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(folder)) {
            continue;
        }
        const std::string_view digits = path.substr(folder.size());
        int fd = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
        if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size()) {
            return fd;
        }
    }
    return std::nullopt;
}

}  // namespace

OutputFile::~OutputFile()
{
    Abandon();
}

void OutputFile::Abandon()
{
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    RemoveTemporary();
}

bool OutputFile::Open(const std::string& path)
{
    Abandon();
    path_ = path;
    reason_.clear();
    if (const std::optional<int> own = OwnDescriptor(path)) {
        // Written through the descriptor itself, at its offset, as the shell would: opened
        // again by its name it would start at 0, over what an appending redirection kept.
        file_ = OpenCopyOfDescriptor(*own);
        return file_ != nullptr || Fail(errno);
    }
    const Standing standing = StandingAt(path);
    if (standing.error_number != 0) {
        return Fail(standing.error_number);
    }
    switch (standing.kind) {
        case Kind::Missing:
            return OpenTemporary(0666);
        case Kind::Link:
            if (LedToBy(path).kind == Kind::Stream) {
                return OpenStream();
            }
            return Fail("a link stands there, and an output is never written through one");
        case Kind::Stream:
            return OpenStream();
        case Kind::Directory:
            return Fail(EISDIR);
        case Kind::Other:
            return Fail("not a regular file, a terminal or a pipe");
        case Kind::Regular:
            break;
    }
    // The rename needs only the folder's permission; the file's own is what the user set.
    if (const int refusal = WriteRefusal(path); refusal != 0) {
        return Fail(refusal);
    }
    return OpenTemporary(standing.permissions);
}

bool OutputFile::OpenStream()
{
    file_ = OpenStreamForWriting(path_);
    return file_ != nullptr || Fail(errno);
}

bool OutputFile::OpenTemporary(unsigned permissions)
{
    const std::filesystem::path target = PathOf(path_);
    const std::string name = Utf8Of(target.filename());
    if (name.empty() || name == "." || name == "..") {
        return Fail(EISDIR);
    }
    const std::string kept = "." + name.substr(0, kMostKeptNameBytes);
    for (int n = 1; n <= kMostTemporaryTries && file_ == nullptr; ++n) {
        const std::string suffix = n == 1 ? ".tmp" : "." + std::to_string(n) + ".tmp";
        temporary_ = Utf8Of(target.parent_path() / PathOf(kept + suffix));
        // Refused where even a link stands under the temporary's name.
        file_ = CreateNewFile(temporary_);
        if (file_ == nullptr && errno != EEXIST) {
            break;
        }
    }
    if (file_ == nullptr) {
        const int error_number = errno;
        temporary_.clear();
        return Fail(error_number);
    }
    // A file replaced keeps the permissions it had; a new one takes the umask's, from open.
    if (const int error_number = permissions != 0666 ? SetPermissions(file_, permissions) : 0;
        error_number != 0) {
        std::fclose(file_);
        file_ = nullptr;
        RemoveTemporary();
        return Fail(error_number);
    }
    return true;
}

bool OutputFile::Write(std::span<const std::uint8_t> bytes)
{
    if (file_ == nullptr || Failed()) {
        return false;
    }
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        return Fail(errno);
    }
    return true;
}

bool OutputFile::Write(std::string_view text)
{
    return Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool OutputFile::Seekable() const
{
    return file_ != nullptr && files::Seekable(file_);
}

bool OutputFile::SeekTo(long offset)
{
    if (file_ == nullptr || Failed()) {
        return false;
    }
    if (std::fseek(file_, offset, SEEK_SET) != 0) {
        return Fail(errno);
    }
    return true;
}

bool OutputFile::Close()
{
    if (file_ == nullptr) {
        return !Failed();
    }
    errno = 0;
    if (std::fflush(file_) != 0) {
        Fail(errno);
    }
    // On the disk before the rename, so that after a crash the path holds the old file or the
    // new one, never a new name over missing bytes.
    if (!temporary_.empty() && !Failed()) {
        if (const int error_number = SyncToDisk(file_); error_number != 0) {
            Fail(error_number);
        }
    }
    errno = 0;
    if (std::fclose(file_) != 0) {
        Fail(errno);
    }
    file_ = nullptr;
    if (!temporary_.empty() && !Failed()) {
        if (const int error_number = ReplaceWith(temporary_, path_); error_number == 0) {
            temporary_.clear();
        } else {
            Fail(error_number);
        }
    }
    RemoveTemporary();
    return !Failed();
}

std::string OutputFile::Error() const
{
    return Shown(path_) + ": " + reason_;
}

bool OutputFile::Fail(int error_number)
{
    // A short write that left errno alone still lost bytes.
    return Fail(std::strerror(error_number != 0 ? error_number : EIO));
}

bool OutputFile::Fail(std::string reason)
{
    if (reason_.empty()) {
        reason_ = std::move(reason);
    }
    return false;
}

void OutputFile::RemoveTemporary()
{
    if (!temporary_.empty()) {
        RemoveFile(temporary_);
        temporary_.clear();
    }
}

}  // namespace files
