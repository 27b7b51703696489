/*
 * Checks TOpciones, a fixed-size settings record of TOpciones::Tamano bytes. Copiar_Desde fills it
 * from raw bytes, named fields read and write at fixed offsets, and Bytes gives the raw record
 * back. A fixture file checks each field's place and an exact round trip. Other tests write single
 * fields and compare bytes at known offsets, exercise the short-string rules through VersionOpc,
 * and check the defaults that Fuentes_Defecto and Colores_Defecto set.
 */
#include "core/Opciones.h"

#include <QtTest>

namespace {
QByteArray Leer_Fixture(const QString &nombre)
{
    // KQ_TEST_DATA is the fixtures' folder. A missing fixture stops the whole run through qFatal
    // instead of failing one check.
    QFile f(QStringLiteral(KQ_TEST_DATA "/") + nombre);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(nombre));
    return f.readAll();
}

TOpciones Registro_De(const QByteArray &bytes)
{
    // Value-initialized before the copy, so bytes past a short input keep the record's initial
    // values.
    TOpciones o{};
    o.Copiar_Desde(bytes);
    return o;
}
}

// The record against a fixture written from the stored layout by a separate
// script, and the defaults of a new record.
class TstOpciones : public QObject {
    Q_OBJECT
private slots:
    void camposEnSuSitio()
    {
        // Each field is compared with the value the fixture holds at its place; a field set one
        // byte off would read something else.
        const TOpciones o = Registro_De(Leer_Fixture(QStringLiteral("settings_full_record.opc")));
        QCOMPARE(o.VersionOpc.Texto(), QStringLiteral("1.00"));
        QVERIFY(o.PasswordGeneral && !o.PasswordRestaurar && o.PasswordSeguridad);
        QCOMPARE(qint32(o.NumEjecuciones), 1234);
        QVERIFY(o.HayPassword);
        // The password block is compared as raw bytes, not as text.
        QCOMPARE(o.BloquePassword.Bytes(), QByteArray(1, char(50)) + QByteArray(50, char(0xA5)));
        QCOMPARE(double(o.FechaUltBackup), 46000.5);
        QCOMPARE(double(o.FechaPrimeraConexion), 45000.0);
        QCOMPARE(quint8(o.InicioProg), quint8(2));
        QVERIFY(!o.PosicionVentanas);
        QCOMPARE(qint32(o.DiasBackup), 25);
        QCOMPARE(quint8(o.PosBotonera), quint8(3));
        QVERIFY(!o.ConfirmarBorrar);
        QCOMPARE(o.FontImp.Nombre.Texto(), QStringLiteral("Courier New"));
        QCOMPARE(qint32(o.FontImp.Tamano), 10);
        QCOMPARE(quint8(o.FontImp.Estilo), quint8(TFuenteOpc::Negrita | TFuenteOpc::Cursiva));
        // Colours compare as TColor values; Color_Rgb builds one from red, green and blue.
        QCOMPARE(TColor(o.FontImp.Color), Color_Rgb(255, 0, 0));
        QCOMPARE(quint8(o.FontImp.Charset), quint8(0));
        QCOMPARE(o.Host.Texto(), QStringLiteral("servidor.local"));
        QCOMPARE(o.IP.Texto(), QStringLiteral("192.168.001.010"));
        QCOMPARE(qint32(o.Puerto), 15000);
        QCOMPARE(o.Usuario.Texto(), QStringLiteral("Ana"));
        // Bytes_Texto gives the stored bytes without any text conversion, so 0xFF comes back
        // unchanged.
        QCOMPARE(o.PasswordRed.Bytes_Texto(), QByteArray("\x01\x02\xFF"));
        QCOMPARE(qint32(o.TipoConexion), 6);
        // The heading holds accented letters, a dash and the euro sign, so this checks the
        // conversion between stored single-byte text and QString.
        QCOMPARE(o.TextoCabInformes.Texto(), QStringLiteral("Diario de José — 2026 €"));
        QCOMPARE(TColor(o.ColorTextoResaltado), TColor(0x00112233));
        QCOMPARE(TColor(o.ColorCamposConFoco), TColor(0x00445566));
        QCOMPARE(o.FontForms.Nombre.Texto(), QStringLiteral("Tahoma"));
        QCOMPARE(TColor(o.FontForms.Color), ColorMarino);
        QCOMPARE(o.DirBackup.Texto(), QStringLiteral("D:\\Copias"));
        QCOMPARE(o.FontEdicionMemo.Nombre.Texto(), QStringLiteral("Verdana"));
        QCOMPARE(quint8(o.VentanaPrincipal.Estado), quint8(TPosicionVentana::Maximizada));
        QCOMPARE(qint32(o.VentanaPrincipal.Izquierda), 10);
        QCOMPARE(qint32(o.VentanaPrincipal.Alto), 600);
        QCOMPARE(qint32(o.VentanaIni), 3);
        QVERIFY(o.DocRtfEditorSettings.Barras[2].Visible);
        QCOMPARE(qint32(o.DocRtfEditorSettings.Barras[2].Posicion), 150);
        QVERIFY(o.DocRtfEditorSettings.ShowRulers && !o.DocRtfEditorSettings.ShowPages);
        QCOMPARE(qint32(o.DocRtfEditorSettings.Layout), 2);
        QCOMPARE(qint32(o.DocRtfEditorSettings.AutoSaveInterval), 60000);
        QCOMPARE(qint32(o.DocRtfEditorSettings.PreviewZoom), 3);
        QVERIFY(o.ImageViewerSettings.Written && o.ImageViewerSettings.FullScreen);
        QCOMPARE(qint32(o.ImageViewerSettings.Height), 500);
        QCOMPARE(quint8(o.ImageViewerSettings.ViewMode), quint8(2));
        QCOMPARE(qint32(o.ImagePrintSettings.PaperSize), 9);
        QVERIFY(o.ImagePrintSettings.OnlyImage);
        QCOMPARE(qint32(o.PaginaModuloActivo), 2);
        QCOMPARE(qint32(o.FiltroLookup), 1);
        QCOMPARE(o.PoblacionDef.Texto(), QStringLiteral("Málaga"));
        QCOMPARE(o.ProvinciaDef.Texto(), QStringLiteral("Andalucía"));
        QCOMPARE(qint16(o.PaisDef), qint16(34));
        // ParamAgenda is read as a plain byte block through Datos.
        QCOMPARE(quint8(o.ParamAgenda.Datos()[595]), quint8(0xFF));
        QCOMPARE(qint32(o.VentanaHojaCalc.Ancho), 640);
        QCOMPARE(quint8(o.SpreadsheetEditorSettings.Written), TSpreadsheetEditorSettings::Escrito);
        QVERIFY(!o.SpreadsheetEditorSettings.Bevelled && o.SpreadsheetEditorSettings.AutoCalc);
        QVERIFY(!o.ColapsarGrupos && o.OcultarBarraTitulo && !o.BarraModulosAbiertos);
        QCOMPARE(qint32(o.Skin), 4);
        QCOMPARE(qint32(o.NumaxPixelsImgMiembros), 320);
        QCOMPARE(qint32(o.NumaxPixelsImgDiario), 1024);
        QVERIFY(o.ReducirImgDiario && !o.VerHintsModuloFotos);
    }

    // Reserved bytes and unknown values survive a load and a save unchanged.
    void vueltaExacta()
    {
        const QByteArray fichero = Leer_Fixture(QStringLiteral("settings_full_record.opc"));
        QCOMPARE(Registro_De(fichero).Bytes(), fichero);
    }

    void escrituraEnSuSitio()
    {
        // Starting from an empty record, single fields are set and their bytes are looked up at
        // fixed offsets; all other bytes go unchecked.
        TOpciones o{};
        o.Puerto = 12021;
        o.PaisDef = -2;
        o.FechaUltBackup = 46000.5;
        o.ColorGrids = Color_Rgb(0x11, 0x22, 0x33);
        o.VerHintsModuloFotos = true;
        o.TextoPieInformes = QStringLiteral("Año €");
        const QByteArray b = o.Bytes();
        // Bytes always yields exactly TOpciones::Tamano bytes.
        QCOMPARE(b.size(), TOpciones::Tamano);
        // Integers are stored low byte first: 12021 is 0x2EF5, stored as F5 2E 00 00.
        QCOMPARE(b.mid(1618, 4), QByteArray("\xF5\x2E\x00\x00", 4));
        // PaisDef takes two bytes, so -2 is stored as FE FF.
        QCOMPARE(b.mid(6195, 2), QByteArray("\xFE\xFF"));
        // FechaUltBackup is an eight-byte double, also stored low byte first.
        QCOMPARE(b.mid(163, 8), QByteArray("\x00\x00\x00\x00\x10\x76\xE6\x40", 8));
        // A colour takes four bytes: red, green, blue, then a zero.
        QCOMPARE(b.mid(2790, 4), QByteArray("\x11\x22\x33\x00", 4));
        // A true flag is stored as the byte 1.
        QCOMPARE(b.at(9690), '\x01');
        // A stored string starts with its length, here 5, followed by one byte per character, so ñ
        // and € take one byte each.
        QCOMPARE(b.mid(2223, 6), QByteArray("\x05" "A\xF1o \x80"));
    }

    void cadenaCorta_data()
    {
        QTest::addColumn<QByteArray>("almacenado");
        QTest::addColumn<QString>("texto");
        // Each row holds only the first five bytes: a length byte, then up to four characters of
        // VersionOpc.
        QTest::newRow("empty") << QByteArray(5, '\0') << QString();
        QTest::newRow("full") << QByteArray("\x04" "9.99") << QStringLiteral("9.99");
        QTest::newRow("bytes past the length ignored") << QByteArray("\x01" "1xyz") << QStringLiteral("1");
        // A stored length above four, here 200, is clamped to the four bytes available.
        QTest::newRow("length above the maximum") << QByteArray("\xC8" "abcd") << QStringLiteral("abcd");
    }
    void cadenaCorta()
    {
        QFETCH(QByteArray, almacenado);
        QFETCH(QString, texto);
        TOpciones o{};
        o.Copiar_Desde(almacenado);
        QCOMPARE(o.VersionOpc.Texto(), texto);
    }

    void cadenaCortaLargaSeCorta()
    {
        TOpciones o{};
        o.Copiar_Desde(QByteArray("\x04" "zzzz"));
        // A shorter value zeroes the bytes left over from the previous one.
        o.VersionOpc = QStringLiteral("12");
        QCOMPARE(o.Bytes().left(5), QByteArray("\x02" "12\0\0", 5));
        // A value longer than four characters is cut to four and does not spill into the byte that
        // follows, at offset 5.
        o.VersionOpc = QStringLiteral("123456");
        QCOMPARE(o.VersionOpc.Texto(), QStringLiteral("1234"));
        QCOMPARE(o.Bytes().at(5), '\0');
    }

    void copiaIgnoraLoQueSobra()
    {
        TOpciones o{};
        // The input is longer than the record, and only its first TOpciones::Tamano bytes are
        // taken.
        QByteArray largo(TOpciones::Tamano + 100, '\x07');
        o.Copiar_Desde(largo);
        QCOMPARE(o.Bytes(), largo.left(TOpciones::Tamano));
    }

    void fuentesPorAnchoDePantalla_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("tamano");
        QTest::addColumn<bool>("infoNegrita");
        // Up to 800 pixels wide the fonts are size 8. From 801 they are size 9, and FontInfo also
        // turns bold.
        QTest::newRow("800 pixels") << 800 << 8 << false;
        QTest::newRow("801 pixels") << 801 << 9 << true;
    }
    void fuentesPorAnchoDePantalla()
    {
        QFETCH(int, ancho);
        QFETCH(int, tamano);
        QFETCH(bool, infoNegrita);
        TOpciones o{};
        Fuentes_Defecto(o, ancho);
        // These four fonts get the same defaults: Arial, no style, black and the default charset.
        for (const TFuenteOpc *f : {&o.FontForms, &o.FontCabeceraGrids, &o.FontGrids, &o.FontImp}) {
            QCOMPARE(f->Nombre.Texto(), QStringLiteral("Arial"));
            QCOMPARE(qint32(f->Tamano), tamano);
            QCOMPARE(quint8(f->Estilo), quint8(0));
            QCOMPARE(TColor(f->Color), ColorNegro);
            QCOMPARE(quint8(f->Charset), TFuenteOpc::CharsetDefecto);
        }
        QCOMPARE(quint8(o.FontEdicion.Estilo), quint8(TFuenteOpc::Negrita));
        QCOMPARE(qint32(o.FontEdicion.Tamano), tamano);
        // FontInfo, FontMemoImp and FontEdicionMemo are one point larger than the rest.
        QCOMPARE(qint32(o.FontInfo.Tamano), tamano + 1);
        QCOMPARE(TColor(o.FontInfo.Color), TColor(0x800000));
        QCOMPARE(quint8(o.FontInfo.Estilo), quint8(infoNegrita ? TFuenteOpc::Negrita : 0));
        QCOMPARE(qint32(o.FontMemoImp.Tamano), tamano + 1);
        QCOMPARE(TColor(o.FontMemoImp.Color), ColorNegro);
        QCOMPARE(qint32(o.FontEdicionMemo.Tamano), tamano + 1);
    }

    void coloresPorDefecto()
    {
        TOpciones o{};
        Colores_Defecto(o);
        // The twenty bytes from 2786 are five consecutive four-byte colours. The second starts at
        // 2790, where escrituraEnSuSitio finds ColorGrids.
        QCOMPARE(o.Bytes().mid(2786, 20), QByteArray("\x00\x00\x80\x00" "\xFF\xFF\xFF\x00"
                                                     "\xFF\xF9\xFF\x00" "\xFF\xFF\xFF\x00"
                                                     "\xE0\xFF\xFF\x00", 20));
    }
};

QTEST_GUILESS_MAIN(TstOpciones)
#include "tst_Opciones.moc"
