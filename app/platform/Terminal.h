#pragma once
// Whether a standard stream is a terminal a person watches (not a file, a pipe or a scheduler).
#include <cstdio>

namespace Terminal {
bool isTerminal(std::FILE* stream);
} // namespace Terminal
