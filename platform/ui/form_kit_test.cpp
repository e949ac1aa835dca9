#include "platform/ui/form_kit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <new>
#include <stdexcept>

#include "platform/base/error.h"
#include "platform/db/table.h"
#include "platform/ui/controls_test_fixture.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/guarded.h"
#include "platform/ui/lending.h"
#include "platform/ui/message_service_double.h"
#include "platform/ui/user_click.h"
#include "platform/ui/write_guard.h"

using bex::ui::RecordingMessageService;
using bex::ui::testing::clickAsUser;
using Kind = RecordingMessageService::Kind;
using Step = std::function<void()>;
Q_DECLARE_METATYPE(Step)

namespace {
// A modeless window kept on top with a close button, as the program's list of errors.
struct KeptOnTop {
  explicit KeptOnTop(QWidget* home) : window(new QDialog(home, Qt::Dialog | Qt::WindowStaysOnTopHint)) {
    close = new QPushButton("Schließen", window);
    QObject::connect(close, &QPushButton::clicked, window, &QDialog::close);
    follower = new bex::ui::ModalFollower(*window);
  }
  void show() {
    follower->place();
    window->show();
  }
  QDialog* window;
  QPushButton* close;
  bex::ui::ModalFollower* follower;
};

// Runs body inside dialog's exec, then closes the dialog.
void insideModal(QDialog& dialog, const std::function<void()>& body) {
  QTimer::singleShot(0, &dialog, [&] {
    body();
    dialog.reject();
  });
  dialog.exec();
}
}  // namespace

class FormKitTest : public QObject {
  Q_OBJECT
 private slots:
  void theGuardShowsWhatEscapes_data() {
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QStringList>("stops");
    QTest::newRow("no failure") << Step([] {}) << true << QStringList{};
    QTest::newRow("engine error: its text") << Step([] { throw bex::Error("Konto 4711 fehlt."); }) << false
                                            << QStringList{"Konto 4711 fehlt."};
    QTest::newRow("silent abort: nothing") << Step([] { bex::ui::silentAbort(); }) << false << QStringList{};
    QTest::newRow("refusal: its message, no stop") << Step([] { bex::ui::refuse("Bitte Datum eingeben."); }) << false
                                                   << QStringList{};
    QTest::newRow("anything else") << Step([] { throw 42; }) << false
                                   << QStringList{"Ein unbekannter Fehler ist aufgetreten."};
  }
  void theGuardShowsWhatEscapes() {
    QFETCH(Step, step);
    QFETCH(bool, finished);
    QFETCH(QStringList, stops);
    {
      RecordingMessageService boxes;
      QCOMPARE(bex::ui::runGuarded(step), finished);
      QStringList seen;
      for (const std::string& s : boxes.texts(Kind::Stop)) seen << QString::fromStdString(s);
      QCOMPARE(seen, stops);
    }
    {
      // The same through a signal that passes more than the handler takes.
      RecordingMessageService boxes;
      QPushButton b;
      QObject::connect(&b, &QPushButton::clicked, &b, bex::ui::guarded(step));
      b.click();
      QCOMPARE(int(boxes.texts(Kind::Stop).size()), int(stops.size()));
    }
  }

  void aGuardedHandlerTakesTheSignalsArguments() {
    RecordingMessageService boxes;
    QComboBox box;
    box.addItems({"a", "b"});
    int seen = -1;
    QObject::connect(&box, &QComboBox::currentIndexChanged, &box, bex::ui::guarded([&](int index) {
                       seen = index;
                       throw bex::Error("kein Eintrag");
                     }));
    box.setCurrentIndex(1);
    QCOMPARE(seen, 1);
    QCOMPARE(boxes.texts(Kind::Stop), std::vector<std::string>{"kein Eintrag"});
  }

  // An inner fill inside an outer one must not end the outer one's guard.
  void writeGuardsNest() {
    bool filling = false;
    {
      const bex::ui::WriteGuard outer(filling);
      { const bex::ui::WriteGuard inner(filling); }
      QVERIFY(filling);
    }
    QVERIFY(!filling);
  }

  // A picker made under the main window, opened from a modal form: usable above it,
  // back home afterwards, and still there when the form is gone.
  void aLentWindowTakesInputAboveTheModalFormAndComesBack() {
    QWidget home;
    auto* picker = new QDialog(&home);
    auto* ok = new QPushButton("OK", picker);
    QPointer<QDialog> alive(picker);
    {
      QDialog form(&home);
      bool clicked = false;
      QObject::connect(ok, &QPushButton::clicked, [&] { clicked = true; });
      bool childOfForm = false;
      insideModal(form, [&] {
        const bex::ui::LentWindow lent(*picker, &form);
        picker->show();
        childOfForm = picker->parentWidget() == &form;
        clickAsUser(ok);
        picker->hide();
      });
      QVERIFY(childOfForm);
      QVERIFY(clicked);
      QCOMPARE(picker->parentWidget(), &home);
    }
    QVERIFY(alive);
  }

  // A box asked for from a window lent to the modal form opens over that window.
  void aBoxOpensOverAWindowLentToTheModalForm() {
    QWidget home;
    QDialog form(&home);
    auto* search = new QDialog(&home);
    QWidget* overSearch = nullptr;
    insideModal(form, [&] {
      const bex::ui::LentWindow lent(*search, &form);
      search->show();
      search->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(search));
      overSearch = bex::ui::windowAbove();
      search->hide();
    });
    QCOMPARE(overSearch, static_cast<QWidget*>(search));
  }

  // A form opened through the message service from a modal form takes input above it.
  void aFormOpenedFromAModalFormIsItsChildWhileOpen() {
    QWidget home;
    QDialog form(&home);
    auto* picker = new QDialog(&home);
    auto* ok = new QPushButton("OK", picker);
    QObject::connect(ok, &QPushButton::clicked, picker, &QDialog::accept);
    int result = -1;
    insideModal(form, [&] {
      QTimer::singleShot(0, picker, [&] {
        if (picker->parentWidget() == &form) clickAsUser(ok);
        picker->done(picker->result() == QDialog::Accepted ? QDialog::Accepted : QDialog::Rejected);
      });
      result = bex::ui::messages().execModal(*picker);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(picker->parentWidget(), &home);
  }

  // Shown while a progress window (application-modal, on top) stands over a modal
  // form, the window must stay usable over the form once the progress window hides,
  // and a box must open above it.
  void aFollowingWindowStaysUsableAfterTheProgressWindowHides() {
    QWidget home;
    KeptOnTop errors(&home);
    QPointer<QDialog> alive(errors.window);
    {
      QDialog form(&home);
      QDialog progress(&home, Qt::Dialog | Qt::WindowStaysOnTopHint);
      bool lentToProgress = false;
      bool lentToForm = false;
      bool boxAbove = false;
      bool closed = false;
      insideModal(form, [&] {
        progress.setWindowModality(Qt::ApplicationModal);
        progress.show();
        errors.show();
        lentToProgress = errors.window->parentWidget() == &progress;
        progress.hide();
        QTest::qWait(20);
        lentToForm = errors.window->parentWidget() == &form && errors.window->isVisible();
        boxAbove = bex::ui::windowAbove() == errors.window;
        clickAsUser(errors.close);
        closed = !errors.window->isVisible();
      });
      QVERIFY(lentToProgress);
      QVERIFY(lentToForm);
      QVERIFY(boxAbove);
      QVERIFY(closed);
      QCOMPARE(errors.window->parentWidget(), &home);
    }
    QVERIFY(alive);
  }

  // Left open, it goes with each modal form that opens, not with a message box,
  // and outlives them all.
  void aFollowingWindowGoesWithTheModalFormsButNotWithABox() {
    QWidget home;
    KeptOnTop errors(&home);
    QPointer<QDialog> alive(errors.window);
    QWidget* whileBox = nullptr;
    QWidget* boxParent = nullptr;
    bool usableInSecond = false;
    {
      QDialog first(&home);
      insideModal(first, [&] {
        errors.show();
        QDialog second(&home);
        insideModal(second, [&] {
          QTest::qWait(20);
          usableInSecond = errors.window->parentWidget() == &second;
          QTimer::singleShot(20, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            whileBox = errors.window->parentWidget();
            if (box) {
              boxParent = box->parentWidget();
              box->accept();
            }
          });
          QMessageBox box(QMessageBox::NoIcon, "Bex-Vodi", "Datensatz löschen?", QMessageBox::Ok,
                          bex::ui::windowAbove());
          box.exec();
        });
        QTest::qWait(20);
        QCOMPARE(errors.window->parentWidget(), &first);
        QVERIFY(errors.window->isVisible());
      });
    }
    QVERIFY(usableInSecond);
    QVERIFY(whileBox != nullptr);
    QCOMPARE(boxParent, errors.window);
    QVERIFY(alive);
    QCOMPARE(errors.window->parentWidget(), &home);
  }

  // Every column of a grid in sight at the size the form opens at, whether the
  // grid knows its columns when the form is sized or only once its data opens.
  void aFormShowsEveryColumnOfItsGrid_data() {
    QTest::addColumn<bool>("openBeforeSizing");
    QTest::newRow("columns known when sized") << true;
    QTest::newRow("columns known once shown") << false;
  }
  void aFormShowsEveryColumnOfItsGrid() {
    QFETCH(bool, openBeforeSizing);
    bex::ui::testing::Fixture fixture;
    bex::db::Table items(fixture.path(), "ITEMS");
    bex::ui::DataSource source(&items);
    QDialog form;
    auto* layout = new QVBoxLayout(&form);
    auto* grid = new bex::ui::DBGrid(&form);
    layout->addWidget(grid);
    grid->setDataSource(&source);
    grid->setColumns({{"Nr"}, {"Name", "", 20}, {"Betrag"}, {"Notiz", "", 20}});
    if (openBeforeSizing) items.open();
    bex::ui::designedSize(form, 200, 150);
    form.show();
    if (!openBeforeSizing) {
      items.open();
      bex::ui::growToShowAll(form);
    }
    QTest::qWait(20);
    int columns = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c) columns += grid->columnWidth(c);
    QCOMPARE(grid->model()->columnCount(), 4);
    QVERIFY2(grid->viewport()->width() >= columns,
             qPrintable(QString("%1 < %2").arg(grid->viewport()->width()).arg(columns)));
    form.hide();
    items.close();
  }

  // Left open over the main window and active there, the window must not
  // become the parent of the next form: it goes with that form instead.
  void aFormOpenedWhileTheFollowingWindowIsActiveGoesAboveTheMainWindow() {
    QWidget home;
    home.show();
    KeptOnTop errors(&home);
    errors.show();
    QApplication::setActiveWindow(errors.window);
    QDialog form(&home);
    QWidget* formParent = nullptr;
    bool withTheForm = false;
    QTimer::singleShot(0, &form, [&] {
      QTest::qWait(20);
      formParent = form.parentWidget();
      withTheForm = errors.window->parentWidget() == &form && errors.window->isVisible();
      form.reject();
    });
    bex::ui::messages().execModal(form);
    QCOMPARE(formParent, &home);
    QVERIFY(withTheForm);
    QCOMPARE(errors.window->parentWidget(), &home);
    QVERIFY(errors.window->isVisible());
  }

  // A modeless window kept on top over the main window (the cash book) hides
  // whatever opens beneath it: a form and a box opened from the main window come
  // above it. The list of errors still goes with the form, not the form with it;
  // a minimised window hides nothing.
  void aFormAndABoxFromTheMainWindowComeAboveAWindowKeptOnTop_data() {
    QTest::addColumn<bool>("bookActive");
    QTest::addColumn<bool>("errorsOpen");
    QTest::addColumn<bool>("minimised");
    QTest::newRow("main window active") << false << false << false;
    QTest::newRow("window kept on top active") << true << false << false;
    QTest::newRow("list of errors open too") << false << true << false;
    QTest::newRow("window kept on top minimised") << false << false << true;
  }
  void aFormAndABoxFromTheMainWindowComeAboveAWindowKeptOnTop() {
    QFETCH(bool, bookActive);
    QFETCH(bool, errorsOpen);
    QFETCH(bool, minimised);
    QWidget home;
    home.show();
    auto* book = new QDialog(&home, Qt::Dialog | Qt::WindowStaysOnTopHint);
    minimised ? book->showMinimized() : book->show();
    KeptOnTop errors(&home);
    if (errorsOpen) errors.show();
    QApplication::setActiveWindow(bookActive ? book : &home);
    QWidget* const over = minimised ? &home : book;
    QWidget* boxFromMain = bex::ui::windowAbove();

    QDialog form(&home);
    QWidget* formParent = nullptr;
    QWidget* boxFromForm = nullptr;
    bool errorsWithTheForm = false;
    QTimer::singleShot(0, &form, [&] {
      QTest::qWait(20);
      formParent = form.parentWidget();
      boxFromForm = bex::ui::windowAbove();
      errorsWithTheForm = errors.window->parentWidget() == &form && errors.window->isVisible();
      form.reject();
    });
    bex::ui::messages().execModal(form);
    QCOMPARE(formParent, over);
    QCOMPARE(form.parentWidget(), &home);
    if (errorsOpen) {
      QVERIFY(errorsWithTheForm);
      QCOMPARE(boxFromForm, static_cast<QWidget*>(errors.window));
    } else {
      QCOMPARE(boxFromMain, over);
      QCOMPARE(boxFromForm, static_cast<QWidget*>(&form));
    }
    QCOMPARE(book->parentWidget(), &home);
    QVERIFY(book->windowFlags() & Qt::WindowStaysOnTopHint);
  }

  void aFormOpensShowingAllItsFieldsWithinTheScreen_data() {
    QTest::addColumn<int>("labels");
    QTest::addColumn<bool>("grows");
    QTest::newRow("fits the designed size") << 1 << false;
    QTest::newRow("layout needs more") << 30 << true;
  }
  void aFormOpensShowingAllItsFieldsWithinTheScreen() {
    QFETCH(int, labels);
    QFETCH(bool, grows);
    QDialog form;
    auto* layout = new QVBoxLayout(&form);
    for (int i = 0; i < labels; ++i) layout->addWidget(new QLabel("Zeile", &form));
    bex::ui::designedSize(form, 200, 100);
    const double scale = form.logicalDpiX() / 96.0;
    QCOMPARE(form.width(), int(200 * scale));
    if (grows) {
      QVERIFY(form.height() >= form.sizeHint().height() ||
              form.height() >= form.screen()->availableGeometry().height() - 48);
    } else {
      QCOMPARE(form.height(), int(100 * scale));
    }
    bex::ui::designedSize(form, 20000, 20000);
    QVERIFY(form.width() <= form.screen()->availableGeometry().width());
    QVERIFY(form.height() <= form.screen()->availableGeometry().height());
  }

  // Asked for while no window is active (a box has just closed), a box opens over
  // the window kept on top. Last, since it leaves no window active.
  void aBoxOpensOverTheWindowKeptOnTopWhenNoneIsActive() {
    QWidget home;
    home.show();
    KeptOnTop book(&home);
    book.window->show();
    QApplication::setActiveWindow(nullptr);
    QWidget* boxParent = QApplication::activeWindow() ? nullptr : bex::ui::windowAbove();
    QCOMPARE(boxParent, static_cast<QWidget*>(book.window));
  }
};

QTEST_MAIN(FormKitTest)
#include "form_kit_test.moc"
