/*
 * Tests outline numbering. Llenar puts each paragraph in its own list at a given indent,
 * Aplicar_Esquema numbers them, and Numeros reads back the label Qt shows for each block. The
 * numbers must survive an RTF round trip, and a second pass of Numerar_Esquema must not edit the
 * document. LibreOffice must also show the same numbers. TRenumeradorEsquema, once given the
 * document, renumbers after structural edits, so those tests wait for the event loop. They then
 * check that one undo takes back the edit and the renumbering together.
 */
#include "formats/rtf/EscritorRtf.h"
#include "formats/rtf/EsquemaNumeracion.h"
#include "formats/rtf/LectorRtf.h"
#include "formats/rtf/RenumeradorEsquema.h"
#include "tests/formats/TextoLibreOffice.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

namespace {
// A paragraph per level (1 to 9), each in a list of that indent, as the
// editor's indent buttons leave them.
void Llenar(QTextDocument &doc, const QList<int> &niveles)
{
    QTextCursor c(&doc);
    for (int i = 0; i < niveles.size(); ++i) {
        // The first paragraph uses the document's initial block. Later ones start with an empty
        // block format, so no list carries over before createList makes a new one.
        if (i > 0)
            c.insertBlock(QTextBlockFormat());
        QTextListFormat f;
        f.setStyle(QTextListFormat::ListDisc);
        f.setIndent(niveles[i]);
        // createList makes a new list for each paragraph, even when its indent equals the one
        // before.
        c.createList(f);
        c.insertText(QStringLiteral("t%1").arg(i));
    }
}

// The number each paragraph shows.
QStringList Numeros(const QTextDocument &doc)
{
    QStringList r;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        r << (b.textList() ? b.textList()->itemText(b) : QStringLiteral("-"));
    return r;
}

// Eleven paragraphs that go down, stay level, go back to level 1 and then jump from level 2 to 7,
// skipping levels 3 to 6.
const QList<int> kNiveles = {1, 2, 2, 3, 4, 4, 4, 4, 1, 2, 7};
}

class tst_EsquemaNumeracion : public QObject {
    Q_OBJECT

private slots:
    void numeros_data();
    void numeros();
    void dos_veces_no_cambia_nada();
    void libreoffice_muestra_los_mismos_numeros();
    void lista_de_otro_procesador();
    void renumerar_al_editar_data();
    void renumerar_al_editar();
    void escribir_dentro_de_un_parrafo_no_renumera();
};

void tst_EsquemaNumeracion::numeros_data()
{
    QTest::addColumn<bool>("legal");
    QTest::addColumn<QStringList>("esperado");
    // Legal numbering fills the skipped levels with 0: after "2." and "2.1.", the level-7
    // paragraph is "2.1.0.0.0.0.1.".
    QTest::newRow("legal") << true
                           << QStringList{"1.", "1.1.", "1.2.", "1.2.1.", "1.2.1.1.", "1.2.1.2.", "1.2.1.3.", "1.2.1.4.",
                                          "2.", "2.1.", "2.1.0.0.0.0.1."};
    // The default scheme changes style by level: lower roman, letters, decimal, then roman with a
    // parenthesis. The second level-1 paragraph is "ii." and its child restarts at "a.", while
    // level 7 shows no number.
    QTest::newRow("default") << false << QStringList{"i.", "a.", "b.", "1.", "i)", "ii)", "iii)", "iv)", "ii.", "a.", ""};
}

// Applied from the editor's outline commands, numbers restart under each
// parent, and survive RTF.
void tst_EsquemaNumeracion::numeros()
{
    QFETCH(bool, legal);
    QFETCH(QStringList, esperado);
    QTextDocument doc;
    Llenar(doc, kNiveles);
    Aplicar_Esquema(doc, legal ? Esquema_Legal() : Esquema_Defecto());
    QCOMPARE(Numeros(doc), esperado);

    const QByteArray rtf = Escribir_Rtf(doc, TPropiedadesDocRtf());
    // All the outline's lists are written as a single RTF list definition.
    QCOMPARE(rtf.count("{\\list\\listtemplateid"), 1);
    QTextDocument otro;
    TPropiedadesDocRtf props;
    QVERIFY(Leer_Rtf(rtf, otro, props));
    QCOMPARE(Numeros(otro), esperado);
    QCOMPARE(otro.toPlainText(), doc.toPlainText());
    // Rewriting the reread document gives the same bytes.
    QCOMPARE(Escribir_Rtf(otro, props), rtf);
}

void tst_EsquemaNumeracion::dos_veces_no_cambia_nada()
{
    QTextDocument doc;
    Llenar(doc, kNiveles);
    Aplicar_Esquema(doc, Esquema_Legal());
    // Numbering an outline that is already numbered makes no edit, so the revision stays as it
    // was.
    const int revision = doc.revision();
    Numerar_Esquema(doc);
    QCOMPARE(doc.revision(), revision);
}

// The levels carry their placeholders, so another word processor numbers
// the outline the same way.
void tst_EsquemaNumeracion::libreoffice_muestra_los_mismos_numeros()
{
    QTextDocument doc;
    Llenar(doc, {1, 2, 3, 4, 4});
    Aplicar_Esquema(doc, Esquema_Legal());
    // LibreOffice drops the list level of a document's very last paragraph.
    QTextCursor fin(&doc);
    fin.movePosition(QTextCursor::End);
    fin.insertBlock(QTextBlockFormat());
    fin.insertText(QStringLiteral("end"));
    const QByteArray rtf = Escribir_Rtf(doc, TPropiedadesDocRtf());
    // The third level's text holds a placeholder for each of the first three levels, each followed
    // by a dot, and \levelnumbers gives their positions in it. That is what lets another processor
    // print "1.1.1.".
    QVERIFY2(rtf.contains("{\\leveltext\\'06\\'00.\\'01.\\'02.;}{\\levelnumbers\\'01\\'03\\'05;}"), rtf.constData());
    const std::optional<QStringList> lineas = Lineas_LibreOffice(rtf);
    if (!lineas)
        QSKIP("soffice is not installed");
    QCOMPARE(*lineas, (QStringList{"1. t0", "1.1. t1", "1.1.1. t2", "1.1.1.1. t3", "1.1.1.2. t4", "end"}));
}

// A list table as other word processors write it: level texts with prefixes,
// suffixes and the numbers above.
void tst_EsquemaNumeracion::lista_de_otro_procesador()
{
    // Level 0 is decimal, with "(" before and ")" after. Level 1 uses letters after the parent's
    // number, followed by a colon. Level 2 has no number and an empty level text.
    const QByteArray rtf =
        "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'03(\\'00);}{\\levelnumbers\\'02;}}"
        "{\\listlevel\\levelnfc4{\\leveltext\\'04\\'00.\\'01:;}{\\levelnumbers\\'01\\'03;}}"
        "{\\listlevel\\levelnfc255{\\leveltext\\'00;}{\\levelnumbers;}}\\listid5}}"
        "{\\*\\listoverridetable{\\listoverride\\listid5\\listoverridecount0\\ls1}}"
        "\\pard\\ls1 a\\par\\pard\\ls1\\ilvl1 b\\par\\pard\\ls1\\ilvl1 c\\par\\pard\\ls1\\ilvl2 d\\par"
        "\\pard\\ls1 e\\par\\pard\\ls1\\ilvl1 f\\par}";
    QTextDocument doc;
    TPropiedadesDocRtf props;
    QVERIFY(Leer_Rtf(rtf, doc, props));
    // "d" shows nothing, and "f" restarts at "a" under "e".
    QCOMPARE(Numeros(doc), (QStringList{"(1)", "1.a:", "1.b:", "", "(2)", "2.a:"}));
}

// The kinds of edit renumerar_al_editar applies; the metatype declaration lets QFETCH read them
// from the test data.
enum TEdicion { NuevoParrafo, ParrafoBorrado, NivelAbajo, NivelArriba, PrimerNivelArriba, FueraDeLista };
Q_DECLARE_METATYPE(TEdicion)

// An outline edited after it was applied: a paragraph added or deleted, a
// level changed with Tab or Shift+Tab, a paragraph leaving the list. The
// numbers are right again, and one undo takes back the edit with them.
void tst_EsquemaNumeracion::renumerar_al_editar_data()
{
    QTest::addColumn<TEdicion>("edicion");
    QTest::addColumn<int>("bloque");
    QTest::addColumn<QStringList>("esperado");
    // Levels 1, 2, 2, 1, 2 start as "1.", "1.1.", "1.2.", "2.", "2.1."; each row gives the numbers
    // after one edit at the given block.
    QTest::newRow("new paragraph under the first") << NuevoParrafo << 0 << QStringList{"1.", "2.", "2.1.", "2.2.", "3.", "3.1."};
    QTest::newRow("new paragraph in a sub-level") << NuevoParrafo << 1 << QStringList{"1.", "1.1.", "1.2.", "1.3.", "2.", "2.1."};
    QTest::newRow("paragraph deleted") << ParrafoBorrado << 3 << QStringList{"1.", "1.1.", "1.2.", "1.3."};
    QTest::newRow("level down (Tab)") << NivelAbajo << 3 << QStringList{"1.", "1.1.", "1.2.", "1.3.", "1.4."};
    QTest::newRow("sub-level down to a new level") << NivelAbajo << 2 << QStringList{"1.", "1.1.", "1.1.1.", "2.", "2.1."};
    QTest::newRow("level up (Shift+Tab)") << NivelArriba << 2 << QStringList{"1.", "1.1.", "2.", "3.", "3.1."};
    QTest::newRow("first level cannot go up") << PrimerNivelArriba << 0 << QStringList{"1.", "1.1.", "1.2.", "2.", "2.1."};
    // With the first paragraph out of the list, its children show a 0 parent, and the next level-1
    // paragraph becomes "1.".
    QTest::newRow("paragraph leaves the list") << FueraDeLista << 0 << QStringList{"-", "0.1.", "0.2.", "1.", "1.1."};
}

void tst_EsquemaNumeracion::renumerar_al_editar()
{
    QFETCH(TEdicion, edicion);
    QFETCH(int, bloque);
    QFETCH(QStringList, esperado);
    QTextDocument doc;
    Llenar(doc, {1, 2, 2, 1, 2});
    Aplicar_Esquema(doc, Esquema_Legal());
    const QStringList antes = Numeros(doc);
    const QString texto = doc.toPlainText();
    TRenumeradorEsquema renumerador;
    // The renumerator is attached only after Aplicar_Esquema, so only the edit below triggers it.
    renumerador.Poner_Documento(&doc);

    QTextCursor c(doc.findBlockByNumber(bloque));
    switch (edicion) {
    case NuevoParrafo:
        c.movePosition(QTextCursor::EndOfBlock);
        c.insertBlock();
        break;
    case ParrafoBorrado:
        // Selects from the end of the previous block to the end of block 3, so the removal deletes
        // that paragraph together with its separator.
        c.movePosition(QTextCursor::PreviousBlock);
        c.movePosition(QTextCursor::EndOfBlock);
        c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        break;
    case NivelAbajo: QVERIFY(Cambiar_Nivel_Esquema(c, 1)); break;
    case NivelArriba: QVERIFY(Cambiar_Nivel_Esquema(c, -1)); break;
    // Level 1 cannot go up: the call returns false and the numbers stay as they were.
    case PrimerNivelArriba: QVERIFY(!Cambiar_Nivel_Esquema(c, -1)); break;
    // Removes the block from its list with Qt's own call, not through the outline functions.
    case FueraDeLista: c.currentList()->remove(c.block()); break;
    }
    // The renumbering may come after the edit returns, so QTRY_COMPARE runs the event loop until
    // the numbers match or it times out.
    QTRY_COMPARE(Numeros(doc), esperado);
    if (edicion == PrimerNivelArriba)
        return;
    // One undo must restore both the text and the old numbers.
    doc.undo();
    QCOMPARE(doc.toPlainText(), texto);
    QCOMPARE(Numeros(doc), antes);
    QTest::qWait(0); // the undo itself renumbers nothing, so redo stays possible
    QVERIFY(doc.isRedoAvailable());
    doc.redo();
    QCOMPARE(Numeros(doc), esperado);
}

// Typing inside a paragraph leaves the outline's formats alone.
void tst_EsquemaNumeracion::escribir_dentro_de_un_parrafo_no_renumera()
{
    QTextDocument doc;
    Llenar(doc, {1, 2, 2, 1, 2});
    Aplicar_Esquema(doc, Esquema_Legal());
    TRenumeradorEsquema renumerador;
    renumerador.Poner_Documento(&doc);
    QTextCursor c(doc.findBlockByNumber(2));
    // Typing changes only the text of block 2, not any block or list structure.
    c.insertText(QStringLiteral("typed "));
    const int revision = doc.revision();
    QTest::qWait(0);
    // After the event loop has run, the revision is unchanged, so the renumerator made no edit.
    QCOMPARE(doc.revision(), revision);
    doc.undo();
    // The undo removes only the typed text.
    QCOMPARE(doc.findBlockByNumber(2).text(), QStringLiteral("t2"));
}

QTEST_MAIN(tst_EsquemaNumeracion)
#include "tst_EsquemaNumeracion.moc"
