// Prints the digests of the generated digest log (see logdigest.h), one "name hex" line each; with a
// file name, of that log instead.
#include "logdigest.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

int main(int argc, char** argv)
{
    try {
        std::vector<uint8_t> log;
        if (argc > 1) {
            std::ifstream f(argv[1], std::ios::binary);
            if (!f) {
                std::fprintf(stderr, "cannot open %s\n", argv[1]);
                return 1;
            }
            log.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        } else {
            log = logdigest::DigestLog();
        }
        std::fputs(logdigest::Format(logdigest::DigestsOf(log, std::filesystem::temp_directory_path())).c_str(),
                   stdout);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
}
