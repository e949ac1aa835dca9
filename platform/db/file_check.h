#pragma once
// What a database file must be before the engine uses it. Internal to
// platform/db.
//
// SQLite takes an empty file for an empty database and a file it may not write
// for one it only reads, and it says so late and in English. A program that
// then seeds the "empty" file or fails at its first write loses the client
// list or stops without a word, so these are refused before SQLite sees the
// file: each check throws bex::Error with a German text naming the file or
// folder, and none writes anything.
#include <string>

namespace bex::db {
// The file is a regular file that begins with SQLite's header; a zero-length,
// truncated or foreign file is damaged (an engine file is never left empty:
// a new one comes into place whole).
void checkDatabaseFile(const std::string& file);

// The folder and the file in it may be written (the write-ahead log and its
// index lie beside the file).
void checkWritable(const std::string& folder, const std::string& file);

// The folder lies on a local disk. The write-ahead log's shared index works
// only within one machine, so two workstations writing one file over NFS, SMB
// or CIFS could corrupt it.
void checkLocalDisk(const std::string& folder);

// The file as one file for this run: device, inode and, where the file system
// keeps it, the time it was made (an inode number is reused at once when a file
// is replaced). Empty when the file cannot be looked at.
std::string fileIdentity(const std::string& file);

// True for the statfs type of a network file system.
bool isNetworkFileSystem(long fileSystemType);
}  // namespace bex::db
