/*
 * Tests the server's start-up settings window: a new file gets the defaults, edited values are
 * normalised and saved, and bad addresses and ports are rejected. It also tests the rule that
 * turns refresh text into seconds. Messages are caught into avisos_ through the message channel,
 * so each case can count them.
 */
#include "admin/TFormConfigOpciones.h"
#include "admin/TFormConfigServidor.h"
#include "core/CanalAvisos.h"
#include "server/FicheroIni.h"
#include "tests/FicherosPrueba.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

// The server's start-up settings window and the refresh interval rule.
class tst_TFormConfigServidor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void guarda_los_parametros_del_servidor();
    void rechaza_direcciones_y_puertos_no_validos();
    void segundos_de_refresco();

private:
    QStringList avisos_;
};

void tst_TFormConfigServidor::initTestCase()
{
    // Messages are collected instead of shown, and every question is answered yes.
    TCanalAvisos::Instalar([this](const QString &, const QString &texto, int) { avisos_ << texto; },
                           [](const QString &, const QString &, bool, int, int) { return true; });
}

void tst_TFormConfigServidor::guarda_los_parametros_del_servidor()
{
    QTemporaryDir tmp;
    const QString fichero = tmp.filePath(QStringLiteral("Dbsrvr_KweQuillbookMU.ini"));
    TFormConfigServidor f(fichero);
    // A missing file is created with the defaults.
    QVERIFY(QFile::exists(fichero));
    QVERIFY(f.DireccionEdit->text().isEmpty());
    QCOMPARE(f.PuertoEdit->value(), 12021);
    QCOMPARE(f.PuertoAdminEdit->value(), 12022);
    f.DireccionEdit->setText(QStringLiteral("192.168.001.010"));
    f.PuertoEdit->setValue(15000);
    // accept validates the fields and writes the file; leading zeros in the address are dropped
    // when it is stored.
    f.accept();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    FicheroIni ini;
    QVERIFY(ini.Leer(fichero));
    QCOMPARE(ini.Texto(QStringLiteral("Server Parameters"), QStringLiteral("Server Address")), QStringLiteral("192.168.1.10"));
    QCOMPARE(ini.Entero(QStringLiteral("Server Parameters"), QStringLiteral("Server Port"), 0), 15000);
    // The administration port was left alone and is still written, with its default.
    QCOMPARE(ini.Entero(QStringLiteral("Server Parameters"), QStringLiteral("Administration Port"), 0), 12022);
}

void tst_TFormConfigServidor::rechaza_direcciones_y_puertos_no_validos()
{
    QTemporaryDir tmp;
    const QString fichero = tmp.filePath(QStringLiteral("Dbsrvr_KweQuillbookMU.ini"));
    TFormConfigServidor f(fichero);
    f.DireccionAdminEdit->setText(QStringLiteral("10.0.300.1"));
    // An octet over 255 makes Comprobar return the incorrect-address text.
    QVERIFY(f.Comprobar().startsWith(QLatin1String("Incorrect IP address")));
    avisos_.clear();
    // accept shows exactly one message and saves nothing, so the bad address never reaches the
    // file.
    f.accept();
    QCOMPARE(avisos_.size(), 1);
    QVERIFY(!Leer(fichero).contains("10.0.300.1"));
    f.DireccionAdminEdit->clear();
    // Using the same port for the server and for administration is also rejected, even with the
    // administration address cleared.
    f.PuertoAdminEdit->setValue(f.PuertoEdit->value());
    QVERIFY(!f.Comprobar().isEmpty());
}

void tst_TFormConfigServidor::segundos_de_refresco()
{
    QCOMPARE(TFormConfigOpciones::Segundos_Validos(QStringLiteral("45")), 45);
    // A value of 0 is raised to 1, and text that is not a number gives 30.
    QCOMPARE(TFormConfigOpciones::Segundos_Validos(QStringLiteral("0")), 1);
    QCOMPARE(TFormConfigOpciones::Segundos_Validos(QStringLiteral("abc")), 30);
}

QTEST_MAIN(tst_TFormConfigServidor)
#include "tst_TFormConfigServidor.moc"
