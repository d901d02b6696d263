// Text bytes of the logs (model names, text-generator lines) are Windows-1252; the program works in UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Converts up to n Windows-1252 bytes to UTF-8, stopping at the first zero byte.
std::string AnsiToUtf8(const uint8_t* p, std::size_t n);
