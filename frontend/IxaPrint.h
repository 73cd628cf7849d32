// The IxaPrint program: prints stored reports on the current printer, as lp does.
#pragma once

#include <string>

namespace ixa {

// True when the file can be opened and its Key field (bytes 3..6, a
// little-endian int32) holds the IXA signature. Only Key is examined.
bool IsIxaFile(const std::string& fileName);

// True when a file (not a directory) of that name exists.
bool IxaFileExists(const std::string& fileName);

// The program's main block; gives the exit status. Errors escaping loading or
// printing are reported on standard error with status 1.
int RunIxaPrint(int argc, char** argv);

}  // namespace ixa
