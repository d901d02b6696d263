#include "core/logbytes.h"

#include "core/filereader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string SysError(const std::string& what, const std::string& name, int err)
{
    return what + " \"" + name + "\": " + std::strerror(err);
}

// Closes the descriptor on every way out.
struct TFd {
    int Fd;
    ~TFd()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

class TMappedBytes final : public TLogBytes {
public:
    TMappedBytes(void* map, std::size_t size) : FMap(map)
    {
        FBase = static_cast<const uint8_t*>(map);
        FSize = size;
    }
    ~TMappedBytes() override { ::munmap(FMap, FSize); }

private:
    void* FMap;
};

class THeapBytes final : public TLogBytes {
public:
    explicit THeapBytes(std::vector<uint8_t> bytes, uint64_t fileOffset) : FBytes(std::move(bytes))
    {
        FBase = FBytes.data();
        FSize = FBytes.size();
        FFileOffset = fileOffset;
    }

private:
    std::vector<uint8_t> FBytes;
};

// The whole file through read(), for files that cannot be mapped (pipes, some file systems).
std::vector<uint8_t> ReadAll(int fd, const std::string& fileName, uint64_t sizeHint)
{
    std::vector<uint8_t> bytes(static_cast<std::size_t>(sizeHint > 0 ? sizeHint : 65536));
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size())
            bytes.resize(bytes.size() * 2);
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw TLogFileError(SysError("Cannot read file", fileName, errno));
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace

TLogBytesRef TLogBytes::OpenFile(const std::string& fileName)
{
    TFd fd{::open(fileName.c_str(), O_RDONLY | O_CLOEXEC)};
    if (fd.Fd < 0)
        throw TLogFileError(SysError("Cannot open file", fileName, errno));
    struct stat st{};
    if (::fstat(fd.Fd, &st) != 0)
        throw TLogFileError(SysError("Cannot read file", fileName, errno));
    if (S_ISDIR(st.st_mode))
        throw TLogFileError(SysError("Cannot read file", fileName, EISDIR));
    const auto size = static_cast<std::size_t>(st.st_size);
    if (S_ISREG(st.st_mode) && size > 0) {
        // The pages come from the page cache as they are; populated at once, so that the parse does not
        // take a fault per page.
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.Fd, 0);
        if (map != MAP_FAILED)
            return TLogBytesRef(new TMappedBytes(map, size));
    }
    return TLogBytesRef(new THeapBytes(ReadAll(fd.Fd, fileName, static_cast<uint64_t>(st.st_size)), 0));
}
