/*
 * Drives the diary window's picture commands end to end: each test builds a fresh diary window,
 * puts rows straight into BdPpal, fires the shared action as the user would, then reads the stored
 * bytes back with SQL and checks the dataset, the grid and the shown pictures. The file dialogs
 * are replaced through the static hooks TServicioImagen::Dialogo_Abrir and Dialogo_Guardar, so no
 * dialog opens. Messages and yes/no questions are caught by f->avisos, whose preset answers decide
 * what a question returns. Modal windows, which block the call that opens them, are worked from a
 * timer that polls until they appear.
 */
#include "DiarioVentanaPrueba.h"
#include "core/FicheroOpciones.h"
#include "documents/FormVerImagenes.h"
#include "grids/TVistaTabla.h"
#include "modules/FormBdPpal.h"
#include "modules/FormEditarBdPpal.h"
#include "modules/PanelInfoBdPpal.h"
#include "services/FormComun.h"
#include "services/ServicioImagen.h"
#include "tests/FicherosPrueba.h"
#include "tests/ImagenesPrueba.h"
#include "widgets/Comandos.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QPainter>
#include <QTreeView>
#include <QtTest>

namespace {

// Looks only at the leading bytes, so a file that starts right but is cut short still passes;
// Tamano is what shows it decodes.
bool Es_Jpeg(const QByteArray &datos)
{
    return datos.startsWith("\xFF\xD8\xFF");
}

QSize Tamano(const QByteArray &datos)
{
    // If the bytes do not decode, the image stays null and its size cannot equal a real picture's
    // size, so a bad save fails the comparison.
    QImage imagen;
    imagen.loadFromData(datos);
    return imagen.size();
}

}  // namespace

// The shared picture commands answered by the diary window: every step runs
// through the shared action and checks the table afterwards.
class tst_ImagenesBdPpal : public QObject {
    Q_OBJECT

    std::unique_ptr<TDiarioVentanaPrueba> f;
    QTemporaryDir dir;

    Sesion &S() { return f->S(); }
    QByteArray Imagen_De(qint64 id)
    {
        // An Id with no row gives no rows; value(0) then yields an empty QVariant, so the result
        // is an empty array rather than an error.
        return S().Ejecutar("select Imagen from BdPpal where Id = ?", {id}).filas.value(0).value(0).toByteArray();
    }
    qint64 Entrada(const QString &nombre, const QVariant &imagen = {})
    {
        // The date and the fPrueba value are fixed, so rows differ only in name and picture.
        // Leaving imagen empty binds a null, which gives a record without a picture.
        return S().Ejecutar("insert into BdPpal (Fecha, sNombre, fPrueba, Imagen) values ('2024-03-01 10:00:00', ?, 0, ?)",
                            {nombre, imagen})
            .ultimoId;
    }
    void Abrir_Diario() { f->Abrir_Diario(); }
    // The user puts the grid on a row; the dataset follows.
    void Ir_A_Fila(int fila)
    {
        QTreeView *grid = f->modulo->Vista()->Arbol();
        // Column 1 is used only to build a valid index on that row; the row number is what
        // matters.
        grid->setCurrentIndex(grid->model()->index(fila, 1));
        // Setting the index from code does not refresh the shared actions by itself, so their
        // enabled state is recomputed here.
        f->modulo->Actualizar_Acciones(-1);
    }
    QAction *Accion(const char *nombre) { return f->comun.Accion(QLatin1String(nombre)); }
    // Runs a shared action as the user does and lets its queued command arrive.
    void Ejecutar(const char *accion)
    {
        QVERIFY2(Accion(accion)->isEnabled(), accion);
        Accion(accion)->trigger();
        QCoreApplication::processEvents();
    }
    QString Fichero(const QString &nombre, const QByteArray &datos)
    {
        // All tests share the one temporary directory for the whole run, so each test uses its own
        // file names.
        const QString ruta = dir.filePath(nombre);
        Escribir(ruta, datos);
        return ruta;
    }

private slots:
    void init()
    {
        // A new window per test keeps dataset position and picture state from leaking between
        // tests.
        f = std::make_unique<TDiarioVentanaPrueba>();
        auto &o = Opciones_Programa().Registro();
        o.ParamVentanas = true;
        // Pictures are stored at full size unless a test turns reduction on itself.
        o.ReducirImgDiario = false;
        o.ParamDiario.Poner_Cero();
    }
    void cleanup()
    {
        f.reset();
        // The hooks are static, and their lambdas capture locals by reference. Clearing them stops
        // the next test from calling into a finished test's stack.
        TServicioImagen::Dialogo_Abrir = nullptr;
        TServicioImagen::Dialogo_Guardar = nullptr;
    }

    // A PNG chosen in the file dialog is stored as JPEG, reduced to the
    // diary's limit, and the information panel shows it.
    void png_guardado_como_jpeg_y_mostrado()
    {
        auto &o = Opciones_Programa().Registro();
        o.ReducirImgDiario = true;
        o.NumaxPixelsImgDiario = 200;
        const qint64 id = Entrada("Viaje");
        Abrir_Diario();
        // With a 200-pixel limit on the longer side, 3000x2000 scales by 200/3000 to 200x133.33,
        // and the stored size is 200x133.
        const QString png = Fichero("foto.png", Codificar(Imagen_Prueba(3000, 2000), "PNG"));
        TServicioImagen::Dialogo_Abrir = [&](const QString &) { return png; };
        Ejecutar("AccNuevaImagen");

        const QByteArray guardada = Imagen_De(id);
        QVERIFY(Es_Jpeg(guardada));
        QCOMPARE(Tamano(guardada), QSize(200, 133));
        // The folder of the chosen file becomes the remembered picture folder.
        QCOMPARE(o.CarpetaImagenes.Texto(), dir.path());
        QVERIFY(f->avisos.avisos.isEmpty());
        // The grid's row and the picture page follow the stored record.
        QCOMPARE(f->diario.dm->QryPpal->Campo_Por_Nombre("Imagen")->Bytes(), guardada);
        f->modulo->Panel_Info()->Elegir_Pagina(TPanelInfoBdPpal::tsImagen);
        auto *imagen = f->modulo->Panel_Info()->findChild<QLabel *>(QStringLiteral("Imagen"));
        // Polls, because the label may be filled only after further events are processed.
        QTRY_COMPARE(imagen->pixmap().size(), QSize(200, 133));
    }

    // A damaged or hostile picture is refused with its message and the
    // record keeps the picture it had.
    void imagen_hostil_rechazada()
    {
        const QByteArray anterior = Codificar(Imagen_Prueba(20, 10), "JPG");
        const qint64 id = Entrada("Con foto", anterior);
        Abrir_Diario();
        const QByteArray png = Codificar(Imagen_Prueba(300, 300), "PNG");
        // Only the first half of a valid PNG is written, so the header reads but the data ends
        // early.
        const QString truncado = Fichero("rota.png", png.left(png.size() / 2));
        TServicioImagen::Dialogo_Abrir = [&](const QString &) { return truncado; };
        Ejecutar("AccNuevaImagen");
        QCOMPARE(Imagen_De(id), anterior);
        QCOMPARE(f->avisos.avisos.size(), 1);
        QVERIFY2(f->avisos.avisos.first().contains(QStringLiteral("The picture is damaged and cannot be read")),
                 qPrintable(f->avisos.avisos.first()));

        // A file that is gone changes nothing and says nothing.
        TServicioImagen::Dialogo_Abrir = [&](const QString &) { return dir.filePath("no-existe.png"); };
        // The dialog returns a path that does not exist. The warning count staying at 1 proves no
        // second message was shown.
        Ejecutar("AccNuevaImagen");
        QCOMPARE(Imagen_De(id), anterior);
        QCOMPARE(f->avisos.avisos.size(), 1);
    }

    // Paste takes the clipboard's picture; delete asks first; save writes the
    // stored JPEG as it is.
    void pegar_eliminar_y_salvar()
    {
        const qint64 id = Entrada("Recorte");
        Abrir_Diario();
        // setMimeData hands ownership of the object to the clipboard, so it is not deleted here.
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral("image/png"), Codificar(Imagen_Prueba(64, 32), "PNG"));
        QGuiApplication::clipboard()->setMimeData(mime);
        Ejecutar("AccPegarImagen");
        const QByteArray pegada = Imagen_De(id);
        QVERIFY(Es_Jpeg(pegada));
        QCOMPARE(Tamano(pegada), QSize(64, 32));

        const QString destino = dir.filePath("copia.jpg");
        TServicioImagen::Dialogo_Guardar = [&](const QString &) { return destino; };
        Ejecutar("AccSalvarImagen");
        // The saved file equals the stored bytes exactly, so saving does not re-encode.
        QCOMPARE(Leer(destino), pegada);

        // The first answer is No: the question is asked and recorded, but the picture must
        // survive.
        f->avisos.respuestas = {false};
        Ejecutar("AccEliminarImagen");
        QCOMPARE(f->avisos.preguntas, QStringList{QStringLiteral("Do you want to delete the image from current record?")});
        QCOMPARE(Imagen_De(id), pegada);
        f->avisos.respuestas = {true};
        Ejecutar("AccEliminarImagen");
        QVERIFY(S().Ejecutar("select Imagen from BdPpal where Id = ?", {id}).filas.value(0).value(0).isNull());
        QVERIFY(f->diario.dm->QryPpal->Campo_Por_Nombre("Imagen")->Es_Nulo());
    }

    // The editor's picture page takes a dropped file; a damaged pasted
    // picture is refused and the one shown stays.
    void editor_suelta_y_pega()
    {
        // The entry refers to member 1 through pMiembro, so that member row is inserted first.
        S().Ejecutar("insert into BdMiembros (Id, sNombre, fPrueba) values (1, 'Ana', 0)");
        const qint64 id = S().Ejecutar("insert into BdPpal (Fecha, pMiembro, sNombre, fPrueba) "
                                       "values ('2024-03-01 10:00:00', 1, 'Nota', 0)")
                              .ultimoId;
        Abrir_Diario();
        Ir_A_Fila(0);
        const QString png = Fichero("soltada.png", Codificar(Imagen_Prueba(64, 32), "PNG"));
        bool visto = false, aceptable = false;
        QTimer espera;
        espera.setInterval(10);
        // Abrir_Editor runs a modal loop and does not return until the editor closes, so the drop
        // and paste are driven from this timer inside that loop.
        connect(&espera, &QTimer::timeout, this, [&] {
            TFormEditarBdPpal *e = f->modulo->Editor();
            if (!e || !e->isVisible())
                return;
            espera.stop();
            visto = true;
            // Index 3 is the tab this test expects to hold the picture label.
            e->findChild<QTabWidget *>()->setCurrentIndex(3);
            QMimeData soltada;
            soltada.setUrls({QUrl::fromLocalFile(png)});
            auto *imagen = e->findChild<QLabel *>(QStringLiteral("Imagen"));
            QDropEvent suelta(QPointF(5, 5), Qt::CopyAction, &soltada, Qt::LeftButton, Qt::NoModifier);
            QDragEnterEvent entra(QPoint(5, 5), Qt::CopyAction, &soltada, Qt::LeftButton, Qt::NoModifier);
            // The drag-enter is sent before the drop, following the order Qt uses for a real drag.
            QApplication::sendEvent(imagen, &entra);
            QApplication::sendEvent(imagen, &suelta);
            QMimeData rota;
            // Keeps only the first 100 bytes of the PNG, so decoding fails and exactly one warning
            // is expected.
            rota.setData(QStringLiteral("image/png"), Codificar(Imagen_Prueba(64, 64), "PNG").left(100));
            e->Cargar_Imagen_Mime(rota);
            auto *aceptar = e->findChild<QPushButton *>(QStringLiteral("BtnAceptar"));
            // Read before clicking, since the click can close and hide the editor.
            aceptable = aceptar->isEnabled();
            aceptar->click();
            // A step that failed half-way must not leave the modal loop running.
            if (e->isVisible())
                e->hide();
        });
        espera.start();
        f->modulo->Abrir_Editor(TReglasEditarBdPpal::mEditar, false);
        QVERIFY(visto);
        QVERIFY(aceptable);
        QCOMPARE(f->avisos.avisos.size(), 1);
        QVERIFY2(f->avisos.avisos.first().startsWith(QStringLiteral("The picture is damaged")), qPrintable(f->avisos.avisos.first()));
        QVERIFY(Es_Jpeg(Imagen_De(id)));
        // The stored picture is the dropped 64x32 one, proving the damaged paste replaced nothing.
        QCOMPARE(Tamano(Imagen_De(id)), QSize(64, 32));
    }

    // The actions follow records and rights; the menu also whether the record has a picture.
    void acciones_habilitadas()
    {
        Abrir_Diario();
        const char *const todas[] = {"AccVerImagen", "AccNuevaImagen", "AccPegarImagen",
                                     "AccEliminarImagen", "AccSalvarImagen", "AccImprimirImagen"};
        for (const char *nombre : todas)
            QVERIFY2(!Accion(nombre)->isEnabled(), nombre);  // no records
        // The main window's viewer needs a module that answers.
        QVERIFY(f->modulo->Atiende_Comando(cmdImagen, TServicioImagen::opVer));
        QVERIFY(!TFormBdPpal(nullptr, nullptr).Atiende_Comando(cmdImagen, TServicioImagen::opVer));

        Entrada("Con foto", Codificar(Imagen_Prueba(20, 10), "JPG"));
        // The row was inserted behind the dataset's back, so it is re-read before the grid can
        // show it.
        f->diario.dm->QryPpal->Refrescar();
        Ir_A_Fila(0);
        f->modulo->Actualizar_Acciones(-1);
        for (const char *nombre : todas)
            QVERIFY2(Accion(nombre)->isEnabled(), nombre);
        // Emitting aboutToShow runs the menu's own refresh, which also looks at whether the
        // current record has a picture.
        emit f->comun.MenuImagen()->aboutToShow();
        QVERIFY(!Accion("AccNuevaImagen")->isEnabled() && !Accion("AccPegarImagen")->isEnabled());
        QVERIFY(Accion("AccEliminarImagen")->isEnabled() && Accion("AccImprimirImagen")->isEnabled());

        // 1 << fImprimir builds a rights set with printing alone. The hook is cleared right after
        // the refresh, and the actions keep the state it computed.
        tFormMdi::Derechos_Usuario() = [](const tFormMdi &) { return TDerechos(1 << int(TDerecho::fImprimir)); };
        f->modulo->Actualizar_Acciones(-1);
        tFormMdi::Derechos_Usuario() = nullptr;
        QVERIFY(Accion("AccVerImagen")->isEnabled() && Accion("AccImprimirImagen")->isEnabled());
        QVERIFY(!Accion("AccNuevaImagen")->isEnabled() && !Accion("AccEliminarImagen")->isEnabled());
    }

    // The viewer opens on the module's dataset, moves it, and the grid is in
    // step with the record the viewer showed last.
    void visor_en_el_paso_del_dataset()
    {
        Entrada("Sin foto");
        Entrada("Azul", Codificar(Imagen_Prueba(200, 100), "JPG"));
        Entrada("Verde", Codificar(Imagen_Prueba(40, 80), "JPG"));
        Abrir_Diario();
        Dataset &ds = *f->diario.dm->QryPpal;
        // Row 0 is "Sin foto", which has no picture. The viewer still opens on it, as the first
        // title shows.
        Ir_A_Fila(0);
        QStringList vistos;
        QTimer espera;
        espera.setInterval(10);
        connect(&espera, &QTimer::timeout, this, [&] {
            auto *visor = qobject_cast<TFormVerImagenes *>(QApplication::activeModalWidget());
            if (!visor || !visor->isVisible())
                return;
            espera.stop();
            vistos << visor->windowTitle();
            visor->findChild<QAction *>(QStringLiteral("AccSiguiente"))->trigger();
            vistos << visor->windowTitle() + QStringLiteral(" %1x%2").arg(visor->Imagen().width()).arg(visor->Imagen().height());
            // Moving the dataset from outside must change what the viewer shows, which the size
            // read just after checks.
            ds.Siguiente();  // the dataset moved by someone else
            vistos << QStringLiteral("%1x%2").arg(visor->Imagen().width()).arg(visor->Imagen().height());
            visor->close();
        });
        espera.start();
        Ejecutar("AccVerImagen");
        QCOMPARE(vistos, (QStringList{QStringLiteral("Image Viewer: [Diary: Sin foto]"),
                                      QStringLiteral("Image Viewer: [Diary: Azul] 200x100"), QStringLiteral("40x80")}));
        QCOMPARE(ds.Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("Verde"));
        // The grid's current row follows the dataset to the third record, where the viewer left
        // it.
        QCOMPARE(f->modulo->Vista()->Arbol()->currentIndex().row(), 2);
    }
};

QTEST_MAIN(tst_ImagenesBdPpal)
#include "tst_ImagenesBdPpal.moc"
