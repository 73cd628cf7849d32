#pragma once
// The user's own folders, found as XDG base directories are, for
// state that outlives a run (unfinished print jobs, the viewer's places).

#include <string>

namespace ixa {

// $XDG_STATE_HOME when it is an absolute path, else ~/.local/state (the home
// folder from $HOME, else the password database); empty when neither is found.
std::string UserStateHome();

// Makes each missing folder of path, owner-only; existing ones are left as
// they are. False when one cannot be made.
bool MakeOwnerFolders(const std::string& path);

}  // namespace ixa
