// Loading a report file and printing every page of it: the one step of the
// IxaPrint program that needs the document and the print driver.
#pragma once

#include <string>

namespace ixa {

// Loads the named IXA file and prints all its pages on the current printer.
// Fails with an exception carrying the message when either step fails. A
// damaged record is skipped with a warning, or fails the print when strict.
void PrintIxaFile(const std::string& fileName, bool strict = false);

}  // namespace ixa
