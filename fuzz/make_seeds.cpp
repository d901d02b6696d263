// Writes the seed corpus of the fuzz targets: small logs of every layout the parsers know, made with the
// test suite's .tlm byte writer, the log generator and the writer itself.
//
//   make_seeds FOLDER
#include "loggen.h"
#include "support/tlmwriter.h"

#include "core/parser.h"
#include "core/writer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace tlmtest;

namespace {

// Fixed payloads for a 0x17 record followed by a 0x16 record with the same timestamp, the pair
// order that Flight and the other seeds use.
Payload GpsStats() { return Payload().u8(6, 0x09).u8(2, 0x30); }
Payload GpsPos() { return Payload().u8(5, 0x47).u8(9, 0x08).u8(13, 0x01 | 0x02 | 0x08); }

// One complete session: a header with the given name, the four setup blocks and end-of-setup, then
// four rounds of five records at t0, t0 + 10, t0 + 20 and t0 + 30. For example, t0 = 100 gives
// times 100 to 130. The be16 value of the first record rises by one per round, from 100 to 103, so
// the rounds differ.
TlmWriter Flight(const char* name, uint32_t t0)
{
    Header h;
    h.name = name;
    TlmWriter w;
    w.header(h).rpmSetup(14, 250).escSetup(12, 345).gpsSetup(1, 3, 500).endSetup();
    for (uint32_t i = 0; i < 4; ++i) {
        uint32_t t = t0 + i * 10;
        w.record(t, 0x12, Payload().be16(0, 100 + i)).record(t, 0x7F).record(t, 0x7E, Payload().be16(0, 900))
            .record(t, 0x17, GpsStats()).record(t, 0x16, GpsPos());
    }
    return w;
}

// Blocks of another size than 36: a marker, the body bytes, zeros.
Bytes Block(std::size_t n, std::initializer_list<uint8_t> body)
{
    // The body must fit in the n - 4 bytes after the marker. For example, Block(40, {0x17, 0x17})
    // gives four 0xFF bytes, then 17 17, then 34 zeros.
    Bytes b(n, 0);
    std::memset(b.data(), 0xFF, 4);
    std::copy(body.begin(), body.end(), b.begin() + 4);
    return b;
}

// main also writes the writer's output of the first two seeds, so "two-flights" and
// "smart-battery-clock-input" must stay first in this list.
std::vector<std::pair<std::string, Bytes>> Seeds()
{
    std::vector<std::pair<std::string, Bytes>> seeds;
    auto add = [&](const std::string& name, const TlmWriter& w) { seeds.emplace_back(name, w.bytes()); };

    TlmWriter two = Flight("Heli", 100);
    // The second flight is appended as raw bytes, so the file holds two sessions: one from 100 and
    // one from 5000.
    two.raw(Flight("Glider", 5000).bytes());
    add("two-flights", two);

    Payload identity = Payload().u8(0, 0x82).u8(1, 3).u8(2, 6).le16(4, 321).le32(6, 0xA1B2C3D4);
    Payload limits = Payload().u8(0, 0x92).le16(2, 5000).le16(4, 255).u8(12, 0xF6).u8(13, 60);
    add("smart-battery-clock-input", TlmWriter().header().endSetup()
        .record(10, 0x42, identity).record(20, 0x42, limits).record(30, 0x42, Payload().u8(0, 0x11))
        .record(40, 0x7C, Payload().le32(6, 1700000000)).record(50, 0x7A, Payload().u8(0, 1), 2)
        .record(60, 0x00, Payload().be16(0, 5), 0x12).record(70, 0x7B).record(80, 0x99));

    // Records with no header, setup or end-of-setup block before them.
    add("headerless", TlmWriter().record(100, 0x01).record(200, 0x12).record(300, 0x17, GpsStats()).record(310, 0x16, GpsPos()));

    Header plausible;
    plausible.bindType = 4;
    plausible.modelNumber = 1;
    // A second header, with bindType and modelNumber set, follows a header and an RPM setup block
    // with no end-of-setup between them.
    add("header-after-header", TlmWriter().header().rpmSetup(4, 100).header(plausible).record(1, 0x01).record(2, 0x01));
    add("setup-7E-FE", TlmWriter().header().rpmSetup(3, 30, 0x7E, 0xFE).rpmSetup(3, 30, 0x20, 0xFE).record(5, 0x7E).record(9, 0x7E));

    Header shifted;
    shifted.name = "Shifted";
    shifted.nameOffset = 8;
    shifted.updateRate = 0;
    // A name read at offset 8 and an update rate of 0, followed by a second header that starts
    // another session.
    add("shifted-name-rate-0", TlmWriter().header(shifted).endSetup().record(1, 0x40).record(3, 0x40)
        .header().endSetup().record(5, 0x40).record(8, 0x40));

    Header h;
    auto hb = h.Bytes();
    Bytes header40 = Block(40, {});
    // The default header bytes are copied in after the four-byte marker, so every block of this
    // seed is 40 bytes long instead of 36.
    std::copy(hb.begin(), hb.end(), header40.begin() + 4);
    add("blocks-40", TlmWriter().raw(header40).raw(Block(40, {0x7E, 0x7E, 5, 0, 0, 0, 0x2C, 0x01}))
        .raw(Block(40, {0x20, 0x20, 9})).raw(Block(40, {0x17, 0x17})).record(10, 0x01).record(20, 0x01));
    add("blocks-20", TlmWriter().raw(Block(20, {})).raw(Block(20, {0x7E, 0x7E, 6, 0, 0, 0, 0x96}))
        .raw(Block(20, {0x16, 0x16, 1, 0, 0, 4, 0, 0, 0, 0, 0x10})).raw(Block(20, {0x17, 0x17}))
        .record(30, 0x01).record(50, 0x01));

    // Four zero bytes split the 0x17 record from the 0x16 record that belongs to it.
    add("zero-word-split", TlmWriter().header().endSetup().record(10, 0x01).record(20, 0x17, GpsStats())
        .raw({0, 0, 0, 0}).record(30, 0x16, GpsPos()).record(40, 0x01));
    // Timestamps jump far ahead and then drop back to 300.
    add("large-timestamps", TlmWriter().header().endSetup().record(100, 0x01).record(0x02000000, 0x01)
        .record(0x02000010, 0x01).record(300, 0x01));
    // Loose bytes sit between the setup block and the first record, with no end-of-setup block.
    add("pattern-search", TlmWriter().header().rpmSetup(4, 100).raw({0, 0, 0, 0, 0x34, 0x12, 0, 0, 0, 5, 0, 0})
        .record(100, 0x01).record(200, 0x01));
    // The file ends six bytes into a record, after a complete flight.
    add("cut-record", Flight("Cut", 10).raw({30, 0, 0, 0, 0x01, 0}));
    // A setup block cut short: the marker, two identifier bytes, then only 18 zeros.
    add("cut-setup", TlmWriter().header().marker().raw({0x16, 0x16}).raw(Bytes(18, 0)));

    TLogGenOptions gen;
    gen.TargetBytes = 1500;
    gen.FlightSeconds = 0.5;
    gen.Hz = 10;
    seeds.emplace_back("generated", GenerateLog(gen));
    return seeds;
}

}  // namespace

int main(int argc, char** argv)
{
    // A wrong argument count returns 2 and any thrown error returns 1, so scripts can tell the two
    // apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    try {
        fs::path dir = argv[1];
        fs::create_directories(dir);
        auto seeds = Seeds();
        for (const auto& [name, bytes] : seeds) {
            TlmWriter w;
            // Each seed goes through a fresh TlmWriter only to be saved under its name plus
            // ".tlm".
            w.raw(bytes);
            w.save((dir / (name + ".tlm")).string());
        }
        // The writer's own output of the first two seeds.
        for (int i = 0; i < 2; ++i) {
            TSessionList sessions;
            std::string from = (dir / (seeds[i].first + ".tlm")).string();
            // The saved seed is read back with default options. Its sessions are then written by
            // the writer under a "written-" name.
            if (!ParseLogFile(from, &sessions, TParseOptions{}, nullptr).Ok)
                throw std::runtime_error("cannot read " + from);
            TWriteResult r = ExportAllSessionsToTlm((dir / ("written-" + seeds[i].first + ".tlm")).string(), sessions);
            if (!r.Ok)
                throw std::runtime_error(r.Error);
        }
        // Two is added for the two files that the writer wrote.
        std::printf("%zu seeds in %s\n", seeds.size() + 2, dir.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
}
