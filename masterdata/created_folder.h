#pragma once
// A folder made for a new client or year. It is built under a temporary name
// beside its place (a dot before the name) and renamed into place only when
// complete, so a run killed while building leaves nothing under the real name.
// Until the caller has also listed it (the client or year row), the folder
// carries a marker file, held locked by the building run: a folder whose
// marker nobody holds is the leftover of a killed run and is built anew;
// a folder without marker existed before and is refused and left alone.
#include <string>

namespace bex::masterdata {

inline constexpr const char* kDirectoryNotCreated = "Fehler: Ich konnte folgendes Verzeichnis nicht anlegen:";

// Makes the folder dir. Throws bex::Error: the engine's creation error when it
// exists already or cannot be made (nothing is removed then), and "Fehler: Ich
// konnte folgendes Verzeichnis nicht anlegen:" + dir when it was made but
// cannot be written (it is removed again).
void makeFolder(const std::string& dir);

// True when dir is a folder a killed creation left behind, not yet listed and
// built by no running program.
bool isUnfinishedFolder(const std::string& dir);

class CreatedFolder {
 public:
  // Starts the folder that is to stand at dir: removes what killed runs left
  // (under the temporary name or, unfinished, under dir) and makes the
  // temporary folder as makeFolder does. Throws bex::Error naming dir: the
  // creation error when dir exists and is no leftover (left alone), the
  // messages of makeFolder.
  explicit CreatedFolder(std::string dir);
  // Removes the folder, wherever it stands, unless keep() was called.
  ~CreatedFolder();
  CreatedFolder(const CreatedFolder&) = delete;
  CreatedFolder& operator=(const CreatedFolder&) = delete;

  // Where to build: the temporary folder until place(), then the folder itself.
  const std::string& path() const { return m_placed ? m_dir : m_building; }
  // Renames the complete folder into place (every connection to its databases
  // is closed first). Throws bex::Error when a folder appeared there meanwhile.
  void place();
  // The creation has succeeded and is listed: the folder stays, its marker goes.
  void keep();
  // Removes the folder now and throws bex::Error with message, the temporary
  // name in it replaced by the real one; when the folder cannot be removed,
  // the message says so.
  [[noreturn]] void failWith(const std::string& message);

 private:
  std::string m_dir;
  std::string m_building;
  int m_marker = -1;  // the locked marker file
  bool m_placed = false;
  bool m_keep = false;
};

}  // namespace bex::masterdata
