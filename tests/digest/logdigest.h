// Digests of everything a user can see of a log: every cell of every sensor table of every session in
// each post-processing mode, and the bytes of each session written back as a .tlm file. Two loads of the
// same bytes give equal digests exactly when those values are equal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace logdigest {

// One named digest ("current None", "legacy tlm", ...).
struct TDigest {
    std::string Name;
    uint64_t Value = 0;
};

// The log the digests are taken of: a generated log of a few flights with every kind of sensor.
std::vector<uint8_t> DigestLog();

// Loads the log with both parsers and digests, per parser: the sessions' own values, the tables in each
// of the four modes with the default settings, the tables in each mode with the other units, receiver
// filtering and altitude-zero handling, and the .tlm export of every session. tempDir holds the exported
// files while they are read back, and the log itself when it is loaded as a file.
enum class TLoadFrom { Memory, File };
std::vector<TDigest> DigestsOf(const std::vector<uint8_t>& log, const std::string& tempDir,
                               TLoadFrom from = TLoadFrom::Memory);

// "name hex" lines.
std::string Format(const std::vector<TDigest>& digests);

}  // namespace logdigest
