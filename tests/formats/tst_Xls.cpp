/*
 * Checks the BIFF8 spreadsheet writer and reader. The tests cover a full round trip of a workbook
 * that uses every feature, hand-built raw streams that test how frozen panes are read and how
 * damage is refused, a corpus written by LibreOffice with a table of expected values,
 * LibreOffice's CSV conversion of a file written here, and stored fuzzer inputs. Registro and
 * Flujo build raw record streams for TLectorXls::Leer_Flujo, while Leer and Leer_Fichero expect a
 * compound document around the stream. Celda_En and Campos_Csv compare cells against the text from
 * LibreOffice.
 */
#include "formats/workbook/EscritorXls.h"
#include "formats/workbook/LectorXls.h"
#include "formats/workbook/VolcadoLibro.h"

#include "../FicherosPrueba.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {
// A workbook with one of everything the format carries.
TLibroCalculo Libro_Completo()
{
    TLibroCalculo l;
    l.Renombrar_Hoja(0, QStringLiteral("Datos"));
    // Agregar_Hoja returns the new sheet's index. The name has a non-ASCII letter and a space, so
    // the cross-sheet formula below has to quote it.
    const int otra = l.Agregar_Hoja(QStringLiteral("Año 2024"));
    l.Establecer_Entrada(0, 0, 0, QStringLiteral("Nombre"));
    // Arguments are sheet, row, column and the typed text. This sets B1 = 12.25, and the next call
    // sets B2 = -3; the SUM and comparison formulas below read both cells.
    l.Establecer_Entrada(0, 0, 1, QStringLiteral("12.25"));
    l.Establecer_Entrada(0, 1, 1, QStringLiteral("-3"));
    l.Establecer_Entrada(0, 2, 1, QStringLiteral("1e300"));
    l.Establecer_Entrada(0, 3, 1, QStringLiteral("TRUE"));
    l.Establecer_Entrada(0, 4, 1, QStringLiteral("#DIV/0!"));
    l.Establecer_Entrada(0, 1, 0, QStringLiteral("ñandú €uro 中文"));
    // A3 repeats A1's text, so two cells hold the same string.
    l.Establecer_Entrada(0, 2, 0, QStringLiteral("Nombre"));
    l.Establecer_Entrada(0, 5, 1, QStringLiteral("=SUM(B1:B2)*2"));
    l.Establecer_Entrada(0, 6, 1, QStringLiteral("=IF(B4,\"sí\",\"no\")&LEFT(A1,3)"));
    l.Establecer_Entrada(0, 7, 1, QStringLiteral("=B1>B2"));
    l.Establecer_Entrada(0, 8, 1, QStringLiteral("=1/0"));
    l.Establecer_Entrada(0, 9, 1, QStringLiteral("='Año 2024'!$A$1+COUNT('Año 2024'!A1:C3)"));
    l.Establecer_Entrada(0, 10, 1, QStringLiteral("=-B1^2+50%-ROUND(B1,1)+MOD(7,3)+AVERAGE(B1:B2,4)"));
    l.Establecer_Entrada(0, 11, 1, QStringLiteral("=CONCATENATE(UPPER(\"a\"),MID(\"hello\",2,2),LEN(A1))"));
    l.Establecer_Entrada(0, 12, 1, QStringLiteral("=DATE(2024,5,17)+YEAR(45000)+(1<>2)"));
    // IF(B1>0,,1) leaves an argument empty, so the round trip also covers a missing argument.
    l.Establecer_Entrada(0, 13, 1, QStringLiteral("=IF(B1>0,,1)+MAX(B1:B3)+MIN(B1,B2)+ABS(-1)+INT(2.5)+SQRT(4)"));
    l.Establecer_Entrada(0, 14, 1, QStringLiteral("=AND(TRUE,OR(FALSE,NOT(FALSE)))"));
    l.Establecer_Entrada(otra, 0, 0, QStringLiteral("7"));
    // Long strings cross CONTINUE records in the shared string table.
    for (int i = 0; i < 40; ++i)
        l.Establecer_Entrada(otra, 10 + i, 2,
                             QString(600 + i, QChar(i % 2 ? u'é' : u'ж')) + QString::number(i));
    // REPT gives 10000 characters; ida_y_vuelta checks that length after reading the file back.
    l.Establecer_Entrada(otra, 60, 0, QStringLiteral("=REPT(\"xy\",5000)"));
    // Cambiar_Estilo runs the lambda on the style of each cell in the range of sheet 0; this one
    // turns on every font trait at once.
    l.Cambiar_Estilo(0, {0, 0, 0, 1}, [](TEstiloCelda &e) {
        e.fuente = QStringLiteral("Courier New");
        e.tamanoDecimas = 145;
        e.negrita = e.cursiva = e.subrayado = e.tachado = true;
        e.color = Color_Celda(0x12, 0x34, 0x56);
        e.alineacion = TEstiloCelda::Alineacion::Centro;
        e.vertical = TEstiloCelda::AlineacionVertical::Arriba;
        e.ajustar = true;
    });
    l.Cambiar_Estilo(0, {1, 1, 2, 1}, [](TEstiloCelda &e) {
        // A number format with two sections and a colour, three borders each with its own colour,
        // and a fill.
        e.formato = QStringLiteral("#,##0.000;[Red]-#,##0.000");
        e.bordes[TEstiloCelda::BordeIzquierdo] = TEstiloCelda::Linea::Fina;
        e.bordes[TEstiloCelda::BordeSuperior] = TEstiloCelda::Linea::Gruesa;
        e.bordes[TEstiloCelda::BordeInferior] = TEstiloCelda::Linea::Doble;
        e.colorBordes[TEstiloCelda::BordeInferior] = Color_Celda(0xFF, 0, 0);
        e.colorBordes[TEstiloCelda::BordeIzquierdo] = Color_Celda(0, 0, 0);
        e.colorBordes[TEstiloCelda::BordeSuperior] = Color_Celda(0, 0, 0);
        e.relleno = Color_Celda(0xFF, 0xFF, 0x00);
    });
    l.Cambiar_Estilo(0, {3, 3, 3, 3}, [](TEstiloCelda &e) { e.formato = QStringLiteral("0.00%"); });
    // This cell has no entry, so a style with no value also has to survive the round trip.
    l.Cambiar_Estilo(0, {20, 4, 20, 4}, [](TEstiloCelda &e) { e.relleno = Color_Celda(1, 2, 3); });
    l.Combinar(0, {16, 0, 17, 2});
    l.Combinar(otra, {0, 3, 0, 6});
    l.Establecer_Ancho(0, 0, 6000);
    l.Establecer_Ancho(0, 5, 300);
    for (int col = 10; col <= 12; ++col)
        l.Establecer_Ancho(0, col, 4000);
    // Column 12 gets both a width above and the hidden flag here.
    l.Ocultar_Columnas(0, 12, 13, true);
    l.Establecer_Alto(0, 2, 700);
    l.Establecer_Defectos(otra, 12, 300);
    l.Ocultar_Columnas(0, 7, 8, true);
    l.Ocultar_Filas(0, 30, 30, true);
    l.Establecer_Area_Impresion(0, TRango{0, 0, 14, 2});
    l.Inmovilizar(0, 1, 2);
    l.Inmovilizar(otra, 3, 0);
    return l;
}

QByteArray Registro(quint16 tipo, const QByteArray &datos)
{
    // A record is a 4-byte header (type, then data length, each a little-endian 16-bit value)
    // followed by the data. Because of the quint16 cast, the data must stay under 65536 bytes.
    QByteArray r(4, '\0');
    qToLittleEndian(tipo, r.data());
    qToLittleEndian(quint16(datos.size()), r.data() + 2);
    return r + datos;
}

QByteArray Hex(const char *h)
{
    return QByteArray::fromHex(h);
}

// Both BOF records share type 0x0809 and differ only in payload; kEof is a bare header with length
// 0.
const QByteArray kBofLibro = Registro(0x0809, Hex("000605000000000000000000000000000000"));
const QByteArray kBofHoja = Registro(0x0809, Hex("000610000000000000000000000000000000"));
const QByteArray kEof = Registro(0x000A, {});

// A stream with the given globals and one sheet with the given records.
QByteArray Flujo(const QByteArray &globales, const QByteArray &hoja)
{
    // Layout: workbook BOF, globals, one 0x0085 record that names the sheet "Hoja", globals EOF,
    // then the sheet's BOF, its records and its EOF.
    QByteArray antes = kBofLibro + globales;
    const QByteArray bound = Registro(0x0085, Hex("0000000000000400") + QByteArray("Hoja"));
    // pos is the byte offset of the sheet's BOF, right after the globals' EOF. It goes into the
    // first four data bytes of the 0x0085 record, after the 4-byte header.
    const quint32 pos = quint32(antes.size() + bound.size() + kEof.size());
    QByteArray b = bound;
    qToLittleEndian(pos, b.data() + 4);
    return antes + b + kEof + kBofHoja + hoja + kEof;
}

QString Soffice()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// One line of CSV as LibreOffice writes it: commas, quotes doubled.
QStringList Campos_Csv(const QString &linea)
{
    // Inside quotes, a doubled quote adds one quote and a comma is kept as text; outside quotes, a
    // comma ends the field. Example: a,"b""c,d",e gives a, b"c,d and e. An empty line gives one
    // empty field.
    QStringList campos;
    QString actual;
    bool comillas = false;
    for (qsizetype i = 0; i < linea.size(); ++i) {
        const QChar c = linea[i];
        if (comillas && c == u'"' && i + 1 < linea.size() && linea[i + 1] == u'"') {
            actual += u'"';
            ++i;
        } else if (c == u'"') {
            comillas = !comillas;
        } else if (c == u',' && !comillas) {
            campos << actual;
            actual.clear();
        } else {
            actual += c;
        }
    }
    return campos << actual;
}

const TCelda *Celda_En(const TLibroCalculo &l, const QString &hoja, const QString &direccion)
{
    // Returns null when the sheet name is unknown or the address does not parse; for a range, the
    // top-left cell is used.
    const int h = l.Indice_Hoja(hoja);
    TRango r;
    if (h < 0 || !Analizar_Rango(direccion, r))
        return nullptr;
    return l.Hoja(h).Celda(r.fila1, r.col1);
}
}

class TestXls : public QObject {
    Q_OBJECT

private slots:
    // model → BIFF8 → model keeps every value, formula, style, merge and size.
    void ida_y_vuelta()
    {
        const TLibroCalculo original = Libro_Completo();
        QByteArray datos;
        QString error;
        QVERIFY2(TEscritorXls::Escribir(original, datos, error), qPrintable(error));
        TLibroCalculo leido;
        QVERIFY2(TLectorXls::Leer(datos, leido, error), qPrintable(error));
        // Volcar_Libro gives a text dump of each workbook, and the two dumps must be equal.
        QCOMPARE(Volcar_Libro(leido), Volcar_Libro(original));
        // And once more: what we read writes the same stream.
        QCOMPARE(TEscritorXls::Flujo(leido), TEscritorXls::Flujo(original));
        // Row 60 of the second sheet holds the REPT formula; its value read back must keep all
        // 10000 characters.
        QCOMPARE(leido.Hoja(1).Celda(60, 0)->valor.texto.size(), 10000);
    }

    // Frozen panes of files from other programs: kept only when WINDOW2 says
    // frozen, and only inside the sheet.
    void paneles_leidos_data()
    {
        QTest::addColumn<QByteArray>("hoja");
        QTest::addColumn<int>("filas");
        QTest::addColumn<int>("columnas");
        // The first two rows share the pane record and differ only in the WINDOW2 record before
        // it. lejos has a different pane payload, and for it the test expects 3 frozen rows but 0
        // frozen columns.
        const QByteArray pane = Registro(0x0041, Hex("01000300030001000000"));
        const QByteArray lejos = Registro(0x0041, Hex("2c010300030000000000"));
        QTest::newRow("frozen") << Registro(0x023E, Hex("be06") + QByteArray(16, '\0')) + pane << 3 << 1;
        QTest::newRow("split, not frozen") << Registro(0x023E, Hex("b606") + QByteArray(16, '\0')) + pane << 0 << 0;
        QTest::newRow("column beyond the sheet") << Registro(0x023E, Hex("be06") + QByteArray(16, '\0')) + lejos << 3 << 0;
    }
    void paneles_leidos()
    {
        QFETCH(QByteArray, hoja);
        QFETCH(int, filas);
        QFETCH(int, columnas);
        TLibroCalculo l;
        QString error;
        // Leer_Flujo reads a bare workbook stream, with no compound document around it.
        QVERIFY2(TLectorXls::Leer_Flujo(Flujo({}, hoja), l, error), qPrintable(error));
        QCOMPARE(l.Hoja(0).filasFijas, filas);
        QCOMPARE(l.Hoja(0).columnasFijas, columnas);
    }

    void libro_vacio_y_fichero()
    {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("vacio.xls"));
        TLibroCalculo l;
        QString error;
        QVERIFY(TEscritorXls::Escribir_Fichero(l, ruta, error));
        TLibroCalculo leido;
        // leido starts with a value, so the test shows that reading replaces what was there
        // before.
        leido.Establecer_Entrada(0, 0, 0, QStringLiteral("x"));
        QVERIFY2(TLectorXls::Leer_Fichero(ruta, leido, error), qPrintable(error));
        QCOMPARE(leido.Num_Hojas(), 1);
        QVERIFY(leido.Hoja(0).celdas.isEmpty());
        // A file that does not exist makes the read fail.
        QVERIFY(!TLectorXls::Leer_Fichero(dir.filePath(QStringLiteral("no.xls")), leido, error));
    }

    // Damaged streams are refused with a reason and leave the workbook alone.
    void flujos_danados_data()
    {
        QTest::addColumn<QByteArray>("flujo");
        QTest::addColumn<QString>("error");
        // Both inputs are shorter than the 4-byte record header.
        QTest::newRow("empty") << QByteArray() << "the workbook stream ends inside a record";
        QTest::newRow("truncated header") << kBofLibro.left(3) << "the workbook stream ends inside a record";
        // left(10) keeps the header, which announces 18 data bytes, but only 6 of them follow.
        QTest::newRow("length past end") << kBofLibro.left(10) << "a record is longer than the stream or the format allows";
        QTest::newRow("no BOF") << kEof << "a substream does not start with BOF";
        QTest::newRow("BIFF5") << Registro(0x0809, Hex("0005050000000000")) + kEof
                               << "only Excel 97-2003 (BIFF8) workbooks are supported";
        QTest::newRow("globals without EOF") << kBofLibro << "the workbook globals have no EOF";
        QTest::newRow("no sheet") << kBofLibro + kEof << "the workbook has no worksheet";
        QTest::newRow("sheet offset outside")
            << kBofLibro + Registro(0x0085, Hex("ffffff000000010041")) + kEof << "a sheet starts outside the workbook stream";
        QTest::newRow("huge SST count") << Flujo(Registro(0x00FC, Hex("ffffffffffffffff")), {})
                                        << "the shared string table counts more strings than it holds";
        QTest::newRow("SST string past end") << Flujo(Registro(0x00FC, Hex("0100000001000000ff0000616263")), {})
                                             << "a string runs past the end of its record";
        QTest::newRow("bad string index") << Flujo({}, Registro(0x00FD, Hex("0000000000000500000000")))
                                          << "a cell names a shared string that does not exist";
        QTest::newRow("cell outside sheet") << Flujo({}, Registro(0x0203, Hex("000000010f00") + QByteArray(8, '\0')))
                                            << "a cell lies outside the sheet";
        QTest::newRow("short NUMBER") << Flujo({}, Registro(0x0203, Hex("000000000f0000000000"))) << "a record is shorter than its contents";
        // chopped(4) drops the sheet's closing EOF, which is a bare 4-byte header.
        QTest::newRow("sheet without EOF") << Flujo({}, {}).chopped(4) << "a sheet has no EOF";
        const QByteArray formula = Hex("000000000f00") + QByteArray(8, '\0') + Hex("000000000000");
        QTest::newRow("tokens past end") << Flujo({}, Registro(0x0006, formula + Hex("03001f0000")))
                                         << "a record is shorter than its contents";
        QTest::newRow("operator without operands") << Flujo({}, Registro(0x0006, formula + Hex("0100") + Hex("03")))
                                                   << "a formula has an operator without its operands";
        QTest::newRow("two operands left") << Flujo({}, Registro(0x0006, formula + Hex("06001e01001e0200")))
                                           << "a formula's tokens do not form one expression";
        QTest::newRow("nesting too deep")
            << Flujo({}, Registro(0x0006, formula + Hex("2d01") + Hex("1e0100") + QByteArray(298, '\x13')))
            << "a formula is nested too deeply";
        QTest::newRow("merged count") << Flujo({}, Registro(0x00E5, Hex("ff00"))) << "MERGEDCELLS counts more ranges than it holds";
    }
    void flujos_danados()
    {
        QFETCH(QByteArray, flujo);
        QFETCH(QString, error);
        TLibroCalculo l;
        // l holds "intacto" before the read; every failure must leave it there and report the
        // fixed prefix followed by the reason.
        l.Establecer_Entrada(0, 0, 0, QStringLiteral("intacto"));
        QString e;
        QVERIFY(!TLectorXls::Leer_Flujo(flujo, l, e));
        QCOMPARE(e, QStringLiteral("Damaged Excel 97-2003 workbook: ") + error);
        QCOMPARE(l.Valor(0, 0, 0).texto, QStringLiteral("intacto"));
    }

    // NaN and infinities in a file become #NUM!, in cells and in formulas.
    void numeros_no_finitos()
    {
        const QByteArray nan = Hex("000000000000f87f");
        const QByteArray formula = Hex("010000000f00") + Hex("000000000000f07f") + Hex("000000000000") + Hex("0900")
            + Hex("1f") + nan;
        TLibroCalculo l;
        QString e;
        QVERIFY2(TLectorXls::Leer_Flujo(Flujo({}, Registro(0x0203, Hex("000000000f00") + nan) + Registro(0x0006, formula)), l, e),
                 qPrintable(e));
        // A1 comes from the NUMBER record and A2 from the FORMULA record. Both show #NUM!, the
        // formula text itself becomes =#NUM!, and after recalculating it still gives #NUM!.
        QCOMPARE(l.Valor(0, 0, 0).Mostrar(), QStringLiteral("#NUM!"));
        QCOMPARE(l.Valor(0, 1, 0).Mostrar(), QStringLiteral("#NUM!"));
        QCOMPARE(l.Hoja(0).Celda(1, 0)->Texto_Entrada(), QStringLiteral("=#NUM!"));
        l.Recalcular();
        QCOMPARE(l.Valor(0, 1, 0).Mostrar(), QStringLiteral("#NUM!"));
    }

    void no_es_un_libro()
    {
        TLibroCalculo l;
        QString e;
        // Leer expects a compound document. These bytes are not one, so the read fails with that
        // message and not with the damaged-stream prefix.
        QVERIFY(!TLectorXls::Leer(QByteArray("PK\x03\x04 not a compound file"), l, e));
        QCOMPARE(e, QStringLiteral("Not an Excel 97-2003 workbook (no compound document)"));
    }

    // Files LibreOffice wrote (scripts/make-xls-corpus) read as its script says.
    void corpus_libreoffice()
    {
        TLibroCalculo l;
        QString error;
        QVERIFY2(TLectorXls::Leer_Fichero(QStringLiteral(KQ_TEST_DATA "/xls_lo/corpus.xls"), l, error), qPrintable(error));
        // Each line of the expected file has five tab-separated fields: sheet, address, then
        // either a type, the shown value and the formula text, or "style" followed by the traits
        // the style must have.
        const QStringList lineas = QString::fromUtf8(Leer(QStringLiteral(KQ_TEST_DATA "/xls_lo/corpus.expected")))
                                       .split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(lineas.size() > 50);
        for (const QString &linea : lineas) {
            const QStringList p = linea.split(u'\t');
            QCOMPARE(p.size(), 5);
            const TCelda *c = Celda_En(l, p[0], p[1]);
            QVERIFY2(c, qPrintable(linea));
            if (p[2] == u"style") {
                // For style lines, each expected trait must be one of the space-separated words of
                // the style's Resumen.
                const QStringList tiene = l.Estilo(c->estilo).Resumen().split(u' ');
                for (const QString &rasgo : p[3].split(u' '))
                    QVERIFY2(tiene.contains(rasgo), qPrintable(linea + QStringLiteral(" → ") + tiene.join(u' ')));
                continue;
            }
            static const QStringList tipos = {"blank", "number", "text", "boolean", "error"};
            // tipos is indexed by the cell type's enum value; an index past the list gives an
            // empty string, which fails the comparison.
            QCOMPARE(tipos.value(int(c->valor.tipo)), p[2]);
            QCOMPARE(c->valor.Mostrar(), p[3]);
            // A cell with no formula must have an empty fifth field.
            QCOMPARE(c->formula ? u'=' + Texto_Formula(*c->formula) : QString(), p[4]);
        }
        const THojaCalculo &f = l.Hoja(l.Indice_Hoja(QStringLiteral("Formato")));
        // The "Formato" sheet has one merge, hidden column 3 and hidden row 4 (with their
        // neighbours 1 and 2 visible), a taller row 2, and column 1 wider than column 0.
        QCOMPARE(f.combinadas, QList<TRango>({{0, 1, 1, 2}}));
        QVERIFY(f.columnasOcultas.contains(3) && !f.columnasOcultas.contains(1));
        QVERIFY(f.filasOcultas.contains(4) && !f.filasOcultas.contains(2));
        QVERIFY2(qAbs(f.Alto_Fila(2) - 567) < 10, qPrintable(QString::number(f.Alto_Fila(2))));
        QVERIFY2(f.Ancho_Columna(1) > f.Ancho_Columna(0) * 1.2, qPrintable(QString::number(f.Ancho_Columna(1))));
    }

    // LibreOffice converts what we write to CSV with the same values.
    void libreoffice_lee_lo_escrito()
    {
        if (Soffice().isEmpty())
            QSKIP("soffice is not installed");
        TLibroCalculo l;
        const QStringList entradas = {"texto", "12.25", "-3", "TRUE", "=B1*2", "=IF(D1,\"sí\",\"no\")",
                                      "=CONCATENATE(A1,\"!\")", "=1/0", "=SUM(B1:C1)", "=B1>C1", "=ROUND(7/3,2)",
                                      "=DAY(45429)", "=UPPER(LEFT(A1,3))", "=MOD(17,5)", "=NA()"};
        // Entry i goes to row i / 5 and column i % 5, so 15 entries fill rows 0-2 and columns 0-4;
        // for example, entry 7 ("=1/0") lands at row 1, column 2.
        for (int i = 0; i < entradas.size(); ++i)
            l.Establecer_Entrada(0, i / 5, i % 5, entradas[i]);
        l.Agregar_Hoja(QStringLiteral("Segunda"));
        l.Establecer_Entrada(1, 0, 0, QStringLiteral("5"));
        // Row 3 holds only a reference to the second sheet, which is why the CSV of sheet 0 has 4
        // lines.
        l.Establecer_Entrada(0, 3, 0, QStringLiteral("=Segunda!A1*3"));
        QTemporaryDir dir;
        const QString xls = dir.filePath(QStringLiteral("nuestro.xls"));
        QString error;
        QVERIFY2(TEscritorXls::Escribir_Fichero(l, xls, error), qPrintable(error));
        QProcess p;
        // A new user profile inside the temporary folder keeps the headless run apart from any
        // installed profile.
        p.start(Soffice(), {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("perfil")),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                            QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                            QStringLiteral("--outdir"), dir.path(), xls});
        QVERIFY(p.waitForFinished(120000));
        const QStringList filas = QString::fromUtf8(Leer(dir.filePath(QStringLiteral("nuestro.csv"))))
                                      .split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(filas.size(), 4);
        for (int f = 0; f < 4; ++f) {
            // trimmed() also removes a trailing carriage return.
            const QStringList campos = Campos_Csv(filas[f].trimmed());
            for (int c = 0; c < campos.size(); ++c) {
                const TCelda *celda = l.Hoja(0).Celda(f, c);
                // LibreOffice has no Boolean cells: TRUE in a General cell shows as 1.
                const bool logico = celda && celda->valor.tipo == TValorCelda::Tipo::Logico;
                // Example: D1 holds TRUE, whose number is 1, so LibreOffice's field must read "1".
                const QString esperado = logico ? QString::number(celda->valor.numero) : l.Valor(0, f, c).Mostrar();
                QVERIFY2(campos[c] == esperado, qPrintable(Direccion_A1(f, c) + u' ' + campos[c] + u' ' + esperado));
            }
        }
    }

    // Inputs the fuzzer found; each must end in a clear answer.
    void regresiones_fuzz_data()
    {
        QTest::addColumn<QString>("ruta");
        const QDir dir(QStringLiteral(KQ_TEST_DATA "/xls_fuzz"));
        for (const QString &f : dir.entryList(QDir::Files))
            QTest::newRow(qPrintable(f)) << dir.filePath(f);
        // With no files, one empty row lets the test run once and skip instead of having no data
        // at all.
        if (dir.entryList(QDir::Files).isEmpty())
            QTest::newRow("none") << QString();
    }
    void regresiones_fuzz()
    {
        QFETCH(QString, ruta);
        if (ruta.isEmpty())
            QSKIP("no fuzz regressions");
        const QByteArray datos = Leer(ruta);
        TLibroCalculo l;
        QString e;
        // Leer_Flujo must either succeed, and then the dump walks the whole model, or fail with
        // the damaged-stream prefix; no other outcome passes.
        if (!TLectorXls::Leer_Flujo(datos, l, e))
            QVERIFY(e.startsWith(QStringLiteral("Damaged Excel 97-2003 workbook: ")));
        else
            Volcar_Libro(l);
        // The same bytes also go through Leer; its answer is ignored, and the call only has to
        // return.
        TLectorXls::Leer(datos, l, e);
    }
};

QTEST_GUILESS_MAIN(TestXls)
#include "tst_Xls.moc"
