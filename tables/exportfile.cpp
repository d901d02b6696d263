/*
 * Gathers the writers' text in memory behind a leading byte-order mark and hands it to the
 * replacing file whenever a megabyte has built up, and once more at Commit before the file is put
 * in place; any failure of the file throws TExportError with its message.
 */
#include "tables/exportfile.h"

namespace {

constexpr std::size_t FlushBytes = std::size_t{1} << 20;

}  // namespace

TExportFile::TExportFile(const std::string& target)
{
    std::string error;
    if (!FFile.Open(target, {}, error))
        throw TExportError(error);
    // The 4096 bytes beyond the limit let a write that crosses the limit by that much go in
    // without a new allocation.
    FBuf.reserve(FlushBytes + 4096);
    FBuf.append(Utf8Bom);
}

void TExportFile::Write(std::string_view text)
{
    FBuf.append(text);
    if (FBuf.size() >= FlushBytes)
        Flush();
}

void TExportFile::Commit()
{
    Flush();
    std::string error;
    if (!FFile.Commit(error))
        throw TExportError(error);
}

void TExportFile::Flush()
{
    std::string error;
    // An empty buffer writes nothing, so a Commit right after a flush makes no extra write.
    if (!FBuf.empty() && !FFile.Write(FBuf.data(), FBuf.size(), error))
        throw TExportError(error);
    FBuf.clear();
}
