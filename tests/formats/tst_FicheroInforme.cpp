/*
 * Tests the report file format of TFicheroInforme. Grabar and Cargar work on files, Codificar and
 * Decodificar on bytes, and a report written then read must compare equal page by page. The
 * damaged-file rows build their bytes from a good encoding and expect Decodificar to fail with a
 * given message. Con_Crc rewrites the checksum after an edit, so the decoder's later checks must
 * catch the damage, not the checksum.
 */
#include "formats/report/FicheroInforme.h"
#include "formats/report/MaquetaInforme.h"

#include <QDataStream>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

namespace {

// A landscape report on custom paper with every kind of element.
TInforme Informe_Completo()
{
    // Custom 150x100 mm paper in landscape with four different margins, so size, orientation and
    // each margin must come back as written.
    QPageLayout formato(QPageSize(QSizeF(150, 100), QPageSize::Millimeter), QPageLayout::Landscape,
                        QMarginsF(5, 6, 7, 8), QPageLayout::Millimeter);
    TMaquetaInforme maqueta(QStringLiteral("Fotos: ñandú «2026»"), formato);
    maqueta.Poner_Pie_Pagina({QStringLiteral("[Pagina]/[Paginas]"), QString(), QString()});
    maqueta.Poner_Columnas({{QStringLiteral("Nombre"), 60, Qt::AlignLeft}, {QStringLiteral("Importe"), 30, Qt::AlignRight}});
    for (int i = 0; i < 30; ++i)
        maqueta.Agregar_Fila({QStringLiteral("Línea %1").arg(i), QString::number(i)});
    QImage imagen(64, 32, QImage::Format_RGB32);
    imagen.fill(QColor(10, 200, 30));
    // One red pixel on the green fill, so the image is not a single colour.
    imagen.setPixel(5, 5, qRgb(255, 0, 0));
    maqueta.Agregar_Imagen(imagen);
    maqueta.Agregar_Parrafo(QStringLiteral("Notas\nsegunda línea"));
    TInforme informe = maqueta.Terminar();
    TElementoInforme marco;
    marco.Tipo = TTipoElemento::Rectangulo;
    marco.Marco = QRectF(5, 6, 50, 20);
    // A rectangle is added by hand to the first page after Terminar.
    informe.Paginas[0].Elementos.append(marco);
    return informe;
}

QByteArray Con_Crc(QByteArray datos)
{
    // The checksum covers every byte after the 20-byte header. It is written big-endian,
    // QDataStream's default, into bytes 16 to 19.
    const QByteArray cuerpo = datos.mid(20);
    QByteArray crc;
    QDataStream(&crc, QIODevice::WriteOnly)
        << quint32(crc32(0L, reinterpret_cast<const Bytef *>(cuerpo.constData()), uInt(cuerpo.size())));
    return datos.replace(16, 4, crc);
}

} // namespace

class tst_FicheroInforme : public QObject
{
    Q_OBJECT

private slots:
    void grabar_y_cargar_igual();
    void fichero_danado_data();
    void fichero_danado();
    void fichero_que_no_existe();
};

void tst_FicheroInforme::grabar_y_cargar_igual()
{
    const TInforme informe = Informe_Completo();
    // At least two pages, so the per-page loop compares more than the first page.
    QVERIFY(informe.Paginas.size() >= 2);
    QTemporaryDir dir;
    const QString fichero = dir.filePath(QStringLiteral("fotos.qrp"));
    QString error;
    QVERIFY2(TFicheroInforme::Grabar(informe, fichero, &error), qPrintable(error));
    const auto cargado = TFicheroInforme::Cargar(fichero, &error);
    QVERIFY2(cargado, qPrintable(error));
    QCOMPARE(cargado->Titulo, informe.Titulo);
    QVERIFY(cargado->Formato.isEquivalentTo(informe.Formato));
    QCOMPARE(cargado->Formato.orientation(), QPageLayout::Landscape);
    QCOMPARE(cargado->Paginas.size(), informe.Paginas.size());
    for (int p = 0; p < informe.Paginas.size(); ++p)
        QVERIFY2(cargado->Paginas[p] == informe.Paginas[p], qPrintable(QString::number(p)));
    QVERIFY(*cargado == informe);
    // A standard paper keeps its name.
    TInforme a4;
    a4.Paginas.append(TPaginaInforme());
    const auto otro = TFicheroInforme::Decodificar(TFicheroInforme::Codificar(a4), &error);
    QVERIFY(otro);
    QCOMPARE(otro->Formato.pageSize().id(), QPageSize::A4);
}

void tst_FicheroInforme::fichero_danado_data()
{
    QTest::addColumn<QByteArray>("datos");
    QTest::addColumn<QString>("error");
    const QByteArray bueno = TFicheroInforme::Codificar(Informe_Completo());
    const QString danado = QStringLiteral("The report file is damaged");

    // Neither empty data nor a PDF starts like a report, so both are refused as not a report file.
    QTest::newRow("empty") << QByteArray() << "This is not a report file";
    QTest::newRow("a PDF") << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj") << "This is not a report file";
    QTest::newRow("truncated") << bueno.left(bueno.size() - 100) << danado;
    // Just the 20-byte header, with none of the body after it.
    QTest::newRow("header only") << bueno.left(20) << danado;
    QByteArray cambiado = bueno;
    // Flips one bit in the middle of the body, which the checksum must catch.
    cambiado[bueno.size() / 2] = char(cambiado[bueno.size() / 2] ^ 0x40);
    QTest::newRow("one bit changed") << cambiado << danado;
    QByteArray futura = bueno;
    // Byte 9 is set to 2, which the expected message reports as a version this program does not
    // read.
    futura[9] = 2;
    QTest::newRow("later version") << futura << "The report file has a version this program does not read (2)";
    // Damage with a matching checksum: the counts and kinds are still checked.
    QByteArray paginas = bueno;
    // Offset of the four bytes this row overwrites: past the header, the title's UTF-8 bytes and
    // the fixed-size fields around them. The title must match Informe_Completo's exactly, or the
    // offset lands elsewhere.
    const int tras = 20 + 4 + QStringLiteral("Fotos: ñandú «2026»").toUtf8().size() + 4 + 8 * 6 + 1;
    // 0xFFFFFFFF pages, far more than the remaining bytes could hold.
    paginas.replace(tras, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
    QTest::newRow("page count beyond the data") << Con_Crc(paginas) << danado;
    QByteArray tipo = bueno;
    // The byte eight past the page count is set to 9, which the row expects to be an unknown
    // element kind.
    tipo[tras + 4 + 4] = char(9);
    QTest::newRow("unknown element kind") << Con_Crc(tipo) << danado;
    QByteArray cola = bueno + QByteArray("extra");
    QByteArray longitud;
    QDataStream(&longitud, QIODevice::WriteOnly) << quint32(cola.size() - 20);
    // Bytes 12 to 15 hold the body length. Updating it to include the five extra bytes leaves only
    // the trailing data for the decoder to catch.
    cola.replace(12, 4, longitud);
    QTest::newRow("bytes after the report") << Con_Crc(cola) << danado;
}

void tst_FicheroInforme::fichero_danado()
{
    QFETCH(QByteArray, datos);
    QFETCH(QString, error);
    QString motivo;
    QVERIFY(!TFicheroInforme::Decodificar(datos, &motivo));
    QCOMPARE(motivo, error);
}

void tst_FicheroInforme::fichero_que_no_existe()
{
    QTemporaryDir dir;
    const QString fichero = dir.filePath(QStringLiteral("none.qrp"));
    QString error;
    QVERIFY(!TFicheroInforme::Cargar(fichero, &error));
    // A missing file fails with its name in the message.
    QCOMPARE(error, QStringLiteral("This file can not be loaded: \"%1\"").arg(fichero));
    QFile roto(dir.filePath(QStringLiteral("roto.qrp")));
    QVERIFY(roto.open(QIODevice::WriteOnly));
    // Eight bytes, shorter than the 20-byte header. The load message and the decoder's reason are
    // joined with a carriage return.
    roto.write("KQREPORT");
    roto.close();
    QVERIFY(!TFicheroInforme::Cargar(roto.fileName(), &error));
    QCOMPARE(error, QStringLiteral("This file can not be loaded: \"%1\"\rThis is not a report file").arg(roto.fileName()));
}

QTEST_MAIN(tst_FicheroInforme)
#include "tst_FicheroInforme.moc"
