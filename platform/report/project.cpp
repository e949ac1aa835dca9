/*
 * Maps file extensions and type numbers to project kinds, and kinds back to numbers; the two
 * number switches mirror each other, so a change to one needs the same change in the other.
 */
#include "platform/report/project.h"

namespace bex::report {
std::optional<ProjectKind> kindOfExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory: "/p/x.CRD/SALDEN" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string ext = path.substr(dot);
  for (char& c : ext) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (ext == ".LST") return ProjectKind::List;
  if (ext == ".CRD") return ProjectKind::Card;
  if (ext == ".LBL") return ProjectKind::Label;
  return std::nullopt;
}

int projectTypeOf(ProjectKind kind) {
  switch (kind) {
    case ProjectKind::Label: return 1;
    case ProjectKind::List: return 2;
    case ProjectKind::Card: return 3;
  }
  return 0;
}

std::optional<ProjectKind> kindOfProjectType(int type) {
  switch (type) {
    case 1: return ProjectKind::Label;
    case 2: return ProjectKind::List;
    case 3: return ProjectKind::Card;
    default: return std::nullopt;
  }
}
}  // namespace bex::report
