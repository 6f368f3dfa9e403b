// Leaks on purpose from inside a Qt Test slot, as a leak in our own code would: the leak check
// must report it (see tests/CMakeLists.txt).
#include <QTest>

class LeakCheck : public QObject
{
    Q_OBJECT

private slots:
    void leakOnPurpose();
};

// Volatile, so the compiler keeps the allocation and the pointer really gets lost.
QStringList *volatile lost = nullptr;

void LeakCheck::leakOnPurpose()
{
    lost = new QStringList{QStringLiteral("never freed")};
    lost = nullptr;
}

QTEST_MAIN(LeakCheck)
#include "leakcheck.moc"
