#include "core/logbytes.h"

#include "core/filereader.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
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

// A mapped log that another program cuts short (or rewrites shorter) while it is open loses the pages past
// its new end, and one whose medium goes away loses the pages not in memory: reading them raises SIGBUS.
// The mapped ranges are registered here, and the handler puts a page of zeros in place of such a page, so
// the records there read as zeros (identifier 0, no values) instead of ending the program with whatever
// the user had not saved. It counts the pages it replaced, so that the bytes can tell they changed
// (TLogBytes::Changed). Other bus errors go on as before.
constexpr int MaxMappedLogs = 256;
struct TMappedRange {
    std::atomic<uintptr_t> Base{0};
    std::atomic<std::size_t> Size{0};
    std::atomic<uint32_t> ReplacedPages{0};  // lock-free, so the handler may count
};
static_assert(std::atomic<uint32_t>::is_always_lock_free);
TMappedRange MappedLogs[MaxMappedLogs];
struct sigaction PreviousBusAction;
uintptr_t PageSize = 4096;
std::once_flag BusHandlerInstalled;

// The registered range that holds the address; nullptr when none does.
TMappedRange* MappedLogOf(uintptr_t address)
{
    for (TMappedRange& r : MappedLogs) {
        const uintptr_t base = r.Base.load(std::memory_order_acquire);
        if (base != 0 && address >= base && address - base < r.Size.load(std::memory_order_acquire))
            return &r;
    }
    return nullptr;
}

void OnBusError(int signal, siginfo_t* info, void* context)
{
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    TMappedRange* range = info->si_code == BUS_ADRERR ? MappedLogOf(address) : nullptr;
    if (range) {
        void* page = reinterpret_cast<void*>(address & ~(PageSize - 1));
        if (::mmap(page, PageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            range->ReplacedPages.fetch_add(1, std::memory_order_relaxed);
            return;  // the read is made again, now of zeros
        }
    }
    if ((PreviousBusAction.sa_flags & SA_SIGINFO) && PreviousBusAction.sa_sigaction) {
        PreviousBusAction.sa_sigaction(signal, info, context);
    } else if (PreviousBusAction.sa_handler != SIG_DFL && PreviousBusAction.sa_handler != SIG_IGN) {
        PreviousBusAction.sa_handler(signal);
    } else {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}

void InstallBusHandler()
{
    std::call_once(BusHandlerInstalled, [] {
        const long page = ::sysconf(_SC_PAGESIZE);
        if (page > 0)
            PageSize = static_cast<uintptr_t>(page);
        struct sigaction action{};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &PreviousBusAction);
    });
}

// The slot the range takes; -1 when every slot is taken.
int RegisterMappedLog(const void* base, std::size_t size)
{
    InstallBusHandler();
    for (int i = 0; i < MaxMappedLogs; ++i) {
        uintptr_t expected = 0;
        if (MappedLogs[i].Base.load(std::memory_order_relaxed) == 0) {
            MappedLogs[i].Size.store(size, std::memory_order_release);
            MappedLogs[i].ReplacedPages.store(0, std::memory_order_release);
            if (MappedLogs[i].Base.compare_exchange_strong(expected, reinterpret_cast<uintptr_t>(base),
                                                           std::memory_order_acq_rel))
                return i;
        }
    }
    return -1;
}

// A file of a few pages is read: mapping it and taking the mapping down again costs more than the copy.
constexpr std::size_t SmallestMappedFile = 16 * 1024;

// The file stays open beside its mapping, so that a cut or a rewrite made later can be seen: its size and
// modification time as opened are kept. The open file is asked, not its name: a new file put in its place
// under the same name leaves the open one, and so the mapped bytes, as they were.
class TMappedBytes final : public TLogBytes {
public:
    TMappedBytes(void* map, std::size_t size, int slot, int fd, const timespec& modified, const std::string& fileName)
        : FMap(map),
          FSlot(slot),
          FFd(fd),
          FModified(modified)
    {
        FBase = static_cast<const uint8_t*>(map);
        FSize = size;
        FFileName = fileName;
    }
    ~TMappedBytes() override
    {
        MappedLogs[FSlot].Base.store(0, std::memory_order_release);
        ::munmap(FMap, FSize);
        ::close(FFd);
    }
    bool Changed() const override
    {
        if (MappedLogs[FSlot].ReplacedPages.load(std::memory_order_relaxed) != 0)
            return true;
        // Cut short: the bytes of the last page past a new end read as zeros without a fault, and the
        // pages after it are lost as soon as they are read. Written over (a new copy of the same size or
        // longer, or bytes changed in place): the mapped pages show what was written. Either changes the
        // size or the modification time.
        struct stat st{};
        return ::fstat(FFd, &st) != 0 || static_cast<uint64_t>(st.st_size) != FSize ||
               st.st_mtim.tv_sec != FModified.tv_sec || st.st_mtim.tv_nsec != FModified.tv_nsec;
    }
    void ReleasePages(std::size_t begin, std::size_t end) const override
    {
        // Read-only and never written: what is read again is the file's (or the zeros put in place of
        // lost pages).
        begin = (begin + PageSize - 1) / PageSize * PageSize;
        end = std::min(end, FSize) / PageSize * PageSize;
        if (begin < end)
            ::madvise(static_cast<uint8_t*>(FMap) + begin, end - begin, MADV_DONTNEED);
    }

private:
    void* FMap;
    int FSlot;
    int FFd;
    timespec FModified;  // the file's modification time when it was opened
};

class THeapBytes final : public TLogBytes {
public:
    THeapBytes(std::vector<uint8_t> bytes, uint64_t fileOffset, const std::string& fileName)
        : FBytes(std::move(bytes))
    {
        FBase = FBytes.data();
        FSize = FBytes.size();
        FFileOffset = fileOffset;
        FFileName = fileName;
    }

private:
    std::vector<uint8_t> FBytes;
};

// The whole file through read(), for files that cannot be mapped (pipes, some file systems).
std::vector<uint8_t> ReadAll(int fd, const std::string& fileName, uint64_t sizeHint)
{
    // One byte more than the size the file was said to have, so that its end is seen without growing.
    std::vector<uint8_t> bytes(static_cast<std::size_t>(sizeHint > 0 ? sizeHint + 1 : 65536));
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
    if (S_ISREG(st.st_mode) && size >= SmallestMappedFile) {
        // The pages come from the page cache as they are; populated at once, so that the parse does not
        // take a fault per page.
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.Fd, 0);
        if (map != MAP_FAILED) {
            const int slot = RegisterMappedLog(map, size);
            if (slot >= 0) {
                try {
                    TLogBytesRef bytes(new TMappedBytes(map, size, slot, fd.Fd, st.st_mtim, fileName));
                    fd.Fd = -1;  // the bytes keep it
                    return bytes;
                } catch (...) {
                    MappedLogs[slot].Base.store(0, std::memory_order_release);
                    ::munmap(map, size);
                    throw;
                }
            }
            ::munmap(map, size);  // no room to guard it: read instead
        }
    }
    return TLogBytesRef(new THeapBytes(ReadAll(fd.Fd, fileName, static_cast<uint64_t>(st.st_size)), 0, fileName));
}
