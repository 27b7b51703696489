/*
 * Checks the system-name helpers against the running test binary: the executable name for either
 * flag value, non-empty user and computer names, and a name-and-address lookup that must agree
 * with the plain computer-name query.
 */
#include "core/Sistema.h"

#include <QtTest>

class TstSistema : public QObject {
    Q_OBJECT
private slots:
    void nombres()
    {
        QCOMPARE(Nombre_Ejecutable(true), QString("core_tst_Sistema"));
        QCOMPARE(Nombre_Ejecutable(false), QString("core_tst_Sistema"));
        QVERIFY(!Usuario_Windows().isEmpty());
        QVERIFY(!Nombre_Equipo().isEmpty());
    }

    // The address comes back padded, or the failure says why.
    void nombreEquipoIp()
    {
        QString nombre, direccion, error;
        if (Nombre_Equipo_Ip(nombre, direccion, error)) {
            QCOMPARE(nombre, Nombre_Equipo());
            QVERIFY2(QRegularExpression("^\\d{3}\\.\\d{3}\\.\\d{3}\\.\\d{3}$").match(direccion).hasMatch(),
                     qPrintable(direccion));
            QVERIFY(error.isEmpty());
        } else {
            QVERIFY(error.startsWith("The computer name could not be"));
        }
    }
};

QTEST_GUILESS_MAIN(TstSistema)
#include "tst_Sistema.moc"
