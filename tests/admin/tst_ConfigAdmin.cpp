/*
 * Tests the administration program's settings record and its connection INI file. The record is
 * checked for its fixed binary layout byte by byte, and both files are written, read back and
 * reloaded. A missing file and a short file show how reading reports absence and damage.
 */
#include "admin/ConexionAdminIni.h"
#include "admin/ConfigAdmin.h"
#include "tests/FicherosPrueba.h"

#include <QtTest>

// The administration program's settings record and connection file.
class tst_ConfigAdmin : public QObject {
    Q_OBJECT

private slots:
    void registro_de_285_bytes();
    void registro_danado_da_valores_vacios();
    void fichero_de_conexion();
};

void tst_ConfigAdmin::registro_de_285_bytes()
{
    QTemporaryDir tmp;
    const QString f = tmp.filePath(QStringLiteral("AdminKweQuillbook.opc"));
    TConfigAdmin c;
    // A file that does not exist reports NoExiste, and the record keeps its defaults.
    QCOMPARE(c.Leer(f), TConfigAdmin::Lectura::NoExiste);
    c.Poner_Ultimo_Backup(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
    c.reg.CarpetaBackup = QStringLiteral("/srv/copias");
    c.reg.UsuarioAdmin = QStringLiteral("Admin");
    c.reg.VersionAdmin = QStringLiteral("1.00");
    QVERIFY(c.Escribir(f));

    const QByteArray b = Leer(f);
    // The record is 285 bytes: an 8-byte double at offset 0, then length-prefixed strings. The
    // backup folder at offset 8 is a length byte of 11 followed by its 11 characters.
    QCOMPARE(b.size(), 285);
    QCOMPARE(b.mid(8, 12), QByteArray("\x0b/srv/copias"));
    // The user name sits at 264 with a length byte of 5, and the version at 280 with a length byte
    // of 4, which ends at byte 285.
    QCOMPARE(b.mid(264, 6), QByteArray("\x05" "Admin"));
    QCOMPARE(b.mid(280, 5), QByteArray("\x04" "1.00"));
    // 2026-03-05 12:00 is day 46086.5 of the stored day count.
    double dias = 0;
    // The first 8 bytes are copied into a double in host byte order; the fraction .5 is the midday
    // time.
    std::memcpy(&dias, b.constData(), 8);
    QCOMPARE(dias, 46086.5);

    TConfigAdmin leida;
    QCOMPARE(leida.Leer(f), TConfigAdmin::Lectura::Correcta);
    QCOMPARE(leida.reg.CarpetaBackup.Texto(), QStringLiteral("/srv/copias"));
    QCOMPARE(leida.Ultimo_Backup(), QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
}

void tst_ConfigAdmin::registro_danado_da_valores_vacios()
{
    QTemporaryDir tmp;
    const QString f = tmp.filePath(QStringLiteral("corto.opc"));
    Escribir(f, QByteArray(100, 'x'));
    TConfigAdmin c;
    // A 100-byte file is shorter than the record, so Leer reports Error, leaves the strings empty
    // and leaves the backup time invalid.
    QCOMPARE(c.Leer(f), TConfigAdmin::Lectura::Error);
    QVERIFY(c.reg.UsuarioAdmin.Texto().isEmpty());
    QVERIFY(!c.Ultimo_Backup().isValid());
}

void tst_ConfigAdmin::fichero_de_conexion()
{
    QTemporaryDir tmp;
    const QString f = tmp.filePath(QStringLiteral("AdminKweQuillbook.ini"));
    TConexionAdminIni c;
    // Reading a missing connection file succeeds and fills in the defaults checked below.
    QVERIFY(c.Leer(f));
    QCOMPARE(c.direccion, QStringLiteral("127.0.0.1"));
    QCOMPARE(c.puerto, 12006);
    QCOMPARE(c.espera, 300);
    c.puerto = 12022;
    c.compresion = 3;
    c.ping = true;
    QVERIFY(c.Escribir(f));
    const QByteArray texto = Leer(f);
    // The file is written as a [Admin Info] section with "Key=value" lines ending in \n.
    QVERIFY(texto.startsWith("[Admin Info]\n"));
    QVERIFY(texto.contains("Remote Port=12022\n"));
    QVERIFY(texto.contains("Remote Compression=3\n"));
    TConexionAdminIni leida;
    QVERIFY(leida.Leer(f));
    QCOMPARE(leida.puerto, 12022);
    QVERIFY(leida.ping);
    // intervaloPing was never set, so its default of 60 survives the round trip.
    QCOMPARE(leida.intervaloPing, 60);
}

QTEST_GUILESS_MAIN(tst_ConfigAdmin)
#include "tst_ConfigAdmin.moc"
