/*
 * Checks Listar_Opciones, which turns the bytes of a stored options record into "name = value"
 * lines. A full record fixture shows how each kind of field is printed. Password fields are
 * printed as hidden, or as empty in a default record. A 5000-byte file shows that fields past the
 * end of the data print "(not in file)", while a block the end cuts through still lists the fields
 * it holds.
 */
#include "core/CamposOpciones.h"

#include "core/Opciones.h"

#include <QtTest>

namespace {
QByteArray Fixture(const QString &nombre)
{
    QFile f(QStringLiteral(KQ_TEST_DATA "/") + nombre);
    // A fixture that cannot be opened gives an empty array, and the listing is made from that.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Linea(const QStringList &lineas, const QString &nombre)
{
    // Matches the field name followed by " = ", so a name that only starts the same way as a
    // longer one is not taken.
    const QString prefijo = nombre + QStringLiteral(" = ");
    for (const QString &l : lineas) {
        if (l.startsWith(prefijo))
            return l.mid(prefijo.size());
    }
    // This differs from every value the listing prints, so a field the listing leaves out fails
    // the comparison.
    return QStringLiteral("<missing>");
}
}

// The listing of a stored record by field name (kqtool settings).
class TstCamposOpciones : public QObject {
    Q_OBJECT
private slots:
    void valores_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::newRow("text") << QStringLiteral("TextoCabInformes") << QStringLiteral("\"Diario de José — 2026 €\"");
        QTest::newRow("integer") << QStringLiteral("Puerto") << QStringLiteral("15000");
        QTest::newRow("16-bit") << QStringLiteral("PaisDef") << QStringLiteral("34");
        QTest::newRow("flag") << QStringLiteral("PasswordSeguridad") << QStringLiteral("1");
        // A date prints its stored number followed by that number read as a date and time.
        QTest::newRow("date") << QStringLiteral("FechaUltBackup") << QStringLiteral("46000.5 (2025-12-09T12:00:00)");
        QTest::newRow("colour") << QStringLiteral("ColorTextoResaltado") << QStringLiteral("0x00112233");
        QTest::newRow("font") << QStringLiteral("FontImp") << QStringLiteral("\"Courier New\" 10 pt, bold italic, colour 0x000000FF, charset 0");
        QTest::newRow("window") << QStringLiteral("VentanaPrincipal") << QStringLiteral("state 2, left 10, top 20, width 800, height 600");
        // Fields inside a block are named by their path, including array indexes.
        QTest::newRow("block field") << QStringLiteral("DocRtfEditorSettings.Barras[2].Posicion") << QStringLiteral("150");
        QTest::newRow("last field") << QStringLiteral("VerHintsModuloFotos") << QStringLiteral("0");
        // A reserved area prints its first bytes in hex and the total size of the area.
        QTest::newRow("reserved bytes") << QStringLiteral("Reservado717") << QStringLiteral("5a (then zeros, 256 bytes in all)");
        QTest::newRow("zero block") << QStringLiteral("ParamFotos") << QStringLiteral("(596 zero bytes)");
    }
    void valores()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        const QStringList lineas = Listar_Opciones(Fixture(QStringLiteral("settings_full_record.opc")));
        QCOMPARE(Linea(lineas, campo), valor);
    }

    void secretosOcultos()
    {
        const QStringList lineas = Listar_Opciones(Fixture(QStringLiteral("settings_full_record.opc")));
        QCOMPARE(Linea(lineas, QStringLiteral("PasswordRed")), QStringLiteral("(hidden)"));
        QCOMPARE(Linea(lineas, QStringLiteral("BloquePassword")), QStringLiteral("(hidden)"));
        // A default-constructed record prints "(empty)" for the network password rather than
        // "(hidden)".
        QCOMPARE(Linea(Listar_Opciones(TOpciones{}.Bytes()), QStringLiteral("PasswordRed")),
                 QStringLiteral("(empty)"));
        QVERIFY(!lineas.join(u'\n').contains(QStringLiteral("a5 a5")));
    }

    void registroCorto()
    {
        const QStringList lineas = Listar_Opciones(Fixture(QStringLiteral("settings_5000_bytes.opc")));
        QCOMPARE(Linea(lineas, QStringLiteral("VersionOpc")), QStringLiteral("\"0.90\""));
        QCOMPARE(Linea(lineas, QStringLiteral("DirBackup")), QStringLiteral("\"D:\\Copias\""));
        // A block cut by the end of the file shows the fields it still holds.
        QCOMPARE(Linea(lineas, QStringLiteral("DocRtfEditorSettings.Barras[2].Posicion")), QStringLiteral("150"));
        // PreviewZoom lies in the same block, before the point where the file ends.
        QCOMPARE(Linea(lineas, QStringLiteral("DocRtfEditorSettings.PreviewZoom")), QStringLiteral("3"));
        // Reservado378 belongs to the same block but lies past the end, so it prints "(not in
        // file)".
        QCOMPARE(Linea(lineas, QStringLiteral("DocRtfEditorSettings.Reservado378")), QStringLiteral("(not in file)"));
        QCOMPARE(Linea(lineas, QStringLiteral("ImageViewerSettings")), QStringLiteral("(not in file)"));
        QCOMPARE(Linea(lineas, QStringLiteral("Skin")), QStringLiteral("(not in file)"));
    }
};

QTEST_GUILESS_MAIN(TstCamposOpciones)
#include "tst_CamposOpciones.moc"
