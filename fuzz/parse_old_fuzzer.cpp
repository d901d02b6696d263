// The legacy parser on any bytes, under an ordinary name and under "parseme.tlm" (which keeps large
// timestamps in one session): no crash, no read outside a buffer, no hang, no leak, never a failure.
#include "fuzzfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    for (const char* name : {"fuzz.tlm", "parseme.tlm"}) {
        TSessionList sessions;
        TParseOptions options;
        options.UseNewParser = false;
        options.FixNameReading = name[0] == 'f';
        TCheckingProgress progress;
        TParseResult r = ParseLogBytes(data, size, name, &sessions, options, &progress);
        if (!r.Ok || r.Cancelled)
            TFuzzFile::Fail("parse failed:", r.Error);
        TouchSessions(sessions);
    }
    return 0;
}
