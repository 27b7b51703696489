/*
 * Drives the spreadsheet editor window as a user would and checks the workbook and the display. Ir
 * selects a range, Teclear types through the grid's own editor, actions are triggered by object
 * name, and modal dialogs and popup menus are answered by zero-delay timers queued before the call
 * that opens them. Results are read two ways: Entrada gives a cell's stored entry text from the
 * workbook, and Mostrado gives the text the model displays after formats and errors are applied.
 * TAvisosGrabados records the warnings and questions shown and supplies queued answers. The file
 * dialog hook is replaced in init so that Open and Save As use ficheroDialogo_.
 */
#include "documents/FormEditarHojaCalc.h"

#include "../grids/DiarioPrueba.h"
#include "OpcionesPrueba.h"
#include "core/Excepciones.h"
#include "core/FicheroOpciones.h"
#include "data/HojaCalcRegistro.h"
#include "documents/FormEditarHojaCalcModif.h"
#include "documents/ModeloHojaCalc.h"
#include "formats/workbook/EscritorXls.h"
#include "formats/workbook/LectorXls.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

QAction *Accion(QWidget &w, const char *nombre)
{
    return w.findChild<QAction *>(QLatin1String(nombre));
}

// Reads the top-left cell of the parsed range on the active sheet and returns an empty string when
// that cell was never set.
QString Entrada(TFormEditarHojaCalc &v, const QString &celda)
{
    TRango r;
    Analizar_Rango(celda, r);
    const TCelda *c = v.Libro().Hoja(v.Hoja_Activa()).Celda(r.fila1, r.col1);
    return c ? c->Texto_Entrada() : QString();
}

QString Mostrado(TFormEditarHojaCalc &v, const QString &celda)
{
    TRango r;
    Analizar_Rango(celda, r);
    // Goes through the model, so number formats, error texts and the show-formulas switch all
    // affect the result.
    return v.Modelo()->data(v.Modelo()->index(r.fila1, r.col1), Qt::DisplayRole).toString();
}

void Ir(TFormEditarHojaCalc &v, const QString &rango)
{
    TRango r;
    // A failed QVERIFY here returns only from this helper, not from the calling test.
    QVERIFY(Analizar_Rango(rango, r));
    v.Seleccionar(r);
}

// Types into the current cell as a user does: the key opens the editor, Enter commits.
void Teclear(TFormEditarHojaCalc &v, const QString &celda, const QString &texto)
{
    Ir(v, celda);
    v.Vista()->setFocus();
    // Only the first character goes to the view, where it opens the in-place editor; the rest goes
    // to that editor.
    QTest::keyClicks(v.Vista(), texto.left(1));
    QLineEdit *editor = nullptr;
    // The last visible line edit in the viewport is taken as the open editor.
    for (QLineEdit *e : v.Vista()->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            editor = e;
    QVERIFY(editor);
    QTest::keyClicks(editor, texto.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits from the event loop.
    QCoreApplication::processEvents();
}

// Answers the insert/delete dialog once it is up.
void Responder_Modif(const char *opcion, bool aceptar = true)
{
    // Must be called before the action that opens the modal dialog, because the timer fires inside
    // that dialog's event loop. Only a visible window with that object name is answered.
    QTimer::singleShot(0, [opcion, aceptar] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FormEditarHojaCalcModif") && w->isVisible()) {
                w->findChild<QRadioButton *>(QLatin1String(opcion))->click();
                w->findChild<QPushButton *>(aceptar ? QStringLiteral("BtnOk") : QStringLiteral("BtnCancel"))->click();
            }
    });
}

TLibroCalculo Leer_Libro(const QByteArray &datos)
{
    TLibroCalculo l;
    QString error;
    // On a read error this only warns and returns whatever was read, so the caller's comparisons
    // then fail.
    if (!TLectorXls::Leer(datos, l, error))
        qWarning() << error;
    return l;
}

} // namespace

class TestFormEditarHojaCalc : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The options file lives in dir_, which lasts for the whole run.
        Cargar_Opciones_Prueba(dir_.path());
        Opciones_Programa().Registro().ParamVentanas = true;
    }

    void init()
    {
        // Replaces the file dialog for every test. The parent, the flag and the starting path are
        // ignored, and the member is read on each call, so a test can change ficheroDialogo_
        // between actions.
        TFormEditarHojaCalc::Dialogo_Fichero = [this](QWidget *, bool, const QString &) { return ficheroDialogo_; };
    }

    // Typing in the grid and in the cell text box; a change recalculates the
    // formulas that depend on it and marks the workbook modified.
    void formula_tecleada_y_recalculo()
    {
        TAvisosGrabados avisos;
        TFormEditarHojaCalc v(TParamHojaCalc{});
        v.show();
        QVERIFY(!v.Modificado());
        QVERIFY(!Accion(v, "AccGrabar")->isEnabled());
        Teclear(v, "A1", "2");
        Ir(v, "B1");
        auto *texto = v.findChild<QLineEdit *>(QStringLiteral("edTextoCelda"));
        texto->setFocus();
        texto->setText(QStringLiteral("=A1*3+SUM(A1:A2)"));
        QTest::keyClick(texto, Qt::Key_Return);
        // With A1 = 2 and A2 empty: 2*3 + SUM(2) = 8.
        QCOMPARE(Mostrado(v, "B1"), QStringLiteral("8"));
        Teclear(v, "A2", "=A1/0");
        QCOMPARE(Mostrado(v, "A2"), QStringLiteral("#DIV/0!"));
        // The division error in A2 propagates into B1 through SUM(A1:A2).
        QCOMPARE(Mostrado(v, "B1"), QStringLiteral("#DIV/0!"));
        Teclear(v, "A2", "4");
        Teclear(v, "A1", "5");
        // 5*3 + SUM(5, 4) = 24.
        QCOMPARE(Mostrado(v, "B1"), QStringLiteral("24"));
        QVERIFY(v.Modificado());
        QVERIFY(v.windowTitle().endsWith(QStringLiteral("(modified)")));
        QVERIFY(Accion(v, "AccGrabar")->isEnabled());
        // The selection box and the cell text box follow the selection.
        Ir(v, "B1");
        QCOMPARE(texto->text(), QStringLiteral("=A1*3+SUM(A1:A2)"));
        // A single cell is shown padded to width 14.
        QCOMPARE(v.findChild<QLineEdit *>(QStringLiteral("edSeleccion"))->text(), QStringLiteral("            B1"));
        // A formula that does not parse is refused with its reason; the cell keeps its value.
        Teclear(v, "A1", "=SUM(");
        QCOMPARE(Entrada(v, "A1"), QStringLiteral("5"));
        QCOMPARE(avisos.avisos.size(), 1);
        QVERIFY(avisos.avisos[0].startsWith(QStringLiteral("Invalid formula")));
        Accion(v, "AccDeshacer")->trigger();
        // The refused formula added nothing to the history, so undo reverts the earlier change of
        // A1 from 2 to 5.
        QCOMPARE(Entrada(v, "A1"), QStringLiteral("2"));
    }

    // A small budget built with the window's commands; KQ_CAPTURA_HOJA names
    // a file for a screenshot of it.
    void presupuesto_de_ejemplo()
    {
        const QByteArray captura = qgetenv("KQ_CAPTURA_HOJA");
        if (!captura.isEmpty()) {
            // Icons are set only when a screenshot is asked for.
            QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});  // the offscreen platform sets none
            QIcon::setThemeName(QStringLiteral("breeze"));
        }
        TParamHojaCalc p;
        p.Titulo = QStringLiteral("Presupuesto");
        TFormEditarHojaCalc v(p);
        v.resize(1100, 640);
        v.show();
        const QStringList filas = {"Concepto\tEnero\tFebrero\tMarzo", "Alquiler\t650\t650\t650",
                                   "Comida\t312.4\t298.75\t335.1", "Transporte\t48\t52.5\t61.2",
                                   "Libros\t23.9\t0\t41.5"};
        QApplication::clipboard()->setText(filas.join(u'\n'));
        Ir(v, "B2");
        // The five tab-separated lines paste into B2:E6, one line per row.
        Accion(v, "AccPegar")->trigger();
        for (const char *columna : {"C3:C6", "D3:D6", "E3:E6"}) {
            Ir(v, QLatin1String(columna));
            // Each sum is written below the selected column, in row 7.
            Accion(v, "AccSuma")->trigger();
        }
        Teclear(v, "B7", "Total");
        Ir(v, "B2:E2");
        Accion(v, "AccNegrita")->trigger();
        Accion(v, "AccCentro")->trigger();
        // The preset numbers passed to Aplicar_Borde are used as given.
        v.Aplicar_Borde(11);
        Ir(v, "C3:E7");
        v.Libro().Cambiar_Estilo(0, v.Seleccion(), [](TEstiloCelda &e) { e.formato = QStringLiteral("#,##0.00"); });
        Ir(v, "B7:E7");
        v.Aplicar_Borde(10);
        Teclear(v, "F2", "Media");
        Teclear(v, "F3", "=AVERAGE(C3:E3)");
        Ir(v, "F3:F6");
        Accion(v, "AccRellenarAbajo")->trigger();
        // Column E sums 650 + 335.1 + 61.2 + 41.5 = 1087.8, shown with the #,##0.00 format set on
        // C3:E7.
        QCOMPARE(Mostrado(v, "E7"), QStringLiteral("1,087.80"));
        QCOMPARE(Entrada(v, "F6"), QStringLiteral("=AVERAGE(C6:E6)"));
        // Fill down shifts the row of the references, so F6 averages (23.9 + 0 + 41.5) / 3 = 21.8.
        // F has no number format.
        QCOMPARE(Mostrado(v, "F6"), QStringLiteral("21.8"));
        Ir(v, "F3");
        if (!captura.isEmpty()) {
            for (int c = 1; c <= 5; ++c)
                v.Libro().Establecer_Ancho(0, c, 11 * 256);
            v.resize(1100, 640);
            QVERIFY(v.grab().save(QString::fromLocal8Bit(captura)));
        }
    }

    void texto_de_seleccion_data()
    {
        QTest::addColumn<QString>("rango");
        QTest::addColumn<QString>("texto");
        // The expected strings pin the padding of each case; the row names are only labels.
        QTest::newRow("short cell padded by 12") << "C5" << "            C5";
        QTest::newRow("4 characters as they are") << "AB12" << "AB12";
        QTest::newRow("range of 7 padded by 6") << "A1:C5" << "      A1 x C5";
        QTest::newRow("range of 11 as it is") << "A10:C500" << "A10 x C500";
    }
    void texto_de_seleccion()
    {
        QFETCH(QString, rango);
        QFETCH(QString, texto);
        TRango r;
        QVERIFY(Analizar_Rango(rango, r));
        QCOMPARE(TFormEditarHojaCalc::Texto_Seleccion(r), texto);
    }

    // Inserting and deleting cells, rows and columns moves the references
    // that point past them; the dialog's choice decides the shift.
    void insertar_y_eliminar_celdas()
    {
        TFormEditarHojaCalc v(TParamHojaCalc{});
        v.show();
        Teclear(v, "A1", "1");
        Teclear(v, "B1", "2");
        Teclear(v, "C3", "=A1+B1");
        Ir(v, "A1");
        Accion(v, "AccFila")->trigger();
        // A row inserted above moves the formula from C3 to C4 and moves both of its references
        // down.
        QCOMPARE(Entrada(v, "C4"), QStringLiteral("=A2+B2"));
        Ir(v, "A1");
        Responder_Modif("rbColumna");
        Accion(v, "AccInsertarCeldas")->trigger();
        // Inserting a whole column at A moves the formula and both references one column right.
        QCOMPARE(Entrada(v, "D4"), QStringLiteral("=B2+C2"));
        // Cells shifted down in column B only: the formula follows its B cell.
        Ir(v, "B1");
        Responder_Modif("rbVertical");
        Accion(v, "AccCeldas")->trigger();
        // Only column B shifts down, so B2 becomes B3 while C2 stays.
        QCOMPARE(Entrada(v, "D4"), QStringLiteral("=B3+C2"));
        Responder_Modif("rbVertical", false);
        Accion(v, "AccEliminarCeldas")->trigger();
        // A cancelled dialog changes nothing.
        QCOMPARE(Entrada(v, "D4"), QStringLiteral("=B3+C2"));
        // Deleting the cell a formula points at leaves #REF!.
        Ir(v, "B3");
        Responder_Modif("rbFila");
        Accion(v, "AccEliminarCeldas")->trigger();
        // Deleting row 3 moves the formula up to D3 and turns its reference to the deleted B3 into
        // #REF!.
        QCOMPARE(Entrada(v, "D3"), QStringLiteral("=#REF!+C2"));
        QCOMPARE(Mostrado(v, "D3"), QStringLiteral("#REF!"));
        QVERIFY(v.Modificado());
    }

    // The summary buttons write below the selection; a border preset chosen
    // from the drop-down is one undoable action.
    void resumen_bordes_y_portapapeles()
    {
        TFormEditarHojaCalc v(TParamHojaCalc{});
        v.show();
        Teclear(v, "A1", "1");
        Teclear(v, "C5", "4");
        Ir(v, "A1:C5");
        Accion(v, "AccSuma")->trigger();
        QCOMPARE(Entrada(v, "C6"), QStringLiteral("=SUM(A1:C5)"));
        // The sum goes to the row below the selection, in its last column: 1 + 4 = 5.
        QCOMPARE(Mostrado(v, "C6"), QStringLiteral("5"));
        Ir(v, "A1");
        Accion(v, "AccMaximo")->trigger();
        // For a single cell the summary still writes the cell below it.
        QCOMPARE(Entrada(v, "A2"), QStringLiteral("=MAX(A1)"));

        Ir(v, "B2:D4");
        QTimer::singleShot(0, [] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            // The test takes the preset at position 8 of the popup menu as it stands; the
            // triggered action closes the menu before the asserts run.
            menu->actions().at(8)->trigger();
            menu->close();
        });
        Accion(v, "AccBordes")->trigger();
        const TEstiloCelda &esquina = v.Libro().Estilo_Celda(0, 1, 1);
        // B2, the top-left corner of B2:D4, gets a thin left border, while the interior cell C3
        // has no top border.
        QCOMPARE(esquina.bordes[TEstiloCelda::BordeIzquierdo], TEstiloCelda::Linea::Fina);
        QCOMPARE(v.Libro().Estilo_Celda(0, 2, 2).bordes[TEstiloCelda::BordeSuperior], TEstiloCelda::Linea::Ninguna);
        // The whole preset is recorded as a single undo entry.
        QCOMPARE(v.Libro().Historial_Deshacer().first(), QStringLiteral("Borders change"));

        // Tab-separated text both ways, formulas included.
        Ir(v, "A1:A2");
        Accion(v, "AccCopiar")->trigger();
        // Copy puts entry texts, formulas included, on the clipboard with each row ending in a
        // newline.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1\n=MAX(A1)\n"));
        QApplication::clipboard()->setText(QStringLiteral("10\t20\r\n=E8+F8\ttext\r\n"));
        Ir(v, "E8");
        Accion(v, "AccPegar")->trigger();
        // Paste accepts CRLF line ends, and the pasted formula in E9 adds the pasted 10 and 20.
        QCOMPARE(Mostrado(v, "E9"), QStringLiteral("30"));
        QCOMPARE(Mostrado(v, "F9"), QStringLiteral("text"));
    }

    void pregunta_al_cerrar_data()
    {
        QTest::addColumn<bool>("cambiar");
        QTest::addColumn<bool>("respuesta");
        QTest::addColumn<bool>("cerrada");
        QTest::addColumn<bool>("aceptada");
        // An unchanged window closes without a question and counts as accepted. When it has
        // changes, Yes discards them and closes as cancelled, and No leaves it open.
        QTest::newRow("unchanged closes with OK") << false << false << true << true;
        QTest::newRow("Yes discards, Cancel") << true << true << true << false;
        QTest::newRow("No keeps it open") << true << false << false << false;
    }
    void pregunta_al_cerrar()
    {
        QFETCH(bool, cambiar);
        QFETCH(bool, respuesta);
        QFETCH(bool, cerrada);
        QFETCH(bool, aceptada);
        TAvisosGrabados avisos;
        // Queued as the answer to the discard question that close asks when there are changes.
        avisos.respuestas << respuesta;
        TFormEditarHojaCalc v(TParamHojaCalc{});
        v.show();
        if (cambiar)
            Teclear(v, "A1", "x");
        v.close();
        QCOMPARE(avisos.preguntas.size(), cambiar ? 1 : 0);
        if (cambiar)
            QCOMPARE(avisos.preguntas[0], QStringLiteral("The spreadsheet has been modified.\r\rDo you want to DISCARD "
                                                         "the changes and exit?"));
        QCOMPARE(!v.isVisible(), cerrada);
        if (cerrada)
            QCOMPARE(v.Resultado_Aceptar(), aceptada);
    }

    // Disk mode: Save As writes an .xls the codec reads back; Open reads it;
    // a damaged file gives its warning and one empty sheet.
    void disco_grabar_y_abrir()
    {
        TAvisosGrabados avisos;
        QTemporaryDir dir;
        // The name has no extension, so Save As adds .xls.
        ficheroDialogo_ = dir.filePath(QStringLiteral("cuentas"));
        {
            TFormEditarHojaCalc v(TParamHojaCalc{});
            v.show();
            Teclear(v, "A1", "12.5");
            Teclear(v, "A2", "=A1*2");
            Ir(v, "A1");
            Accion(v, "AccNegrita")->trigger();
            Accion(v, "AccNuevaHoja")->trigger();
            QCOMPARE(v.Hoja_Activa(), 1);
            Teclear(v, "B2", "=\'Sheet 1\'!A2+1");
            // The second sheet reads Sheet 1's A2 (25) and adds 1.
            QCOMPARE(Mostrado(v, "B2"), QStringLiteral("26"));
            Accion(v, "AccGrabar")->trigger();
            QCOMPARE(v.Fichero(), dir.filePath(QStringLiteral("cuentas.xls")));
            QVERIFY(!v.Modificado());
            QCOMPARE(v.windowTitle(), QStringLiteral("Edit disk spreadsheet [cuentas.xls]"));
            QCOMPARE(v.Informe().Titulo, QStringLiteral("Disk Spreadsheet [cuentas.xls]"));
            // Saving also stores the folder for the next dialog.
            QCOMPARE(Opciones_Programa().Registro().CarpetaHojaCalc.Texto(), dir.path());
        }
        TLibroCalculo leido;
        QString error;
        QVERIFY2(TLectorXls::Leer_Fichero(dir.filePath(QStringLiteral("cuentas.xls")), leido, error), qPrintable(error));
        QCOMPARE(leido.Num_Hojas(), 2);
        QCOMPARE(leido.Hoja(0).Celda(1, 0)->Texto_Entrada(), QStringLiteral("=A1*2"));
        QVERIFY(leido.Estilo_Celda(0, 0, 0).negrita);
        // Valor takes sheet, row and column, so this is B2 on the second sheet.
        QCOMPARE(leido.Valor(1, 1, 1).numero, 26.0);

        ficheroDialogo_ = dir.filePath(QStringLiteral("cuentas.xls"));
        TFormEditarHojaCalc v(TParamHojaCalc{});
        v.show();
        Accion(v, "AccAbrir")->trigger();
        QCOMPARE(Mostrado(v, "A2"), QStringLiteral("25"));
        QVERIFY(!v.Modificado());
        // Opening over an unmodified workbook asks nothing.
        QVERIFY(avisos.preguntas.isEmpty());

        Teclear(v, "A3", "x");
        avisos.respuestas << true;
        ficheroDialogo_ = dir.filePath(QStringLiteral("roto.xls"));
        QFile roto(ficheroDialogo_);
        QVERIFY(roto.open(QIODevice::WriteOnly));
        // Fixed leading bytes followed by filler that the reader rejects.
        roto.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(100, 'x'));
        roto.close();
        Accion(v, "AccAbrir")->trigger();
        QCOMPARE(avisos.preguntas.size(), 1);
        QVERIFY(avisos.preguntas[0].endsWith(QStringLiteral("DISCARD the changes and open a spreadsheet?")));
        QCOMPARE(avisos.avisos.size(), 1);
        QVERIFY2(avisos.avisos[0].startsWith(QStringLiteral("Invalid or incompatible data has been found in this file:\r\r")
                                             + ficheroDialogo_),
                 qPrintable(avisos.avisos[0]));
        QCOMPARE(v.Libro().Num_Hojas(), 1);
        // A failed open leaves a single empty sheet, not the earlier workbook.
        QVERIFY(v.Libro().Hoja(0).celdas.isEmpty());
    }

    // Freezing at C3 keeps rows 1-2 and columns A-B in view while the grid
    // scrolls; the panes are saved with the sheet, and undo unfreezes.
    void paneles_inmovilizados()
    {
        TFormEditarHojaCalc v(TParamHojaCalc{});
        v.resize(900, 700);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        Ir(v, "C3");
        Accion(v, "AccInmovilizar")->trigger();
        // Freezing at C3 fixes the two rows and two columns above and to the left of it.
        QCOMPARE(v.Libro().Hoja(0).filasFijas, 2);
        QCOMPARE(v.Libro().Hoja(0).columnasFijas, 2);
        auto *filas = v.findChild<QTableView *>(QStringLiteral("VistaFilasFijas"));
        auto *columnas = v.findChild<QTableView *>(QStringLiteral("VistaColumnasFijas"));
        auto *esquina = v.findChild<QTableView *>(QStringLiteral("VistaEsquinaFija"));
        QVERIFY(filas->isVisible() && columnas->isVisible() && esquina->isVisible());
        QTableView *rejilla = v.Vista();
        // Each fixed pane is sized to the header plus the fixed rows or columns.
        QCOMPARE(filas->height(), rejilla->horizontalHeader()->height() + rejilla->rowHeight(0) + rejilla->rowHeight(1));
        QCOMPARE(columnas->width(), rejilla->verticalHeader()->width() + rejilla->columnWidth(0) + rejilla->columnWidth(1));
        rejilla->verticalScrollBar()->setValue(40);
        rejilla->horizontalScrollBar()->setValue(5);
        // The fixed-rows pane follows only the horizontal scroll, and the fixed-columns pane
        // follows only the vertical scroll.
        QCOMPARE(filas->verticalScrollBar()->value(), 0);
        QCOMPARE(filas->horizontalScrollBar()->value(), 5);
        QCOMPARE(columnas->verticalScrollBar()->value(), 40);
        QCOMPARE(columnas->horizontalScrollBar()->value(), 0);
        QCOMPARE(filas->indexAt(QPoint(1, 1)).row(), 0);
        QCOMPARE(columnas->indexAt(QPoint(1, 1)).column(), 0);

        QByteArray datos;
        QString error;
        // Write and read back in memory to check that the frozen panes survive the codec.
        QVERIFY2(TEscritorXls::Escribir(v.Libro(), datos, error), qPrintable(error));
        TLibroCalculo leido;
        QVERIFY2(TLectorXls::Leer(datos, leido, error), qPrintable(error));
        QCOMPARE(leido.Hoja(0).filasFijas, 2);
        QCOMPARE(leido.Hoja(0).columnasFijas, 2);

        // Freezing was recorded in the history, so undo unfreezes and hides all three panes.
        v.Libro().Deshacer();
        QVERIFY(!filas->isVisible() && !columnas->isVisible() && !esquina->isVisible());
    }

    // A workbook being read shows the loading panel from 0 % on, rising, and
    // hides it at the end, also when the file is damaged.
    void panel_de_carga()
    {
        TAvisosGrabados avisos;
        QTemporaryDir dir;
        TLibroCalculo grande;
        // Two thousand rows give the reader enough work to report several progress steps.
        for (int f = 0; f < 2000; ++f)
            grande.Establecer_Valor(0, f, 0, TValorCelda::Texto(QStringLiteral("row %1").arg(f)));
        QString error;
        const QString fichero = dir.filePath(QStringLiteral("grande.xls"));
        QVERIFY2(TEscritorXls::Escribir_Fichero(grande, fichero, error), qPrintable(error));
        QFile roto(dir.filePath(QStringLiteral("roto.xls")));
        QVERIFY(roto.open(QIODevice::WriteOnly));
        roto.write(QByteArray(600, 'x'));
        roto.close();

        TFormEditarHojaCalc v(TParamHojaCalc{});
        v.show();
        auto *panel = v.findChild<QWidget *>(QStringLiteral("PanelCarga"));
        auto *barra = v.findChild<QProgressBar *>(QStringLiteral("pbCarga"));
        QVERIFY(panel && barra && !panel->isVisible());
        QList<QPair<int, bool>> vistos;
        // Records each progress value together with whether the panel was visible at that moment.
        connect(barra, &QProgressBar::valueChanged, this, [&](int p) { vistos << qMakePair(p, panel->isVisible()); });
        QVERIFY(v.Abrir_Fichero(fichero));
        QVERIFY(vistos.size() > 3);
        QCOMPARE(vistos.first().first, 0);
        QCOMPARE(vistos.last().first, 100);
        for (int i = 1; i < vistos.size(); ++i)
            QVERIFY(vistos[i].first > vistos[i - 1].first);
        QVERIFY(!panel->isVisible());
        QCOMPARE(v.Libro().Valor(0, 1999, 0).Mostrar(), QStringLiteral("row 1999"));

        // Resets the bar before the damaged file so that it starts from a fresh value.
        barra->reset();
        QVERIFY(!v.Abrir_Fichero(roto.fileName()));
        QVERIFY(!panel->isVisible());
    }

    // Record mode: a new workbook is appended to BdBlobs (photos under the
    // diary), an existing one rewritten in place; both read back through the codec.
    void registro_anadir_y_editar()
    {
        TDiarioPrueba diario;
        diario.Anotar(QStringLiteral("Con hoja"));
        // Id of the diary entry just written, used as the record key of the store.
        const qint64 id = diario.dm->SesionBds().Ejecutar(QStringLiteral("select Id from BdPpal")).filas[0][0].toLongLong();
        Dataset &blobs = *diario.dm->TblBlobs;
        if (!blobs.Activo())
            blobs.Abrir();
        THojaCalcRegistro almacen(blobs, 3, id);
        QVERIFY(!THojaCalcRegistro::Tiene_Hoja(blobs, 3, id));
        {
            TParamHojaCalc p;
            p.Almacen = &almacen;
            p.Modo = EditMode::Anadir;
            p.Titulo = QStringLiteral("Fotos: Con hoja");
            TFormEditarHojaCalc v(p);
            v.show();
            QCOMPARE(v.windowTitle(), QStringLiteral("Edit DB spreadsheet [Fotos: Con hoja]"));
            // Save-and-close stays disabled until there is a change.
            QVERIFY(!Accion(v, "AccGrabarCerrar")->isEnabled());
            Teclear(v, "A1", "hola");
            QVERIFY(Accion(v, "AccGrabarCerrar")->isEnabled());
            Accion(v, "AccGrabarCerrar")->trigger();
            QVERIFY(!v.isVisible());
            QVERIFY(v.Resultado_Aceptar());
        }
        QVERIFY(THojaCalcRegistro::Tiene_Hoja(blobs, 2, id));
        const auto filas = diario.dm->SesionBds().Ejecutar(
            QStringLiteral("select TipoBlob, pFuncion, pRegistro, sNombre, Blob from BdBlobs")).filas;
        QCOMPARE(filas.size(), 1);
        // The stored row carries the type and function values 2 and the entry's id, with an empty
        // name.
        QCOMPARE(filas[0][0].toInt(), 2);
        QCOMPARE(filas[0][1].toInt(), 2);
        QCOMPARE(filas[0][2].toLongLong(), id);
        QCOMPARE(filas[0][3].toString(), QString());
        QCOMPARE(Leer_Libro(filas[0][4].toByteArray()).Valor(0, 0, 0).texto, QStringLiteral("hola"));

        TParamHojaCalc p;
        p.Almacen = &almacen;
        p.Modo = EditMode::Editar;
        TFormEditarHojaCalc v(p);
        v.show();
        // QTRY is used because the record's content may load after show, from the event loop.
        QTRY_COMPARE(Mostrado(v, "A1"), QStringLiteral("hola"));
        QVERIFY(!v.Modificado());
        Teclear(v, "A2", "=LEN(A1)");
        Accion(v, "AccGrabarCerrar")->trigger();
        QVERIFY(v.Resultado_Aceptar());
        const auto despues = diario.dm->SesionBds().Ejecutar(QStringLiteral("select Blob from BdBlobs")).filas;
        // Editing rewrites the same row instead of adding one.
        QCOMPARE(despues.size(), 1);
        // LEN("hola") = 4.
        QCOMPARE(Leer_Libro(despues[0][0].toByteArray()).Valor(0, 1, 0).numero, 4.0);
    }

    // A damaged row is reported once, shown as one empty read-only sheet and
    // left as it was; a store that cannot write keeps the window open and modified.
    void registro_danado_y_error_de_escritura()
    {
        TAvisosGrabados avisos;
        struct TAlmacenPrueba : TAlmacenHojaCalc {
            QByteArray datos;
            bool Leer(QByteArray &libro) override { libro = datos; return true; }
            void Grabar(const QByteArray &, bool) override { throw EKwe(QStringLiteral("disk full")); }
        } almacen;
        // Fixed leading bytes followed by filler that the reader rejects.
        almacen.datos = QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, '\x01');
        {
            TParamHojaCalc p;
            p.Almacen = &almacen;
            p.Modo = EditMode::Ver;
            TFormEditarHojaCalc v(p);
            v.show();
            QTRY_COMPARE(avisos.avisos.size(), 1);
            QCOMPARE(avisos.avisos[0], QStringLiteral("Invalid or incompatible data has been found in the database spreadsheet."));
            QCOMPARE(v.windowTitle(), QStringLiteral("View DB spreadsheet"));
            QVERIFY(v.Libro().Hoja(0).celdas.isEmpty());
            // View mode makes cells read-only and disables the commands that change the sheet.
            QVERIFY(!(v.Modelo()->flags(v.Modelo()->index(0, 0)) & Qt::ItemIsEditable));
            QVERIFY(!Accion(v, "AccPegar")->isEnabled() && !Accion(v, "AccInsertarCeldas")->isEnabled());
            v.close();
            // Closing in view mode counts as accepted.
            QVERIFY(v.Resultado_Aceptar());
        }
        // The damaged data is left as it was and is not rewritten.
        QVERIFY(almacen.datos.startsWith(QByteArray::fromHex("d0cf11e0")));

        TLibroCalculo bueno;
        bueno.Establecer_Entrada(0, 0, 0, QStringLiteral("7"));
        QString error;
        QVERIFY(TEscritorXls::Escribir(bueno, almacen.datos, error));
        TParamHojaCalc p;
        p.Almacen = &almacen;
        // No mode is set, so the window opens in the default mode of TParamHojaCalc, which lets A1
        // be edited.
        TFormEditarHojaCalc v(p);
        v.show();
        QTRY_COMPARE(Mostrado(v, "A1"), QStringLiteral("7"));
        Teclear(v, "A1", "8");
        Accion(v, "AccGrabarCerrar")->trigger();
        // The store's exception is reported, and the window stays open with its changes.
        QVERIFY(v.isVisible());
        QVERIFY(v.Modificado());
        QVERIFY(avisos.avisos.last().startsWith(QStringLiteral("An error has occurred while writing the spreadsheet")));
        v.Libro().Limpiar_Historial();
        // Queues Yes for the discard question that closing the still-modified window may ask.
        avisos.respuestas << true;
        v.close();
    }

    // One editor at a time.
    void una_sola_ventana()
    {
        TFormEditarHojaCalc v(TParamHojaCalc{});
        // Building a window registers it as the open editor, and ShowSpreadsheetEditor refuses to
        // open a second one.
        QCOMPARE(TFormEditarHojaCalc::Abierto(), &v);
        QVERIFY(!TFormEditarHojaCalc::ShowSpreadsheetEditor(TParamHojaCalc{}));
    }

    // The view switches are stored at close and restored at the next opening;
    // a block never written leaves the designed settings.
    void configuracion_recordada()
    {
        TOpciones &o = Opciones_Programa().Registro();
        // Starts from a settings block that was never written.
        o.SpreadsheetEditorSettings = TSpreadsheetEditorSettings{};
        {
            TFormEditarHojaCalc v(TParamHojaCalc{});
            v.show();
            QVERIFY(Accion(v, "AccMostrarRejilla")->isChecked());
            QVERIFY(!Accion(v, "AccMostrarFormulas")->isChecked());
            Accion(v, "AccMostrarRejilla")->trigger();
            Accion(v, "AccMostrarFormulas")->trigger();
            QVERIFY(!v.Vista()->showGrid());
            v.close();
        }
        // Close marks the block as written and stores both switches and the window size.
        QCOMPARE(quint8(o.SpreadsheetEditorSettings.Written), TSpreadsheetEditorSettings::Escrito);
        QVERIFY(!o.SpreadsheetEditorSettings.ShowGrid && o.SpreadsheetEditorSettings.ShowFormulas);
        QVERIFY(o.VentanaHojaCalc.Ancho > 0);
        TFormEditarHojaCalc v(TParamHojaCalc{});
        v.show();
        QVERIFY(!Accion(v, "AccMostrarRejilla")->isChecked());
        QVERIFY(!v.Vista()->showGrid());
        Teclear(v, "A1", "=1+1");
        // The remembered show-formulas switch makes A1 display its entry text instead of 2.
        QCOMPARE(Mostrado(v, "A1"), QStringLiteral("=1+1"));
    }

private:
    QTemporaryDir dir_;
    // Path that the replaced file dialog returns to Open and Save As.
    QString ficheroDialogo_;
};

QTEST_MAIN(TestFormEditarHojaCalc)
#include "tst_FormEditarHojaCalc.moc"
