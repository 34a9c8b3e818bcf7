#pragma once
// The saved state in the browser. The store stays SQLite (the same file
// format and the same damaged-data rules as on the desktop) in the page's
// in-memory file system; every file SQLite syncs is copied at once into the
// browser's localStorage, which is written synchronously, so a commit is
// durable when the call returns, as far as the browser allows. IndexedDB
// would need an asynchronous flush after the call has already returned.
// At start the copies come back into the in-memory folder.

#include <string>

namespace longbar::web {

// Restores the files kept for `folder`, then makes SQLite's default file
// layer copy every synced file of that folder into localStorage.
void InstallDurableFiles(const std::string& folder);

// Copies one file the game has just written whole (not through SQLite) into
// localStorage, where the next start finds it; false when the browser
// refused it.
bool KeepFile(const std::string& path);

}  // namespace longbar::web
