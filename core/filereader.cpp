#include "core/filereader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string SysError(const std::string& what, const std::string& name, int err)
{
    return what + " \"" + name + "\": " + std::strerror(err);
}
}  // namespace

TFileReader::TFileReader(const std::string& fileName, std::size_t bufferSize) : FName(fileName), FBuf(bufferSize)
{
    FFd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (FFd < 0)
        throw TLogFileError(SysError("Cannot open file", fileName, errno));
    struct stat st{};
    if (::fstat(FFd, &st) != 0) {
        int err = errno;
        ::close(FFd);
        throw TLogFileError(SysError("Cannot read file", fileName, err));
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(FFd);
        throw TLogFileError(SysError("Cannot read file", fileName, EISDIR));
    }
    FSize = static_cast<uint64_t>(st.st_size);
    FData = FBuf.data();
    ::posix_fadvise(FFd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

TFileReader::TFileReader(const uint8_t* data, std::size_t size)
    : FName("memory"), FSize(size), FData(data), FBufEnd(size)
{
}

TFileReader::~TFileReader()
{
    if (FFd >= 0)
        ::close(FFd);
}

const uint8_t* TFileReader::Fill(std::size_t n)
{
    if (FFd < 0)
        return nullptr;  // bytes in memory: there is no more
    if (n > FBuf.size()) {
        FBuf.resize(n);
        FData = FBuf.data();
    }
    // Keep the unread tail, then top the buffer up from the file.
    std::size_t tail = FBufEnd - FBufPos;
    std::memmove(FBuf.data(), FBuf.data() + FBufPos, tail);
    FBufPos = 0;
    FBufEnd = tail;
    while (FBufEnd < n) {
        ssize_t got = ::read(FFd, FBuf.data() + FBufEnd, FBuf.size() - FBufEnd);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw TLogFileError(SysError("Cannot read file", FName, errno));
        }
        if (got == 0) {
            // The file is shorter than it was when opened.
            FSize = FPos + FBufEnd;
            return nullptr;
        }
        FBufEnd += static_cast<std::size_t>(got);
    }
    return FData;
}
