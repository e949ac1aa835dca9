#pragma once
// A folder made for a new client or year, removed again with everything in it
// unless the creation reaches its end. Only a folder this program has just made
// is ever removed: one that existed before is refused at construction and left
// alone.
#include <string>

namespace bex::masterdata {

inline constexpr const char* kDirectoryNotCreated = "Fehler: Ich konnte folgendes Verzeichnis nicht anlegen:";

// Makes the folder dir. Throws bex::Error: the engine's creation error when it
// exists already or cannot be made (nothing is removed then), and "Fehler: Ich
// konnte folgendes Verzeichnis nicht anlegen:" + dir when it was made but
// cannot be written (it is removed again).
void makeFolder(const std::string& dir);

class CreatedFolder {
 public:
  // Makes the folder as makeFolder does.
  explicit CreatedFolder(std::string dir);
  // Removes the folder unless keep() was called.
  ~CreatedFolder();
  CreatedFolder(const CreatedFolder&) = delete;
  CreatedFolder& operator=(const CreatedFolder&) = delete;

  const std::string& path() const { return m_dir; }
  // The creation has succeeded: the folder stays.
  void keep() { m_keep = true; }
  // Removes the folder now and throws bex::Error with message; when the folder
  // cannot be removed, the message says so.
  [[noreturn]] void failWith(const std::string& message);

 private:
  std::string m_dir;
  bool m_keep = false;
};

}  // namespace bex::masterdata
