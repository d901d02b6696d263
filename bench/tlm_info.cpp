// Lists the flights of a .tlm log: the text stand-in for the viewer's sessions list.
//
//   tlm_info path/to/log.tlm
#include "core/parser.h"

#include <cstdio>
#include <map>

// Exits with 2 when no path is given, and with 1 when the parse fails and finds nothing. Otherwise
// it prints the table, and the exit code is 1 only if the parse reported an error.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s log.tlm\n", argv[0]);
        return 2;
    }
    TSessionList sessions;
    TParseResult r = ParseLogFile(argv[1], &sessions, TParseOptions{}, nullptr);
    if (!r.Ok) {
        std::fprintf(stderr, "%s\n", r.Error.c_str());
        // A failed parse that still found sessions goes on to list them.
        if (sessions.empty())
            return 1;
    }
    if (sessions.empty()) {
        std::printf("No sessions were found.\n");
        return 0;
    }
    std::printf("%-28s %-12s %-10s %12s %9s\n", "Model", "Type", "Bind", "Duration", "Records");
    for (const auto& s : sessions) {
        std::printf("%-28s %-12s %-10s %12s %9zu\n", s->ModelName().c_str(), s->ModelTypeName().c_str(),
                    s->BindTypeName().c_str(), s->DurationStr().c_str(), s->Count());
    }
    return r.Ok ? 0 : 1;
}
