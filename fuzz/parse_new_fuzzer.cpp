// The current parser on any bytes: no crash, no read outside a buffer, no hang, no leak, and a readable
// log is never reported as a failure.
#include "fuzzfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    for (bool fixNameReading : {true, false}) {
        TSessionList sessions;
        TParseOptions options;
        options.UseNewParser = true;
        options.FixNameReading = fixNameReading;
        TCheckingProgress progress;
        TParseResult r = ParseLogBytes(data, size, "fuzz.tlm", &sessions, options, &progress);
        if (!r.Ok || r.Cancelled)
            TFuzzFile::Fail("parse failed:", r.Error);
        TouchSessions(sessions);
    }
    return 0;
}
