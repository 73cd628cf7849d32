// The IxaPrint program: prints one stored report on the current printer.
#pragma once

#include <string>

namespace ixa {

// True when the file's Key field (bytes 3..6) holds the IXA signature.
bool IsIxaFile(const std::string& fileName);

// The program's main block; gives the exit status.
int RunIxaPrint(int argc, char** argv);

}  // namespace ixa
