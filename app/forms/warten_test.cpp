#include <QtTest>

class WartenTest : public QObject {
  Q_OBJECT
};

QTEST_MAIN(WartenTest)
#include "warten_test.moc"
