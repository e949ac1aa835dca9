#include <QtTest>

class FehlerTest : public QObject {
  Q_OBJECT
};

QTEST_MAIN(FehlerTest)
#include "fehler_test.moc"
