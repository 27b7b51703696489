/*
 * Exercises the photos wall module inside a test window harness. Each test inserts BdPpal rows
 * through the harness's S(), opens the module, and then checks several things: which rows become
 * cards, the card geometry, the hover hints, and the pixels of the painted viewport. Two helpers
 * build JPEG bytes in memory, one a flat colour and one a painted landscape, so every picture's
 * content is known. init builds a new harness and clears the photo parameters before every test,
 * and cleanup destroys it. Thumbnails decode in the background, so the wall tests paint once, wait
 * until nothing is pending, and then paint again to read pixels.
 */
#include "ModuloVentanaPrueba.h"
#include "../CapturaPrueba.h"
#include "core/FicheroOpciones.h"
#include "data/ReglasFotos.h"
#include "engine/ModeloDataset.h"
#include "modules/DelegadoMiniatura.h"
#include "modules/FormFotos.h"
#include "modules/MiniaturasFondo.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDebug>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QtTest>

namespace {

// Encodes a single-colour image as JPEG bytes with no file involved. A flat fill decodes back
// close to `color` despite the lossy format, which the colour tolerances in the pixel checks rely
// on.
QByteArray Jpeg(const QSize &tamano, const QColor &color)
{
    QImage imagen(tamano, QImage::Format_RGB32);
    imagen.fill(color);
    QByteArray datos;
    QBuffer buffer(&datos);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "JPG");
    return datos;
}

// A landscape: sky of `color`, a darker ground and a sun; the middle is sky.
QByteArray Paisaje(const QSize &tamano, const QColor &color)
{
    QImage imagen(tamano, QImage::Format_RGB32);
    imagen.fill(color);
    QPainter pintor(&imagen);
    pintor.setRenderHint(QPainter::Antialiasing);
    // The ground band starts at 7/10 of the height, and the oversized rectangle is clipped at the
    // bottom edge. For 640x480 the ground starts at y 336 and the sun sits at (512, 120) with
    // radius 64. The centre (320, 240) therefore stays sky-coloured, and so it does for each of
    // the four shapes used.
    pintor.fillRect(0, tamano.height() * 7 / 10, tamano.width(), tamano.height(), color.darker(250));
    pintor.setBrush(QColor(255, 240, 170));
    pintor.setPen(Qt::NoPen);
    const int radio = tamano.width() / 10;
    pintor.drawEllipse(QPoint(tamano.width() * 4 / 5, tamano.height() / 4), radio, radio);
    pintor.end();
    QByteArray datos;
    QBuffer buffer(&datos);
    buffer.open(QIODevice::WriteOnly);
    // Quality 90 keeps the sky close to its colour after decoding.
    imagen.save(&buffer, "JPG", 90);
    return datos;
}

}  // namespace

// The photos wall on a fresh data folder: only entries with a picture, oldest
// first, the newest current; card sizes from rows and columns; hints; and
// thumbnails decoded in the background.
class tst_FormFotos : public QObject {
    Q_OBJECT

    std::unique_ptr<TModuloVentanaPrueba<TFormFotos>> f;

    // Returns the new row's Id from ultimoId. An empty `notas` is stored as SQL null rather than
    // as empty text; the card built from such a row has no separator in its hint, as soloConImagen
    // checks.
    qint64 Entrada(const QString &nombre, const QString &fecha, const QVariant &imagen, const QString &notas = {})
    {
        return f->S()
            .Ejecutar("insert into BdPpal (Fecha, sNombre, Imagen, mNotas, fPrueba) values (?, ?, ?, ?, 0)",
                      {fecha, nombre, imagen, notas.isEmpty() ? QVariant() : QVariant(notas)})
            .ultimoId;
    }
    // Fetches until canFetchMore is false so that lazily loaded rows are included. It then reads
    // the sNombre column of every model row in display order. The static_cast takes the view's
    // model to be a ModeloDataset.
    QStringList Tarjetas()
    {
        auto *modelo = static_cast<ModeloDataset *>(f->modulo->Vista()->model());
        while (modelo->canFetchMore({}))
            modelo->fetchMore({});
        const int c = modelo->Columna_Campo(QStringLiteral("sNombre"));
        QStringList r;
        for (int i = 0; i < modelo->rowCount(); ++i)
            r << modelo->index(i, c).data().toString();
        return r;
    }

private slots:
    // Runs before every test. ParamVentanas and the hint option are switched on, and ParamFotos is
    // cleared so a layout chosen in one test does not carry into the next; disposicion expects 5
    // columns and 3 rows after this.
    void init()
    {
        f = std::make_unique<TModuloVentanaPrueba<TFormFotos>>();
        auto &o = Opciones_Programa().Registro();
        o.ParamVentanas = true;
        o.VerHintsModuloFotos = true;
        o.ParamFotos.Poner_Cero();
    }
    void cleanup()
    {
        f.reset();
    }

    // Entries without a picture are no cards until they get one; the newest is current.
    void soloConImagen()
    {
        const QByteArray jpeg = Jpeg({40, 30}, Qt::red);
        Entrada("old", "2020-01-01 10:00:00", jpeg);
        // Keeps the Id of the entry without a picture so it can be given one later in the test.
        const qint64 sin = Entrada("none", "2021-01-01 10:00:00", QVariant());
        Entrada("new", "2022-01-01 10:00:00", jpeg, "Sunny day");
        f->Abrir();
        QCOMPARE(Tarjetas(), (QStringList{"old", "new"}));
        // QTRY_COMPARE retries until the current row settles on the newest of the two cards, index
        // 1.
        QTRY_COMPARE(f->modulo->Vista()->currentIndex().row(), 1);
        for (const char *a : {"AccPrimeraFoto", "AccUltimaFoto", "AccPagFotoSig"})
            QVERIFY2(f->modulo->findChild<QAction *>(QLatin1String(a))->isEnabled(), a);
        QVERIFY(!f->modulo->findChild<QAction *>(QStringLiteral("AccVerFotos"))->isEnabled()); // no viewer wired
        // The newest card's hint ends with its name, a line of dashes and then its notes.
        QVERIFY(f->modulo->Hint_Tarjeta(1).endsWith(QStringLiteral("new\n---------------\nSunny day")));
        QVERIFY(!f->modulo->Hint_Tarjeta(0).contains(QLatin1String("---")));

        // Gives the picture-less entry an image; Poner_Orden with kOrden then reloads the wall,
        // and the entry appears in date order between the other two.
        f->S().Ejecutar("update BdPpal set Imagen = ? where Id = ?", {jpeg, sin});
        f->modulo->Poner_Orden(TReglasFotos::kOrden);
        QCOMPARE(Tarjetas(), (QStringList{"old", "none", "new"}));
        f->modulo->findChild<QAction *>(QStringLiteral("AccPrimeraFoto"))->trigger();
        QCOMPARE(f->modulo->Vista()->currentIndex().row(), 0);
        // With every picture cleared, the reload leaves no cards, so navigation to the first photo
        // is disabled.
        f->S().Ejecutar("update BdPpal set Imagen = NULL");
        f->modulo->Poner_Orden(TReglasFotos::kOrden);
        QVERIFY(!f->modulo->findChild<QAction *>(QStringLiteral("AccPrimeraFoto"))->isEnabled());
    }

    // Cards follow the rows and columns chosen; the choice is remembered.
    void disposicion()
    {
        Entrada("a", "2020-01-01 10:00:00", Jpeg({40, 30}, Qt::red));
        f->Abrir();
        QCOMPARE(f->modulo->Columnas(), 5);
        QCOMPARE(f->modulo->Filas(), 3);
        QCOMPARE(Parte<QComboBox>(f->modulo.get(), "cbColumnas")->currentText(), QStringLiteral("5"));
        f->modulo->Poner_Disposicion(4, 2);
        const QSize cliente = f->modulo->Vista()->viewport()->size();
        // Worked example for a viewport of 800x500 with 4 columns and 2 rows. Width is 800/4 − 7 −
        // 26/4 = 200 − 7 − 6 = 187, with integer division. Height is 500/2 − 7 − 12 − 2 = 229.
        QCOMPARE(f->modulo->Tamano_Tarjeta(), QSize(cliente.width() / 4 - 7 - 26 / 4, cliente.height() / 2 - 7 - 12 - 2));
        // The delegate returns the card size even when given an empty option and index.
        QCOMPARE(f->modulo->Delegado()->sizeHint({}, {}), f->modulo->Tamano_Tarjeta());
        // Closing and reopening shows that the chosen 4x2 layout is restored.
        f->modulo->close();
        f->Abrir();
        QCOMPARE(f->modulo->Columnas(), 4);
        QCOMPARE(Parte<QComboBox>(f->modulo.get(), "cbFilas")->currentText(), QStringLiteral("2"));
    }

    // A wall of pictures of several shapes: each card shows its own picture,
    // stretched into it, once the background has decoded them.
    void muroConMiniaturas()
    {
        const QColor cielos[] = {QColor(70, 130, 200), QColor(230, 140, 60), QColor(90, 170, 110),
                                 QColor(170, 90, 170), QColor(200, 80, 80),  QColor(60, 160, 170),
                                 QColor(150, 150, 70), QColor(100, 100, 200)};
        const QSize formas[] = {{640, 480}, {480, 640}, {800, 450}, {500, 500}};
        // Dates run from 2024-01-10 to 2024-08-10, so the wall's date order matches the loop order
        // and card i is "Photo i+1". The "0%1" pattern only holds for single-digit months.
        for (int i = 0; i < 8; ++i)
            Entrada(QStringLiteral("Photo %1").arg(i + 1), QStringLiteral("2024-0%1-10 12:00:00").arg(i + 1),
                    Paisaje(formas[i % 4], cielos[i]));
        f->Abrir();
        f->modulo->Poner_Disposicion(4, 2);
        QListView *vista = f->modulo->Vista();
        vista->viewport()->grab(); // the first paint asks for the thumbnails
        QTRY_COMPARE(f->modulo->Delegado()->Miniaturas()->Pendientes(), 0);
        // This second grab happens after decoding, so the cards now paint thumbnails rather than
        // placeholders.
        const QImage muro = vista->viewport()->grab().toImage();
        for (int i = 0; i < 8; ++i) {
            const QRect tarjeta = vista->visualRect(vista->model()->index(i, vista->modelColumn()));
            const QColor centro = muro.pixelColor(tarjeta.center());
            // Each channel may differ from the sky colour by less than 25, which absorbs JPEG loss
            // and scaling.
            const bool igual = qAbs(centro.red() - cielos[i].red()) < 25 && qAbs(centro.green() - cielos[i].green()) < 25
                               && qAbs(centro.blue() - cielos[i].blue()) < 25;
            QVERIFY2(igual, qPrintable(QStringLiteral("card %1: %2").arg(i).arg(centro.name())));
        }
        Capturar_Si_Pedida(f->modulo.get(), "KQ_CAPTURA_FOTOS", false);
    }

    // A wide and a tall picture keep their shapes: each fills its card's
    // box in one direction, centred in the other.
    void miniaturasConProporcion()
    {
        // A 4:1 wide picture and a 1:4 tall one, each in a colour the other lacks.
        const struct {
            QSize tamano;
            QColor color;
        } fotos[] = {{{800, 200}, QColor(200, 30, 30)}, {{200, 800}, QColor(30, 160, 30)}};
        for (int i = 0; i < 2; ++i)
            Entrada(QStringLiteral("Photo %1").arg(i), QStringLiteral("2024-0%1-10 12:00:00").arg(i + 1),
                    Jpeg(fotos[i].tamano, fotos[i].color));
        f->Abrir();
        f->modulo->Poner_Disposicion(4, 2);
        QListView *vista = f->modulo->Vista();
        vista->viewport()->grab();
        QTRY_COMPARE(f->modulo->Delegado()->Miniaturas()->Pendientes(), 0);
        const QImage muro = vista->viewport()->grab().toImage();
        for (int i = 0; i < 2; ++i) {
            // Shrinks the card rectangle by one pixel on every side before scanning it.
            const QRect caja = vista->visualRect(vista->model()->index(i, vista->modelColumn())).adjusted(1, 1, -1, -1);
            QRect pintada;
            // Builds the bounding box of every pixel within 40 per channel of the picture's
            // colour, by uniting 1x1 rectangles.
            for (int y = caja.top(); y <= caja.bottom(); ++y)
                for (int x = caja.left(); x <= caja.right(); ++x) {
                    const QColor c = muro.pixelColor(x, y);
                    const QColor &e = fotos[i].color;
                    if (qAbs(c.red() - e.red()) < 40 && qAbs(c.green() - e.green()) < 40 && qAbs(c.blue() - e.blue()) < 40)
                        pintada |= QRect(x, y, 1, 1);
                }
            const QString que = QStringLiteral("card %1: %2 in %3").arg(i).arg(QDebug::toString(pintada), QDebug::toString(caja));
            const bool ancha = fotos[i].tamano.width() > fotos[i].tamano.height();
            // Splits the painted box into its long side, along the picture's long axis, and its
            // short side.
            const int largo = ancha ? pintada.width() : pintada.height(), corto = ancha ? pintada.height() : pintada.width();
            QVERIFY2(qAbs(largo - (ancha ? caja.width() : caja.height())) <= 2, qPrintable(que));
            // The 4:1 proportion must hold within 8 pixels. For example, a 180-pixel-long side
            // expects a short side near 45, because 45 × 4 = 180.
            QVERIFY2(qAbs(corto * 4 - largo) <= 8, qPrintable(que));
            // The centres of the painted area and the box may differ by at most 2 pixels in
            // Manhattan distance.
            QVERIFY2(qAbs((pintada.center() - caja.center()).manhattanLength()) <= 2, qPrintable(que));
        }
    }

    // Thumbnails come from the background, scaled into their box; a damaged
    // picture gives none and is not decoded again.
    void miniaturasEnSegundoPlano()
    {
        // Used alone, with no view, so the queue can be observed directly.
        TMiniaturasFondo miniaturas;
        QSignalSpy listas(&miniaturas, &TMiniaturasFondo::Lista);
        const QByteArray grande = Jpeg({1600, 800}, Qt::blue);
        // The first request for an image not yet decoded returns a null image and queues the
        // decode.
        QVERIFY(miniaturas.Miniatura(grande, {100, 100}).isNull());
        QVERIFY(miniaturas.Miniatura(grande, {100, 100}).isNull()); // queued once
        QVERIFY(miniaturas.Miniatura("not a picture", {100, 100}).isNull());
        // Two jobs are pending: one for the JPEG despite its two requests, and one for the bytes
        // that are not a picture.
        QCOMPARE(miniaturas.Pendientes(), 2);
        // Lista fires once per finished job, and the failed decode counts as one of them.
        QTRY_COMPARE(listas.count(), 2);
        // 1600x800 scaled into a 100x100 box keeps its 2:1 ratio: 100x50.
        QCOMPARE(miniaturas.Miniatura(grande, {100, 100}).size(), QSize(100, 50));
        // The failed picture still yields nothing, and since Pendientes stays 0, asking again
        // queued no new job.
        QVERIFY(miniaturas.Miniatura("not a picture", {100, 100}).isNull());
        QCOMPARE(miniaturas.Pendientes(), 0);
    }
};

// QTEST_MAIN generates main(), which runs every private slot as a test and wraps each one in init
// and cleanup.
QTEST_MAIN(tst_FormFotos)
#include "tst_FormFotos.moc"
