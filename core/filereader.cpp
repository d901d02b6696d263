/*
 * Builds a reader over a file's mapped or read bytes, or over bytes the caller holds.
 */
#include "core/filereader.h"

TFileReader::TFileReader(const std::string& fileName)
    : FBytes(TLogBytes::OpenFile(fileName)), FData(FBytes->Base()), FSize(FBytes->Size())
{
}

TFileReader::TFileReader(const uint8_t* data, std::size_t size) : FData(data), FSize(size)
{
}
