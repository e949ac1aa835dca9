#pragma once
// What binds a control to one field of a data source: it follows the source and
// re-shows the control when the row, the state or the field changes, writes what
// the user puts in (putting a browsing dataset into edit mode), and holds text
// the field refuses until it is written again on leaving or before a post.
//
// Owned by its control, which supplies how it shows the field and how it writes
// text into it; the link's own writes re-show nothing (writing()).
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>

#include "platform/ui/data_source.h"
#include "platform/ui/write_guard.h"

class QLineEdit;
class QWidget;

namespace bex::db {
class Field;
}

namespace bex::ui {
class FieldLink : private PendingWriter {
 public:
  struct Control {
    QWidget& widget;                // context of delayed reports; focused again after a refusal
    std::function<void()> show;     // puts the field's value on screen
    std::function<QString()> text;  // the text on screen, written again while held
    // Writes text into the field; throws what the field refuses.
    std::function<void(db::Field&, const QString&)> write;
  };

  explicit FieldLink(Control control);
  ~FieldLink() override;
  FieldLink(const FieldLink&) = delete;
  FieldLink& operator=(const FieldLink&) = delete;

  void setDataSource(DataSource* source);
  DataSource* dataSource() const { return m_source; }
  void setFieldName(const std::string& name);
  const std::string& fieldName() const { return m_fieldName; }
  // The bound field of the open dataset; nullptr when there is none.
  db::Field* field() const;
  // A field is bound and the user may change it now or by typing.
  bool writable() const;

  // Drops held text and shows the field.
  void show();
  // Ends a write early (so the field may be shown) and shows the field.
  void showAnew();
  // The control is writing into the field or its own list; notices are its own.
  bool writing() const { return m_writing; }
  [[nodiscard]] WriteGuard guardWrites() { return WriteGuard(m_writing); }
  // The text shown is held: the field refused it.
  bool held() const { return m_pending; }
  // The field took what the control wrote by itself.
  void dropHeld() { m_pending = false; }

  // Writes text the user put in. Text the field refuses is held; a refused edit
  // mode is reported once back in the event loop.
  void writeTyped(const QString& text);
  // Writes held text; throws the field's bex::Error.
  void writePending() override;
  // Called when the control loses the focus: held text is written when the focus
  // really goes elsewhere. False when the field should not be shown now: the
  // focus only left for a moment, or the text was refused (the refusal is shown,
  // then textBox's text is selected in the focused control again).
  bool leave(Qt::FocusReason reason, QLineEdit& textBox);

 private:
  bool readyToWrite();
  void onFieldChanged(int fieldIndex);

  Control m_control;
  QPointer<DataSource> m_source;
  std::string m_fieldName;
  bool m_pending = false;  // the text shown was refused by the field
  bool m_writing = false;
  QObject m_context;  // the source's signals reach the link only while it lives
};
}  // namespace bex::ui
