// Loading bytes built in a test through the in-memory load entry, and a progress hook that records its calls.
#pragma once

#include "core/parser.h"
#include "support/tlmwriter.h"

#include <string>
#include <vector>

namespace tlmtest {

class RecordingProgress : public IParseProgress {
public:
    void Start(uint64_t size, const std::string& name) override
    {
        max = size;
        fileName = name;
    }
    bool UpdateProgress(uint64_t position) override
    {
        positions.push_back(position);
        return cancelAfter >= 0 && static_cast<long>(positions.size()) > cancelAfter;
    }
    uint64_t max = 0;
    std::string fileName;
    std::vector<uint64_t> positions;
    long cancelAfter = -1;  // answer "stop" from this many calls on
};

struct Loaded {
    TSessionList sessions;
    TParseResult result;
};

// Loads the bytes from memory as a file of that name would load (so the purge runs).
inline Loaded LoadBytes(const TlmWriter& w, const TParseOptions& options, const std::string& name = "log.tlm",
                        IParseProgress* progress = nullptr)
{
    Loaded l;
    l.result = ParseLogBytes(w.bytes().data(), w.size(), name, &l.sessions, options, progress);
    return l;
}

// A GPS statistics payload with the satellites in view, and a position payload at 47 N 8 E with a fix.
inline Payload GpsStats(uint8_t sats = 0x09) { return Payload().u8(6, sats); }
inline Payload GpsPos() { return Payload().u8(5, 0x47).u8(9, 0x08).u8(13, 0x01 | 0x02 | 0x08); }

}  // namespace tlmtest
