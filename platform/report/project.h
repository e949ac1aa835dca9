#pragma once
// A report project as the engine holds it: the kind, the page, the page objects
// (texts, lines, boxes) and, for a list, the one table whose rows are the field
// lines. Lengths are millimetres; positions count from the paper's top left.
// Page objects read variables, table cells read fields; both may read {SEITE}.
#include <optional>
#include <string>
#include <vector>

namespace bex::report {
enum class ProjectKind { List, Card, Label };
enum class Align { Left, Center, Right };

// "IF NAME = "x"", "IF NAME <> "x"", "IF NAME" (the value is not blank).
struct Condition {
  enum class Op { NotBlank, Equal, NotEqual };
  std::string name;
  Op op = Op::NotBlank;
  std::string value;
};

struct TextObject {
  double x = 0, y = 0, w = 0, h = 0;
  double size = 0;  // points; 0 = the project's font size
  bool bold = false;
  Align align = Align::Left;
  std::optional<Condition> condition;
  std::string text;  // with {NAME} placeholders
};

struct LineObject {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width = 0.2;
};

struct BoxObject {
  double x = 0, y = 0, w = 0, h = 0;
  double width = 0.2;
};

struct Column {
  double width = 0;
  Align align = Align::Left;
  bool sum = false;   // the footer shows the column's sum
  std::string head;   // may read variables
  std::string cell;   // reads fields
};

struct Footer {
  double height = 0;
  bool bold = true;
  std::string text;  // printed left of the first sum column; reads variables
};

struct Table {
  double x = 0, y = 0, w = 0, h = 0;  // the area the table takes on every page
  double rowHeight = 0;
  double headHeight = 0;  // 0: no head row
  double size = 0;        // points; 0 = the project's font size
  std::vector<Column> columns;
  std::optional<Footer> footer;
};

// One object of the page in the order of the text; the order is the painting order.
struct PageObject {
  enum class Kind { Text, Line, Box };
  Kind kind = Kind::Text;
  TextObject text;
  LineObject line;
  BoxObject box;
};

struct Project {
  ProjectKind kind = ProjectKind::List;
  double pageWidth = 210;
  double pageHeight = 297;
  double fontSize = 10;
  std::vector<PageObject> objects;
  std::optional<Table> table;
};

// The project kind a file extension stands for (".LST", ".CRD", ".LBL", any case),
// or nothing.
std::optional<ProjectKind> kindOfExtension(const std::string& path);
// The engine's project type numbers: 1 label, 2 list, 3 card.
int projectTypeOf(ProjectKind kind);
std::optional<ProjectKind> kindOfProjectType(int type);
}  // namespace bex::report
