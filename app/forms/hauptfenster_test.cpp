#include <QtTest>

class HauptfensterTest : public QObject {
  Q_OBJECT
};

QTEST_MAIN(HauptfensterTest)
#include "hauptfenster_test.moc"
