// Generates realistic .tlm logs: several flights of typical sensors sampled at a fixed rate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TLogGenOptions {
    uint64_t TargetBytes = 200ull << 20;  // stop after the flight that passes this size
    double FlightSeconds = 900;           // length of a flight (each flight varies around it)
    int Hz = 10;                          // samples per second of every sensor
    uint32_t Seed = 1;
    // Also every other kind of sensor, once a second, so that every table of the viewer fills.
    bool AllKinds = false;
};

// Writes the log to a file; throws std::runtime_error when the file cannot be written.
void WriteGeneratedLog(const std::string& path, const TLogGenOptions& options);
// The same log in memory (for small logs).
std::vector<uint8_t> GenerateLog(const TLogGenOptions& options);

// A log of many short sessions, as a transmitter writes when it is switched on and off again and again:
// each session a header and two voltage records one second apart (76 bytes), none of them empty. The
// sessions take turns through `models` models: up to five of the generator's own, more get numbered names.
std::vector<uint8_t> MakeShortSessionsLog(uint32_t sessions, uint32_t models = 5);

// A log of many short sessions as old firmware writes them, for the legacy parser: one header and the end
// of the setup list, then sessions of two voltage records one second apart each followed by a zero word,
// which starts the next session (44 bytes a session).
std::vector<uint8_t> MakeZeroSplitSessionsLog(uint32_t sessions);

// A hostile log of tiny sessions: each one a header and a single voltage record (56 bytes), so that every
// session holds a record and yet has no duration. The log is cut to whole sessions of at most `bytes`.
std::vector<uint8_t> MakeTinySessionsLog(uint64_t bytes);
