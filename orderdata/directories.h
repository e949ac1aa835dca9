#pragma once
// Folders for the invoicing program: make, remove, check that files can be
// written there, and the folder the library itself was loaded from. Removal
// follows no link and leaves subfolders alone.
#include <string>

namespace bex::merx {

// -1 when dir could be created, else 0; no message.
int MakeDirectory(const std::string& dir);
// Deletes the regular files directly inside dir, then dir itself; -1 on
// success, else 0. Follows no link (neither dir nor its entries), keeps
// subdirectories (so the removal then fails) and refuses "" and "/".
int RemoveDirectory(const std::string& dir);
// Makes dir if needed, then creates and deletes TEST.TMP in it; -1 when that works.
int DirectoryUsable(const std::string& dir);
// The folder of libmerxdll.so (of the module holding this code), without the
// file name; empty when it cannot be found.
std::string ProgramDirectory();

}  // namespace bex::merx
