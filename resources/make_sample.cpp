// Writes the sample log that the run command opens: make_resource_sample out.tlm
// A few flights of about four minutes of several models: the usual sensors at 10 samples a second and
// every other kind once a second.
#include "loggen.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s out.tlm\n", argv[0]);
        return 2;
    }
    TLogGenOptions options;
    options.TargetBytes = 3u << 20;
    options.FlightSeconds = 240;
    options.Seed = 7;
    options.AllKinds = true;  // every sensor kind, so that every page of the viewer fills
    try {
        WriteGeneratedLog(argv[1], options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
