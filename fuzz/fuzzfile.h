// Shared pieces of the fuzz targets: a file on tmpfs for what the writer writes, and checks on what was
// read. The parsers read the inputs from memory.
#pragma once

#include "core/parser.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A file the writer writes and the parser reads back. The folder comes from QUORLIN_FUZZ_DIR (scripts/fuzz.sh makes
// one on /dev/shm), else a new folder in /dev/shm or the temporary folder.
class TFuzzFile {
public:
    explicit TFuzzFile(const std::string& name) : FPath(Folder() + "/" + name) {}
    ~TFuzzFile() { ::unlink(FPath.c_str()); }

    const std::string& Path() const { return FPath; }

    [[noreturn]] static void Fail(const char* what, const std::string& detail)
    {
        std::fprintf(stderr, "fuzz harness: %s %s\n", what, detail.c_str());
        std::abort();
    }

private:
    static const std::string& Folder()
    {
        static const std::string folder = [] {
            if (const char* dir = std::getenv("QUORLIN_FUZZ_DIR"))
                return std::string(dir);
            std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
            std::string tmpl = base + "/quorlin-fuzz.XXXXXX";
            if (!::mkdtemp(tmpl.data()))
                Fail("cannot make a folder in", base);
            return tmpl;
        }();
        return folder;
    }

    std::string FPath;
};

// Progress hook that checks that reading only moves forward, stays inside the file and calls the hook a
// bounded number of times (a loop that stops consuming bytes shows here long before the time-out).
class TCheckingProgress final : public IParseProgress {
public:
    void Start(uint64_t size, const std::string&) override { FSize = size; }
    bool UpdateProgress(uint64_t position) override
    {
        if (position < FLast || position > FSize)
            TFuzzFile::Fail("progress out of order at", std::to_string(position));
        if (++FCalls > FSize + 16)
            TFuzzFile::Fail("too many progress calls for a file of", std::to_string(FSize));
        FLast = position;
        return false;
    }

private:
    uint64_t FSize = 0;
    uint64_t FLast = 0;
    uint64_t FCalls = 0;
};

// Reads every value a viewer reads of the sessions, so that the sanitizers see the decoding too.
inline void TouchSessions(const TSessionList& sessions)
{
    volatile uint64_t sink = 0;
    for (const auto& s : sessions) {
        if (s->Time().Min == s->Time().Max)
            TFuzzFile::Fail("purged session left in the list", s->ModelName());
        sink = sink + s->Duration() + s->DurationStr().size() + s->ModelName().size() + s->SmartBatts().size();
        for (const TSensorData* r : s->Data()) {
            if (r->Session() != s.get())
                TFuzzFile::Fail("record of another session in", s->ModelName());
            sink = sink + r->Timestamp() + r->SensorID() + r->Validate();
        }
    }
    (void)sink;
}
