#include "documents/FormVerImagenes.h"
#include "documents/ModeloMiniaturas.h"

#include "../grids/DiarioPrueba.h"
#include "OpcionesPrueba.h"
#include "core/FicheroOpciones.h"
#include "formats/image/ImagenRegistro.h"

#include <QAction>
#include <QBuffer>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QtTest>

namespace {

// A picture with something to see: a gradient sky and a sun.
QByteArray Jpeg(int ancho, int alto, Qt::GlobalColor color)
{
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    QPainter pintor(&imagen);
    QLinearGradient cielo(0, 0, 0, alto);
    cielo.setColorAt(0, QColor(color).lighter(170));
    cielo.setColorAt(1, QColor(color).darker(150));
    pintor.fillRect(imagen.rect(), cielo);
    pintor.setBrush(QColor(255, 220, 90));
    pintor.setPen(Qt::NoPen);
    pintor.drawEllipse(QPoint(ancho * 2 / 3, alto / 3), alto / 6, alto / 6);
    pintor.end();
    QByteArray datos;
    QBuffer buffer(&datos);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "JPG");
    return datos;
}

QString Panel(QWidget &w, const char *nombre)
{
    return w.findChild<QLabel *>(QLatin1String(nombre))->text();
}

QAction *Accion(QWidget &w, const char *nombre)
{
    return w.findChild<QAction *>(QLatin1String(nombre));
}

} // namespace

class TestFormVerImagenes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!qEnvironmentVariableIsEmpty("KQ_CAPTURA_VISOR")) {
            QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});  // the offscreen platform sets none
            QIcon::setThemeName(QStringLiteral("breeze"));
        }
        Cargar_Opciones_Prueba(dir_.path());
        TOpciones &o = Opciones_Programa().Registro();
        o.ParamVentanas = true;
        o.PosicionVentanas = true;

        // Entries 1 and 3 have no picture, 4 holds bytes that are no picture.
        const QList<QVariant> imagenes = {QVariant(), Jpeg(200, 100, Qt::blue), QVariant(),
                                          QByteArray("not a picture at all"), Jpeg(40, 80, Qt::darkGreen)};
        for (int i = 0; i < imagenes.size(); ++i)
            diario_.dm->SesionBds().Ejecutar(
                QStringLiteral("insert into BdPpal (Fecha, sNombre, fPrueba, Imagen) values (?, ?, 0, ?)"),
                {QStringLiteral("2024-03-0%1 10:00:00").arg(i + 1), QStringLiteral("Entry %1").arg(i + 1), imagenes[i]});
    }

    // Opening on a record without a picture: empty panels, only navigation;
    // "Imagen siguiente" skips the records without one.
    void apertura_y_navegacion()
    {
        Dataset &ds = diario_.Diario();
        ds.Primero();
        TFormVerImagenes::TParametros p;
        p.FormatoTitulo = QStringLiteral("[Diario: %s]");
        p.CampoTitulo = QStringLiteral("sNombre");
        TFormVerImagenes v(ds, p);
        v.resize(600, 400);
        v.show();
        QCOMPARE(v.Contexto_Ayuda(), 47011);
        QCOMPARE(v.windowTitle(), QStringLiteral("Image Viewer: [Diario: Entry 1]"));
        QVERIFY(v.Imagen().isNull());
        QCOMPARE(Panel(v, "lblTamano") + Panel(v, "lblFormato") + Panel(v, "lblZoom"), QString());
        QVERIFY(!Accion(v, "AccAumentarZoom")->isEnabled() && !Accion(v, "AccImprimir")->isEnabled());
        QVERIFY(!Accion(v, "AccAnterior")->isEnabled() && Accion(v, "AccSiguiente")->isEnabled());
        QVERIFY(!Accion(v, "AccBorrar")->isEnabled() && !Accion(v, "AccCargar")->isEnabled());

        Accion(v, "AccSiguiente")->trigger();
        QCOMPARE(ds.Campo_Por_Nombre(QStringLiteral("sNombre"))->Texto(), QStringLiteral("Entry 2"));
        QCOMPARE(v.Imagen().size(), QSize(200, 100));
        QCOMPARE(Panel(v, "lblFormato"), QStringLiteral("200 x 100  16M"));
        QVERIFY(Panel(v, "lblTamano").endsWith(QStringLiteral(" bytes")));
        QVERIFY(Accion(v, "AccAumentarZoom")->isEnabled());

        // The damaged picture of entry 4 shows nothing and says why.
        Accion(v, "AccSiguiente")->trigger();
        QCOMPARE(ds.Campo_Por_Nombre(QStringLiteral("sNombre"))->Texto(), QStringLiteral("Entry 4"));
        QVERIFY(v.Imagen().isNull());
        QCOMPARE(Panel(v, "lblFormato"), QStringLiteral("The file is not a picture or its format is not supported"));

        Accion(v, "AccSiguiente")->trigger();
        QCOMPARE(v.Imagen().size(), QSize(40, 80));
        QVERIFY(!Accion(v, "AccSiguiente")->isEnabled());
        // Backwards: the damaged entry counts as one with a picture; before
        // entry 2 there is none, so the viewer stays there and says so.
        Accion(v, "AccAnterior")->trigger();
        Accion(v, "AccAnterior")->trigger();
        QCOMPARE(ds.Campo_Por_Nombre(QStringLiteral("sNombre"))->Texto(), QStringLiteral("Entry 2"));
        Accion(v, "AccAnterior")->trigger();
        QCOMPARE(ds.Campo_Por_Nombre(QStringLiteral("sNombre"))->Texto(), QStringLiteral("Entry 2"));
        QCOMPARE(Panel(v, "lblFormato"), QStringLiteral("There are no previous records with images"));
        v.close();
    }

    // Real size: zoom in goes 150, 200, 300; out goes 70; the top step stays.
    // Turning swaps the sides; fitting keeps the proportions.
    void zoom_y_giro()
    {
        Dataset &ds = diario_.Diario();
        ds.Primero();
        ds.Siguiente();
        TFormVerImagenes v(ds, {});
        v.resize(800, 600);
        v.show();
        v.Poner_Modo(TFormVerImagenes::TamanoReal);
        QCOMPARE(v.Marco_Imagen().size(), QSize(200, 100));
        for (int esperado : {150, 200, 300}) {
            QTest::keyClick(&v, Qt::Key_Plus);
            QCOMPARE(Panel(v, "lblZoom"), QStringLiteral("%1 %").arg(esperado));
        }
        QCOMPARE(v.Marco_Imagen().size(), QSize(600, 300));
        Accion(v, "AccEliminarZoom")->trigger();
        QCOMPARE(Panel(v, "lblZoom"), QString());
        Accion(v, "AccReducirZoom")->trigger();
        QCOMPARE(Panel(v, "lblZoom"), QStringLiteral("70 %"));
        for (int i = 0; i < 20; ++i)
            Accion(v, "AccAumentarZoom")->trigger();
        QCOMPARE(Panel(v, "lblZoom"), QStringLiteral("10000 %"));
        // Arrow keys pan a picture larger than the panel, within its limits.
        const QPoint antes = v.Marco_Imagen().topLeft();
        QTest::keyClick(&v, Qt::Key_Right);
        QCOMPARE(v.Marco_Imagen().left(), antes.x() - v.Tamano_Panel().width() / 4);
        for (int i = 0; i < 1000; ++i)
            QTest::keyClick(&v, Qt::Key_Left);
        QCOMPARE(v.Marco_Imagen().left(), 0);

        Accion(v, "AccGirarDerecha")->trigger();
        QCOMPARE(v.Imagen().size(), QSize(100, 200));
        QCOMPARE(v.Paso_Zoom(), 0);
        v.Poner_Modo(TFormVerImagenes::AjustarProporcional);
        const QRect marco = v.Marco_Imagen();
        QCOMPARE(marco.height(), v.Tamano_Panel().height() - 1);
        QCOMPARE(marco.width(), qRound(0.5 * v.Tamano_Panel().height()));
        // KQ_CAPTURA_VISOR names a file for a screenshot of the viewer.
        if (const QByteArray captura = qgetenv("KQ_CAPTURA_VISOR"); !captura.isEmpty()) {
            Accion(v, "AccGirarIzquierda")->trigger();
            v.resize(960, 640);
            v.Poner_Modo(TFormVerImagenes::AjustarProporcional);
            QCoreApplication::processEvents();
            QTRY_COMPARE(v.Miniaturas()->Pendientes(), 0);
            QVERIFY(v.grab().save(QString::fromLocal8Bit(captura)));
        }
        v.close();
    }

    // Closing stores the view mode and full screen with the bounds from
    // before it; the next viewer comes back the same way.
    void configuracion_y_pantalla_completa()
    {
        Dataset &ds = diario_.Diario();
        {
            TFormVerImagenes v(ds, {});
            v.show();
            v.setGeometry(50, 60, 640, 480);
            v.Poner_Modo(TFormVerImagenes::AjustarVentana);
            v.Pantalla_Completa(true);
            QCOMPARE(Accion(v, "AccPantallaCompleta")->text(), QStringLiteral("Normal screen"));
            v.close();
        }
        const TImageViewerSettings &s = Opciones_Programa().Registro().ImageViewerSettings;
        QVERIFY(s.Written && s.FullScreen);
        QCOMPARE(int(s.ViewMode), 1);
        QCOMPARE(QRect(s.Left, s.Top, s.Width, s.Height), QRect(50, 60, 640, 480));
        TFormVerImagenes v(ds, {});
        v.show();
        QCOMPARE(v.Modo(), TFormVerImagenes::AjustarVentana);
        QTRY_VERIFY(v.En_Pantalla_Completa());
        v.Pantalla_Completa(false);
        QCOMPARE(Accion(v, "AccPantallaCompleta")->text(), QStringLiteral("Full screen"));
        v.close();
        QVERIFY(!s.FullScreen);
    }

    // The picture shown is saved as JPEG where the user says, and its folder remembered.
    void salvar_imagen()
    {
        Dataset &ds = diario_.Diario();
        ds.Primero();
        ds.Siguiente();
        QTemporaryDir dir;
        TFormVerImagenes::Dialogo_Guardar = [&](QWidget *, const QString &) { return dir.filePath("roja.jpg"); };
        TFormVerImagenes v(ds, {});
        v.show();
        Accion(v, "AccSalvar")->trigger();
        QString error;
        QCOMPARE(TImagenRegistro::Leer_Fichero(dir.filePath("roja.jpg"), &error).size(), QSize(200, 100));
        QCOMPARE(Opciones_Programa().Registro().CarpetaImagenes.Texto(), dir.path());
        v.close();
    }

    // A dataset without the picture field gets the warning and no window;
    // the dataset's own after-scroll handler is put back and called once.
    void sin_campo_y_handler()
    {
        TAvisosGrabados avisos;
        Dataset &ds = diario_.Diario();
        TFormVerImagenes::TParametros p;
        p.CampoImagen = QStringLiteral("NoExiste");
        TFormVerImagenes::ShowImageViewer(ds, p);
        QCOMPARE(avisos.avisos, QStringList{QStringLiteral("Current database does not contain an image field")});

        int llamadas = 0;
        ds.AfterScroll = [&](Dataset &) { ++llamadas; };
        QTimer::singleShot(0, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("FormVerImagenes"))
                    w->close();
        });
        TFormVerImagenes::ShowImageViewer(ds, {});
        QCOMPARE(llamadas, 1);
        ds.Siguiente();
        QCOMPARE(llamadas, 2);
        ds.AfterScroll = nullptr;
    }

    // The slide show goes through the records with pictures and starts again
    // after the last; Esc ends it.
    void presentacion()
    {
        Dataset &ds = diario_.Diario();
        ds.Primero();
        ds.Siguiente();
        TFormVerImagenes::TParametros p;
        p.CampoTitulo = QStringLiteral("sNombre");
        TFormVerImagenes v(ds, p);
        v.show();
        Accion(v, "AccPresentacion")->trigger();
        QVERIFY(v.En_Presentacion());
        QCOMPARE(v.findChild<QTimer *>(QStringLiteral("TimerPresentacion"))->interval(), 3000);
        QStringList vistos;
        for (int i = 0; i < 4; ++i) {
            v.Paso_Presentacion();
            vistos << ds.Campo_Por_Nombre(QStringLiteral("sNombre"))->Texto();
        }
        QCOMPARE(vistos, (QStringList{"Entry 4", "Entry 5", "Entry 2", "Entry 4"}));
        QTest::keyClick(&v, Qt::Key_Escape);
        QVERIFY(!v.En_Presentacion());
        QVERIFY(!Accion(v, "AccPresentacion")->isChecked());
        v.close();
    }

    // Thumbnails arrive from the worker, scaled into their box and never
    // enlarged; records without a readable picture have none; a click moves
    // the dataset and the strip follows the dataset.
    void miniaturas()
    {
        Dataset &ds = diario_.Diario();
        ds.Primero();
        TFormVerImagenes v(ds, {});
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        TModeloMiniaturas *m = v.Miniaturas();
        QCOMPARE(m->rowCount(), 5);
        for (int i = 0; i < 5; ++i)
            m->data(m->index(i), Qt::DecorationRole);
        QTRY_COMPARE(m->Pendientes(), 0);
        QList<QSize> tamanos;
        for (int i = 0; i < 5; ++i)
            tamanos << m->data(m->index(i), Qt::DecorationRole).value<QPixmap>().size();
        QCOMPARE(tamanos, (QList<QSize>{QSize(0, 0), QSize(96, 48), QSize(0, 0), QSize(0, 0), QSize(40, 80)}));

        auto *lista = v.findChild<QListView *>(QStringLiteral("lvMiniaturas"));
        emit lista->clicked(m->index(4));
        QCOMPARE(ds.Campo_Por_Nombre(QStringLiteral("sNombre"))->Texto(), QStringLiteral("Entry 5"));
        QCOMPARE(v.Imagen().size(), QSize(40, 80));
        ds.Primero();
        QCOMPARE(lista->currentIndex().row(), 0);
        v.close();
    }

private:
    QTemporaryDir dir_;
    TDiarioPrueba diario_;
};

QTEST_MAIN(TestFormVerImagenes)
#include "tst_FormVerImagenes.moc"
