// ixaconvert: an IXA report to PDF, PNG, SVG, PostScript or IXA, without a printer.
#pragma once

namespace ixa {

// The program's main block; gives the exit status (0 done, 1 bad file or
// failed output, 2 bad usage).
int RunIxaConvert(int argc, char** argv);

}  // namespace ixa
