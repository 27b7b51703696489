#include "core/Excepciones.h"

#include <QtTest>

// The reporter relies on the concrete type and the code surviving a throw.
class TstExcepciones : public QObject {
    Q_OBJECT
private slots:
    void codigoSobreviveAlLanzamiento()
    {
        try {
            throw EMotorBd(8708, QStringLiteral("Record changed"));
        } catch (const EKwe &e) {
            auto *motor = dynamic_cast<const EMotorBd *>(&e);
            QVERIFY(motor);
            QCOMPARE(motor->Codigo(), 8708);
            QCOMPARE(e.Mensaje(), QStringLiteral("Record changed"));
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Record changed"));
        }
    }
};

QTEST_GUILESS_MAIN(TstExcepciones)
#include "tst_Excepciones.moc"
