#include <QtTest>

class FrageTest : public QObject {
  Q_OBJECT
};

QTEST_MAIN(FrageTest)
#include "frage_test.moc"
