#pragma once
// TDesigner, the layout designer: the project's text in an editor, checked as
// it is typed, beside a live picture of page 1 filled with the sample contents
// of the defined names (a list repeats its sample row), and the lists of
// variables and fields with their contents. A double-click on a name puts
// "{NAME}" at the cursor; names the print will not supply are marked. A file
// that does not exist starts from a skeleton. Saving writes a temporary file
// and renames it; the old file stays as .BAK.
#include <QDialog>

#include <optional>
#include <string>
#include <vector>

#include "platform/report/definitions.h"
#include "platform/report/display_list.h"
#include "platform/report/project.h"
#include "platform/report/report_engine.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace bex::report {
inline constexpr const char* kSaveQuestion = "Möchten Sie die Änderungen speichern ?";

// The pages of a project filled with the samples: the variables' page and, for
// a list, the sample row repeated over at most maxPages pages.
std::vector<Page> samplePages(const Project& project, const Definitions& variables, const Definitions& fields,
                              int maxPages, char decimalSeparator);
// Names the project reads (the text's placeholders when it does not parse)
// that are neither defined nor the page number.
std::vector<std::string> unknownNames(const std::string& text, const Project* project,
                                      const Definitions& variables, const Definitions& fields);
// Writes text to path under a temporary name, keeps the old file as .BAK and
// renames. Throws ReportError(kErrNotWritable).
void saveProjectText(const std::string& path, const std::string& text);

class TDesigner : public QDialog {
  Q_OBJECT
 public:
  TDesigner(QWidget* parent, const DesignRequest& request);

  // Checks the text now (otherwise a moment after typing stops).
  void check();
  bool changed() const { return m_changed; }
  // The fault of the text, or nothing.
  const std::optional<std::string>& fault() const { return m_fault; }

  QPlainTextEdit* Editor;
  QLabel* Status;
  QLabel* Unknown;
  QLabel* Picture;
  QTreeWidget* Variablen;
  QTreeWidget* Felder;
  QPushButton* Vorschau;   // "Druck&vorschau"
  QPushButton* Speichern;  // "&Speichern"
  QPushButton* Abbruch;    // "&Abbruch"

 protected:
  void reject() override;

 private:
  bool save();
  void insertName(QTreeWidgetItem* item);
  void preview();

  std::string m_file;
  ProjectKind m_kind;
  Definitions m_variables;
  Definitions m_fields;
  std::optional<Project> m_project;
  std::optional<std::string> m_fault;
  QTimer* m_timer;
  bool m_changed = false;
  bool m_closing = false;
};
}  // namespace bex::report
