// Writes a generated log: make_sample_log out.tlm [megabytes]
#include "loggen.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv)
{
    // Without an output path it prints the usage and exits with 2.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s out.tlm [megabytes]\n", argv[0]);
        return 2;
    }
    TLogGenOptions opt;
    // Megabytes become bytes by shifting 20 bits: no count gives 2 << 20 = 2,097,152, and "5"
    // gives 5,242,880.
    opt.TargetBytes = (argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 2) << 20;
    opt.FlightSeconds = 300;
    opt.AllKinds = true;
    try {
        // A failed write is reported and exits with 1.
        WriteGeneratedLog(argv[1], opt);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
