// ixa-thumbnailer: the freedesktop thumbnailer of IXA reports, which file
// managers run to show a report's first page.
#pragma once

namespace ixa {

// Gives the exit status: 0 written, 1 unreadable report or unwritable
// output, 2 bad usage.
int RunIxaThumbnailer(int argc, char** argv);

}  // namespace ixa
