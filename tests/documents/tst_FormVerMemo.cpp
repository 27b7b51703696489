/*
 * Qt Test cases for the memo viewer over a test diary. Before each case, init builds a fresh diary
 * with one entry, writes three lines with CRLF ends into its notes by SQL, and loads them into a
 * QPlainTextEdit that acts as the calling control. The cases cover browse mode (read-only, "View"
 * title), edit mode (text typed in the viewer goes back into the control and the field but not to
 * the database), forward and repeated search with the messages the viewer raises, and the
 * line-by-line report. cleanup drops the recorded messages and the diary in the reverse of the
 * order they were made.
 */
#include "../grids/DiarioPrueba.h"
#include "documents/TFormVerMemo.h"
#include "engine/Campo.h"
#include "engine/Sesion.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

// The memo viewer over a diary entry's notes: read-only while browsing,
// edited back into the calling control and record, searched and printed.
class tst_FormVerMemo : public QObject {
    Q_OBJECT

    std::unique_ptr<TDiarioPrueba> diario;
    // Collects the messages the viewer would show, so the search case can compare them; it is made
    // after the diary and dropped before it.
    std::unique_ptr<TAvisosGrabados> avisos;
    // Kept across cases; init overwrites its text each time.
    QPlainTextEdit memo;

    Dataset &Qry() { return diario->Diario(); }
    // Reads the stored notes through the session, bypassing the dataset, to tell a posted value
    // from one only held in the field; it takes the first row, the only one in this diary.
    QString Notas_Grabadas()
    {
        return diario->dm->SesionBds().Ejecutar(QStringLiteral("select mNotas from BdPpal")).filas[0][0].toString();
    }

private slots:
    void init()
    {
        diario = std::make_unique<TDiarioPrueba>();
        avisos = std::make_unique<TAvisosGrabados>();
        diario->Anotar(QStringLiteral("Viaje"));
        // The notes get CRLF line ends, so the browse case can check that the viewer shows them
        // with plain \n.
        diario->dm->SesionBds().Ejecutar(QStringLiteral("update BdPpal set mNotas = ?"),
                                         {QStringLiteral("uno dos\r\ntres dos\r\nfin")});
        // The control starts with the field's text, as a caller would fill it.
        memo.setPlainText(Qry().Campo_Por_Nombre(QStringLiteral("mNotas"))->Texto());
    }
    // Dropped in the reverse of the order init made them.
    void cleanup()
    {
        avisos.reset();
        diario.reset();
    }

    void leer_sin_editar()
    {
        // A table caption is given here, so the title names it; the dataset is browsing, so the
        // viewer opens read-only.
        TFormVerMemo v(&memo, &Qry(), QStringLiteral("mNotas"), QStringLiteral("sNombre"), QStringLiteral("Diary"));
        v.show();
        // The title shows the field's label, "Notes", not its column name.
        QCOMPARE(v.windowTitle(), QStringLiteral("View field \"Notes\" in \"Diary\""));
        QVERIFY(v.Texto()->isReadOnly());
        // The description box shows the current record's sNombre.
        QCOMPARE(v.findChild<QLineEdit *>(QStringLiteral("edDescripcion"))->text(), QStringLiteral("Viaje"));
        QCOMPARE(v.Texto()->toPlainText(), QStringLiteral("uno dos\ntres dos\nfin"));
        v.close();
        // Closing after browsing does not put the dataset into edit.
        QCOMPARE(Qry().Estado(), EstadoDataset::Navegacion);
    }

    void editar_devuelve_el_texto_sin_grabar()
    {
        // With the dataset in edit, the viewer opens editable and starts from the control's text,
        // not from the stored notes.
        QVERIFY(Qry().Editar());
        memo.setPlainText(QStringLiteral("tecleado sin grabar"));
        {
            TFormVerMemo v(&memo, &Qry(), QStringLiteral("mNotas"), QStringLiteral("sNombre"));
            v.show();
            QCOMPARE(v.windowTitle(), QStringLiteral("Edit field \"Notes\""));
            QCOMPARE(v.Texto()->toPlainText(), QStringLiteral("tecleado sin grabar"));
            // The cursor goes to the end first so the typed keys append.
            v.Texto()->moveCursor(QTextCursor::End);
            QTest::keyClicks(v.Texto(), QStringLiteral(" y mas"));
            // The block destroys the viewer before the checks; on closing, it has copied its text
            // back into the control and into the field.
            v.close();
        }
        QCOMPARE(memo.toPlainText(), QStringLiteral("tecleado sin grabar y mas"));
        QCOMPARE(Qry().Estado(), EstadoDataset::Edicion);
        QCOMPARE(Qry().Campo_Por_Nombre(QStringLiteral("mNotas"))->Texto(), QStringLiteral("tecleado sin grabar y mas"));
        // The database still holds the first text: the viewer only writes into the field, and
        // posting is left to the caller. The Cancelar below discards the edit.
        QCOMPARE(Notas_Grabadas(), QStringLiteral("uno dos\r\ntres dos\r\nfin"));
        Qry().Cancelar();
    }

    void buscar_y_repetir()
    {
        TFormVerMemo v(&memo, &Qry(), QStringLiteral("mNotas"), QStringLiteral("sNombre"));
        v.show();
        // Without flags the search ignores case. From the start, "dos" is found at offset 4 ("uno
        // " is four characters); the repeat finds the next one at 13, which is eight characters
        // for "uno dos\n" plus five for "tres ".
        QVERIFY(v.Buscar(QStringLiteral("DOS"), {}, false));
        QCOMPARE(v.Texto()->textCursor().selectionStart(), 4);
        QVERIFY(v.Buscar(QStringLiteral("DOS"), {}, true));
        QCOMPARE(v.Texto()->textCursor().selectionStart(), 13);
        // A third repeat finds nothing and records the "not found again" message; a case-sensitive
        // search for the upper-case text fails with the plain "not found" message.
        QVERIFY(!v.Buscar(QStringLiteral("DOS"), {}, true));
        QVERIFY(!v.Buscar(QStringLiteral("DOS"), QTextDocument::FindCaseSensitively, false));
        // The messages break their line with \r and end with a space, in the order the failures
        // happened.
        QCOMPARE(avisos->avisos, QStringList({"The text \"DOS\"\rhas not been found again ",
                                              "The text \"DOS\"\rhas not been found "}));
    }

    void informe_por_lineas()
    {
        TFormVerMemo v(&memo, &Qry(), QStringLiteral("mNotas"), QStringLiteral("sNombre"), QStringLiteral("Diary"));
        // The user name is printed in the report, so it is set before the viewer is shown.
        v.usuario = QStringLiteral("ana");
        v.show();
        const TInforme informe = v.Informe();
        QCOMPARE(informe.Titulo, QStringLiteral("Content of field \"Notes\" in \"Diary\""));
        QStringList textos;
        // value(0) yields an empty page when there is none, so the loop then collects nothing and
        // each check below fails with the missing text.
        for (const TElementoInforme &e : informe.Paginas.value(0).Elementos)
            textos << e.Texto;
        // The report holds the description, each memo line as its own element, the page number and
        // the user.
        for (const char *t : {"Viaje", "uno dos", "tres dos", "fin", "Page 1", "ana"})
            QVERIFY2(textos.contains(QString::fromUtf8(t)), t);
    }
};

QTEST_MAIN(tst_FormVerMemo)
#include "tst_FormVerMemo.moc"
