/*
 * Lets the user edit a report project as text, with a check that runs shortly after typing stops.
 * The check parses the editor's text, keeps either a project or a fault, marks the faulty line and
 * unknown names, and redraws the picture of page 1. Preview and save run the same check first, so
 * they act on the current text and not on the last timed result. Closing goes through a question
 * about unsaved changes. The free functions for sample pages, unknown names and saving need no
 * window.
 */
#include "platform/report/qt/designer.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/intl/regional_settings.h"
#include "platform/report/layouter.h"
#include "platform/report/project_text.h"
#include "platform/report/qt/page_painter.h"
#include "platform/report/qt/print_dialogs.h"
#include "platform/base/error.h"
#include "platform/report/report_error.h"
#include "platform/report/template_text.h"
#include "platform/ui/message_service.h"

namespace bex::report {
namespace {
namespace fs = std::filesystem;
QString u(const std::string& s) { return QString::fromStdString(s); }

// A low resolution is enough for the small picture, which is drawn again after each successful
// check.
constexpr int kPictureDpi = 50;
constexpr int kPreviewPages = 3;

// Takes the line number out of a fault text, or 0 when the text does not begin with the prefix.
// atoi stops at the colon, so "Fehler in Zeile 12: ..." gives 12. It depends on the exact wording
// of the parser's messages.
int faultLine(const std::string& fault) {
  const std::string prefix = "Fehler in Zeile ";
  if (fault.compare(0, prefix.size(), prefix) != 0) return 0;
  return std::atoi(fault.c_str() + prefix.size());
}

// Rebuilds the list from the definitions. Each item belongs to the tree, and keeps its name as
// user data, where insertName reads it.
void fillNames(QTreeWidget& tree, const Definitions& d) {
  tree.clear();
  for (const Definitions::Entry& e : d.entries()) {
    auto* item = new QTreeWidgetItem(&tree, {u(e.name), u(e.contents)});
    item->setData(0, Qt::UserRole, u(e.name));
  }
}
}  // namespace

// Lays the project out as a print would, with the same sample row again and again. A card or label
// needs only the one printPage call; a list goes on until maxPages is reached or 2000 rows are
// placed.
std::vector<Page> samplePages(const Project& project, const Definitions& variables, const Definitions& fields,
                              int maxPages, char decimalSeparator) {
  KeepingSink sink;
  Layouter layouter(project, sink, decimalSeparator);
  layouter.printPage(variables);
  if (project.kind == ProjectKind::List) {
    // Enough rows to show the page breaks, bounded for tiny row heights.
    for (int rows = 0; rows < 2000;) {
      // A full page means the row was not placed. It is not counted and is tried again on the next
      // page, or dropped when there are enough pages.
      if (layouter.printRow(variables, fields) == kPageFull) {
        if (layouter.pageCount() >= maxPages) break;
        layouter.printPage(variables);
        continue;
      }
      ++rows;
    }
  }
  layouter.finish(variables);
  std::vector<Page> pages = std::move(sink.pages);
  // Finishing comes before this cut and may bring the count above the limit, so the surplus is
  // removed here.
  if (static_cast<int>(pages.size()) > maxPages) pages.resize(static_cast<std::size_t>(maxPages));
  return pages;
}

// Gives each unknown name once, in the order first met. With a project the names come from the
// layouter, variables before fields. Without one the placeholders are collected from the raw text,
// so that names are still checked while the text has a fault.
std::vector<std::string> unknownNames(const std::string& text, const Project* project,
                                      const Definitions& variables, const Definitions& fields) {
  std::vector<std::string> names;
  if (project) {
    names = Layouter::variableNames(*project);
    const std::vector<std::string> cells = Layouter::fieldNames(*project);
    names.insert(names.end(), cells.begin(), cells.end());
  } else {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      const TemplateText t(line);
      names.insert(names.end(), t.names().begin(), t.names().end());
    }
  }
  std::vector<std::string> out;
  for (const std::string& n : names) {
    if (n == kPageName || variables.findCompared(n) || fields.findCompared(n)) continue;
    if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  }
  return out;
}

// Writes the new text completely before the old file is touched. A failure while writing leaves
// the project as it was.
void saveProjectText(const std::string& path, const std::string& text) {
  // The temporary file lies in the same folder, so the rename below does not have to cross file
  // systems.
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Forces the buffered text out, so that a full disk shows in the stream state tested next. The
    // block then closes the file before it is renamed.
    out.flush();
    if (!out) {
      std::error_code ec;
      // The form with an error code does not throw, so a failed clean-up cannot replace the
      // ReportError that follows.
      fs::remove(temp, ec);
      throw ReportError(kErrNotWritable, "Die Projektdatei " + path + " kann nicht geschrieben werden.");
    }
  }
  std::error_code ec;
  if (fs::exists(path, ec)) {
    // Replaces the extension and does not append to it: BU_JOUR.LST is kept as BU_JOUR.BAK. The
    // old file is copied, not moved, so the project stays under its name until the rename.
    fs::path backup = fs::path(path).replace_extension(".BAK");
    fs::copy_file(path, backup, fs::copy_options::overwrite_existing, ec);
  }
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw ReportError(kErrNotWritable, "Die Projektdatei " + path + " kann nicht geschrieben werden.");
  }
}

TDesigner::TDesigner(QWidget* parent, const DesignRequest& request)
    : QDialog(parent), m_file(request.file), m_kind(request.kind) {
  // Read before any widget is made: a file that is no project file refuses the designer.
  const std::optional<std::string> text = readProjectText(m_file);
  setObjectName("Designer");
  setWindowTitle(u(request.title));
  // The names are taken into members because each later check, preview and picture needs them
  // after the constructor has returned.
  for (const Definitions::Entry& e : request.variables.entries()) m_variables.define(e.name, e.contents);
  for (const Definitions::Entry& e : request.fields.entries()) m_fields.define(e.name, e.contents);

  Editor = new QPlainTextEdit(this);
  Editor->setObjectName("Editor");
  Editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Editor->setLineWrapMode(QPlainTextEdit::NoWrap);
  Status = new QLabel(this);
  Status->setObjectName("Status");
  Status->setWordWrap(true);
  Unknown = new QLabel(this);
  Unknown->setObjectName("Unknown");
  Unknown->setWordWrap(true);
  Unknown->setStyleSheet("color: #b00000");
  Picture = new QLabel(this);
  Picture->setObjectName("Picture");
  Picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  Picture->setMinimumSize(300, 420);
  Variablen = new QTreeWidget(this);
  Variablen->setObjectName("Variablen");
  Felder = new QTreeWidget(this);
  Felder->setObjectName("Felder");
  for (QTreeWidget* t : {Variablen, Felder}) {
    t->setHeaderLabels({QString::fromUtf8("Name"), QString::fromUtf8("Inhalt")});
    t->setRootIsDecorated(false);
    t->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Both lists share one handler, since variables and fields are inserted in the same form.
    connect(t, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { insertName(item); });
  }
  fillNames(*Variablen, m_variables);
  fillNames(*Felder, m_fields);
  auto* names = new QTabWidget(this);
  names->addTab(Variablen, QString::fromUtf8("Variablen"));
  names->addTab(Felder, QString::fromUtf8("Felder"));

  Vorschau = new QPushButton(QString::fromUtf8("Druck&vorschau"), this);
  Vorschau->setObjectName("Vorschau");
  Speichern = new QPushButton(QString::fromUtf8("&Speichern"), this);
  Speichern->setObjectName("Speichern");
  Abbruch = new QPushButton(QString::fromUtf8("&Abbruch"), this);
  Abbruch->setObjectName("Abbruch");
  connect(Vorschau, &QPushButton::clicked, this, [this] { preview(); });
  connect(Speichern, &QPushButton::clicked, this, [this] { save(); });
  connect(Abbruch, &QPushButton::clicked, this, &TDesigner::reject);

  auto* left = new QWidget(this);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(Editor, 1);
  leftLayout->addWidget(Status);
  leftLayout->addWidget(Unknown);
  auto* right = new QWidget(this);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(Picture, 1);
  rightLayout->addWidget(names, 1);
  auto* splitter = new QSplitter(this);
  splitter->addWidget(left);
  splitter->addWidget(right);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Vorschau);
  buttons->addStretch();
  buttons->addWidget(Speichern);
  buttons->addWidget(Abbruch);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons);
  resize(1100, 760);

  // Filled before textChanged is connected, so that loading the text does not count as a change by
  // the user.
  Editor->setPlainText(u(text ? *text : skeletonProject(m_kind)));
  m_timer = new QTimer(this);
  m_timer->setSingleShot(true);
  // Each change restarts the timer, so the check runs once, 300 ms after the last keystroke, and
  // not for each letter.
  m_timer->setInterval(300);
  connect(m_timer, &QTimer::timeout, this, &TDesigner::check);
  connect(Editor, &QPlainTextEdit::textChanged, this, [this] {
    m_changed = true;
    m_timer->start();
  });
  // Called directly so that status, marks and picture are there when the window opens.
  check();
  // A skeleton exists only in the editor, so it counts as unsaved from the start and closing asks
  // about it.
  m_changed = !text;
}

// Brings all displays in line with the editor's text. Once parsing is done, exactly one of
// m_project and m_fault is set; preview and save rely on this when they read the other.
void TDesigner::check() {
  // A direct call makes a waiting timed check needless.
  m_timer->stop();
  const std::string text = Editor->toPlainText().toStdString();
  QList<QTextEdit::ExtraSelection> marks;
  m_project.reset();
  m_fault.reset();
  try {
    Project p = parseProject(text);
    if (p.kind != m_kind) throw ReportError(kErrWrongType, "Fehler in Zeile 1: das Projekt muss eine " +
                                                               std::string(m_kind == ProjectKind::List   ? "LIST"
                                                                           : m_kind == ProjectKind::Card ? "CARD"
                                                                                                         : "LABEL") +
                                                               " sein");
    m_project = std::move(p);
    Status->setText(QString::fromUtf8("Projekt in Ordnung"));
    Status->setStyleSheet("");
  } catch (const ReportError& e) {
    m_fault = e.what();
    Status->setText(u(*m_fault));
    Status->setStyleSheet("color: #b00000; font-weight: bold");
    if (const int line = faultLine(*m_fault); line > 0) {
      QTextEdit::ExtraSelection mark;
      mark.cursor = QTextCursor(Editor->document()->findBlockByNumber(line - 1));
      mark.format.setBackground(QColor(255, 230, 150));
      // The cursor selects nothing, so this property is what colours the whole line.
      mark.format.setProperty(QTextFormat::FullWidthSelection, true);
      marks.append(mark);
    }
  }
  const std::vector<std::string> unknown = unknownNames(text, m_project ? &*m_project : nullptr, m_variables, m_fields);
  QStringList list;
  for (const std::string& n : unknown) {
    list << u(n);
    // The name is escaped because it may hold characters with a meaning in a pattern, such as "+".
    // Blanks inside the braces and differences in case are accepted. A name written without braces
    // after IF appears in the label but is not marked by this.
    const QRegularExpression re("\\{\\s*" + QRegularExpression::escape(u(n)) + "\\s*\\}",
                                QRegularExpression::CaseInsensitiveOption);
    // Searches the QString and not the UTF-8 text: its offsets are document positions, while an
    // umlaut would count as two bytes in the other.
    auto it = re.globalMatch(Editor->toPlainText());
    while (it.hasNext()) {
      const auto m = it.next();
      QTextEdit::ExtraSelection mark;
      mark.cursor = QTextCursor(Editor->document());
      mark.cursor.setPosition(static_cast<int>(m.capturedStart()));
      mark.cursor.setPosition(static_cast<int>(m.capturedEnd()), QTextCursor::KeepAnchor);
      mark.format.setBackground(QColor(255, 190, 190));
      marks.append(mark);
    }
  }
  Unknown->setText(list.isEmpty() ? QString() : QString::fromUtf8("Unbekannte Namen: ") + list.join(", "));
  // Replaces the whole earlier set, which is why fault and name marks are gathered in one list.
  // The marks are not part of the document, so they do not start another check.
  Editor->setExtraSelections(marks);
  // With a fault the last good picture stays, so it does not flicker away while a statement is
  // half typed.
  if (m_project) {
    const std::vector<Page> pages =
        samplePages(*m_project, m_variables, m_fields, 1, bex::intl::settings().decimalSeparator);
    if (!pages.empty()) {
      QImage image = renderPage(pages.front(), kPictureDpi);
      Picture->setPixmap(QPixmap::fromImage(image));
    }
  }
}

void TDesigner::insertName(QTreeWidgetItem* item) {
  if (!item) return;
  // Takes the place of a selection, if there is one, and counts as typing: it sets the changed
  // flag and starts the timer.
  Editor->insertPlainText("{" + item->data(0, Qt::UserRole).toString() + "}");
  Editor->setFocus();
}

void TDesigner::preview() {
  // The last edit may still be waiting for the timer, so the project is brought up to date first.
  check();
  if (!m_project) {
    bex::ui::messages().showMessage(*m_fault);
    return;
  }
  showPreviewDialog(this, fs::path(m_file).filename().string(),
                    samplePages(*m_project, m_variables, m_fields, kPreviewPages,
                                bex::intl::settings().decimalSeparator));
}

// Returns true only when the file has been written. Unknown names do not prevent saving; a fault
// in the text does. The window stays open either way.
bool TDesigner::save() {
  check();
  if (m_fault) {
    bex::ui::messages().showMessage("Das Projekt wird nicht gespeichert:\n" + *m_fault);
    return false;
  }
  try {
    // Saves the editor's own text and not a rewritten project, so comments and spacing are kept.
    saveProjectText(m_file, Editor->toPlainText().toStdString());
  } catch (const std::exception& e) {
    bex::ui::messages().showMessage(bex::userMessage(e));
    return false;
  }
  m_changed = false;
  return true;
}

// Closes at once when nothing has changed or the user declines to save. If the user agrees and
// saving fails, the window stays open and the text is not lost.
void TDesigner::reject() {
  if (m_changed && bex::ui::messages().confirm(kSaveQuestion) && !save()) return;
  QDialog::reject();
}
}  // namespace bex::report
