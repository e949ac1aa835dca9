/*
 * Drives a DBEdit with real key strokes and focus changes and compares its text with the table
 * behind it. What the edit shows and when it reports a refusal both depend on the focus, so the
 * window also has a plain line edit to move the focus to. The table is opened anew for each test,
 * with the edit bound to "Name" and the cursor on "Cello".
 */
#include "platform/ui/db_edit.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "platform/base/error.h"
#include "platform/db/table.h"
#include "platform/ui/controls_test_fixture.h"
#include "platform/ui/message_service_double.h"

using bex::db::DatasetState;
using bex::db::Table;
using bex::ui::DataSource;
using bex::ui::DBEdit;
using bex::ui::RecordingMessageService;
using Kind = bex::ui::RecordingMessageService::Kind;

class DBEditTest : public bex::ui::testing::ItemsTest {
  Q_OBJECT

 private slots:
  void init() {
    openItems();
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    edit = new DBEdit(window.get());
    other = new QLineEdit(window.get());
    layout->addWidget(edit);
    layout->addWidget(other);
    edit->setDataSource(source.get());
    edit->setFieldName("Name");
    window->show();
    QApplication::setActiveWindow(window.get());
    // Widgets get the focus only in an active window, and the tests below wait for hasFocus().
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
  }
  void cleanup() {
    // The window owns both edits, so they are destroyed here, before the items they show are
    // closed.
    window.reset();
    closeItems();
  }

  void showsTheFieldOfTheCurrentRow() {
    QCOMPARE(edit->text(), QString("Cello"));
    QSignalSpy changes(edit, &QLineEdit::textChanged);
    table->next();
    QCOMPARE(edit->text(), QString("Alt"));
    table->insert();
    QCOMPARE(edit->text(), QString());
    table->fieldByName("Name").setText("Viola");
    QCOMPARE(edit->text(), QString("Viola"));
    // Three steps gave three signals, for "Alt", the empty new row and "Viola": no step passes
    // through another text on its way.
    QCOMPARE(changes.count(), 3);
    table->cancel();
    QCOMPARE(edit->text(), QString("Alt"));
    table->close();
    QCOMPARE(edit->text(), QString());
    QVERIFY(edit->isReadOnly());
  }

  void showsTheDisplayFormUnlessFocused() {
    focus(other);
    edit->setFieldName("Betrag");
    QCOMPARE(edit->text(), QString("12,50"));
    focus(edit);
    QCOMPARE(edit->text(), QString("12,5"));
    focus(other);
    QCOMPARE(edit->text(), QString("12,50"));
  }

  void typingWritesTheFieldInEditMode() {
    focus(edit);
    edit->selectAll();
    QTest::keyClicks(edit, "Geige");
    QCOMPARE(table->state(), DatasetState::Edit);
    QVERIFY(table->modified());
    QCOMPARE(table->fieldByName("Name").asText(), std::string("Geige"));
    QCOMPARE(edit->text(), QString("Geige"));

    // Rebound (as a form switches between two amounts), it writes the other field.
    edit->setFieldName("Notiz");
    QCOMPARE(edit->text(), QString());
    QTest::keyClicks(edit, "leise");
    QCOMPARE(table->fieldByName("Notiz").asText(), std::string("leise"));
    // Rebinding leaves the first field with what was typed there; neither the empty text shown in
    // between nor "leise" is written into it.
    QCOMPARE(table->fieldByName("Name").asText(), std::string("Geige"));

    // Text a form puts in counts as typed.
    table->cancel();
    // The cancel has ended the edit state, so this call alone has to start it again.
    edit->setText("laut");
    QCOMPARE(table->state(), DatasetState::Edit);
    QCOMPARE(table->fieldByName("Notiz").asText(), std::string("laut"));
  }

  void withoutAutoEditBrowsingIsReadOnly() {
    source->setAutoEdit(false);
    QVERIFY(edit->isReadOnly());
    focus(edit);
    QTest::keyClicks(edit, "x");
    QCOMPARE(table->state(), DatasetState::Browse);
    QCOMPARE(edit->text(), QString("Cello"));
    // Started explicitly, the edit state makes the control writable even with auto edit off.
    table->edit();
    QVERIFY(!edit->isReadOnly());
  }

  void refusedTextIsHeldAndReportedOnLeaving() {
    RecordingMessageService messages;
    edit->setFieldName("Gruppe");
    focus(edit);
    edit->selectAll();
    QTest::keyClicks(edit, "12x");
    QCOMPARE(edit->text(), QString("12x"));
    // The field refuses the text as soon as the x is typed, but no message may interrupt the
    // typing.
    QVERIFY(messages.entries.empty());

    focus(other);
    QCoreApplication::processEvents();
    QCOMPARE(messages.texts(Kind::Stop), std::vector<std::string>{"'12x' ist kein gültiger Integerwert"});
    // The focus may come back only after further events, so this check keeps processing them until
    // it holds or times out.
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(edit->text(), QString("12x"));

    // A post asks the controls first, so the refused text is not silently lost.
    try {
      source->updateRecord();
      QFAIL("updateRecord took the refused text");
    } catch (const bex::Error& e) {
      QCOMPARE(std::string(e.what()), std::string("'12x' ist kein gültiger Integerwert"));
    }
    edit->selectAll();
    QTest::keyClicks(edit, "5");
    source->updateRecord();
    table->post();
    // valueAt takes a 1-based record number and a 0-based field index: record 1, field 3 is
    // "Gruppe" of the first row, read after the post.
    QCOMPARE(std::get<std::int64_t>(table->valueAt(1, 3)), std::int64_t{5});
  }

 private:
  // DBEdit passes the reason of a focus change on to its link when it is left, so the tests give
  // the one that belongs to a user tabbing through a form.
  static void focus(QWidget* w) {
    w->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w->hasFocus());
  }

  std::unique_ptr<QWidget> window;
  // Both edits are children of the window and set anew by init; after cleanup these pointers must
  // not be used.
  DBEdit* edit = nullptr;
  QLineEdit* other = nullptr;
};

QTEST_MAIN(DBEditTest)
#include "db_edit_test.moc"
