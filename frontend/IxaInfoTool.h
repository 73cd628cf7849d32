// ixainfo: what an IXA file holds, without playing anything.
#pragma once

namespace ixa {

// Gives the exit status: 0 done, 1 unreadable file or (with --check) a
// structural problem, 2 bad usage.
int RunIxaInfo(int argc, char** argv);

}  // namespace ixa
