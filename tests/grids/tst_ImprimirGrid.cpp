/*
 * Builds reports from a grouped and filtered grid view with Informe_Grid, and from a vertical grid
 * with Informe_Vertical_Grid. It checks their pages and elements, and the text pdftotext extracts
 * from the saved PDF, skipping that part when no text comes back. init installs a TCanalAvisos
 * pair that ignores warnings and records every question, answering no, so ImprimirGrid never waits
 * on a dialog. cleanup installs empty handlers before dropping the view.
 */
#include "VistaPrueba.h"
#include "core/CanalAvisos.h"
#include "grids/ImprimirGrid.h"
#include "grids/ImprimirVerticalGrid.h"
#include "grids/VerticalGrid.h"
#include "grids/tInfocxGrid.h"

#include <QBuffer>
#include <QImage>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The report of a grid over a real diary: its rows, groups, totals, filter
// bar and page bands, checked in the printed PDF; the large-report question.
class tst_ImprimirGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<TVistaPrueba> p;
    // Holds the PDF, which each Texto_Pdf call writes over under the same name.
    QTemporaryDir dir_;
    QStringList preguntas_;
    tInfocxGrid *Info() { return p->vista->Info(); }

    // Returns an empty string when pdftotext is not found, which callers take as the reason to
    // skip. A failed save returns "error: " and the message, so the result is not empty and the
    // text checks fail showing it. The -layout option keeps each printed line on one text line,
    // which the order checks below rely on. The "-" argument sends the text to standard output,
    // which is read after waiting up to a minute.
    QString Texto_Pdf(const TInforme &informe)
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            return {};
        const QString pdf = dir_.filePath(QStringLiteral("grid.pdf"));
        QString error;
        if (!informe.Grabar_Pdf(pdf, &error))
            return QStringLiteral("error: ") + error;
        QProcess proceso;
        proceso.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        proceso.waitForFinished(60000);
        return QString::fromUtf8(proceso.readAllStandardOutput());
    }

private slots:
    void init()
    {
        p = std::make_unique<TVistaPrueba>();
        preguntas_.clear();
        TCanalAvisos::Instalar([](const QString &, const QString &, int) {},
                               [this](const QString &, const QString &texto, bool, int, int) {
                                   preguntas_ << texto;
                                   return false;
                               });
    }
    void cleanup()
    {
        // Empty handlers, so no later test calls the lambda that captures this object.
        TCanalAvisos::Instalar({}, {});
        p.reset();
    }

    void pdf_del_grid_agrupado_y_filtrado()
    {
        TEstadoVista &e = Info()->estado;
        // Keeps rows with Entero over 5 and adds a sum of Entero, shown for each group and for the
        // whole view.
        e.filtro << TCondicionFiltro{QStringLiteral("Entero"), QStringLiteral(">"), 5};
        e.sumarios << TSumario{QStringLiteral("Entero"), TipoSumario::Suma, {}};
        // A condition on a column that cannot be filtered is neither applied nor shown.
        e.Columna(QStringLiteral("sNombre"))->filtrable = false;
        e.filtro << TCondicionFiltro{QStringLiteral("sNombre"), QStringLiteral("="), QStringLiteral("Nada")};
        p->vista->Agrupar(QStringLiteral("sMiembro"));
        // Created before Filtro_Cambiado so the signal cannot be emitted before the spy is
        // listening.
        QSignalSpy totales(Info(), &tInfocxGrid::Totales_Calculados); // they follow the background count
        Info()->Filtro_Cambiado();
        QVERIFY(totales.wait());
        QCOMPARE(Texto_Barra_Filtro(*Info()), QStringLiteral("Entero > 5"));
        TImpresoraGrid impresora;
        impresora.cabecera = QStringLiteral("Casa Ruiz");
        impresora.pie = QStringLiteral("Usuario Ana");
        // The printer's header and footer and the title given here must all appear on the single
        // page.
        const TInforme informe = Informe_Grid(*Info(), impresora, QStringLiteral("Entradas del diario"));
        QCOMPARE(informe.Paginas.size(), 1);
        const QString texto = Texto_Pdf(informe);
        if (texto.isEmpty())
            QSKIP("pdftotext is not installed");
        // 50 is Ana's group sum and 75 the view's total, as the checks further down place them.
        for (const char *esperado : {"Entradas del diario", "Casa Ruiz", "Usuario Ana", "Page 1 of 1", "Entero > 5",
                                     "Miembro: Ana", "Miembro: Carla", "Paseo", "Viaje", "Cena", "Descripción", "75"})
            QVERIFY2(texto.contains(QString::fromUtf8(esperado)), qPrintable(QString::fromUtf8(esperado) + "\n" + texto));
        // Filtered out: the rows and the group left without rows.
        for (const char *ausente : {"Fiesta", "Compra", "Bruno"})
            QVERIFY2(!texto.contains(QString::fromUtf8(ausente)), qPrintable(texto));
        // Groups come in the view's order, their rows under them.
        QVERIFY(texto.indexOf(QStringLiteral("Miembro: Ana")) < texto.indexOf(QStringLiteral("Paseo")));
        QVERIFY(texto.indexOf(QStringLiteral("Viaje")) < texto.indexOf(QStringLiteral("Miembro: Carla")));
        QVERIFY(texto.indexOf(QStringLiteral("Miembro: Carla")) < texto.indexOf(QStringLiteral("Cena")));
        // Each group closes with its footer: Ana's sum between her rows and
        // Carla's group, the view's total last.
        const auto entre = [](const QString &t, const char *desde, const char *hasta) {
            // Text from the first occurrence of desde up to the first of hasta; both are assumed
            // present and in that order.
            const int a = int(t.indexOf(QLatin1String(desde)));
            return t.mid(a, t.indexOf(QLatin1String(hasta)) - a);
        };
        QVERIFY2(entre(texto, "Viaje", "Miembro: Carla").contains(QStringLiteral("50")), qPrintable(texto));
        // The last 75 in the text must come after Carla's rows.
        QVERIFY(texto.indexOf(QStringLiteral("Cena")) < texto.lastIndexOf(QStringLiteral("75")));
        // Without group footers only the view's total closes the report.
        e.opciones.pieGrupos = 0;
        const QString sinPies = Texto_Pdf(Informe_Grid(*Info(), impresora, QStringLiteral("Entradas del diario")));
        QVERIFY2(!entre(sinPies, "Viaje", "Miembro: Carla").contains(QStringLiteral("50")), qPrintable(sinPies));
    }

    void titulo_en_cabecera_y_paginas()
    {
        // The recursive query inserts 300 rows, "Fila 1" to "Fila 300", each with Entero equal to
        // its number, enough for more than two pages.
        p->diario.dm->SesionBds().Ejecutar(QStringLiteral(
            "insert into BdPpal (Fecha, sNombre, pMiembro, Entero, fPrueba) "
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) "
            "select '2022-01-01 00:00:00', 'Fila ' || i, 1, i, 0 from n"));
        Info()->Filtro_Cambiado();
        TImpresoraGrid impresora;
        impresora.tituloEnCabecera = true;
        // With tituloEnCabecera set and no title given, the report has no title of its own and the
        // page header carries one instead.
        const TInforme informe = Informe_Grid(*Info(), impresora, {});
        QVERIFY(informe.Paginas.size() > 2);
        QVERIFY(informe.Titulo.isEmpty());
        const QString texto = Texto_Pdf(informe);
        if (texto.isEmpty())
            QSKIP("pdftotext is not installed");
        // With three pages, for example, the last page reads "Page 3 of 3".
        const QString ultima = QStringLiteral("Page %1 of %1").arg(informe.Paginas.size());
        QVERIFY2(texto.contains(ultima), qPrintable(texto));
        // The companion's title heads every page.
        QCOMPARE(texto.count(QStringLiteral("Diario")), informe.Paginas.size());
    }

    void confirmacion_de_informes_grandes()
    {
        TImpresoraGrid impresora;
        // Without a printer nothing happens, not even the question.
        QVERIFY(!ImprimirGrid(p->vista, nullptr, {}, false));
        // 3996 more rows make the 4001 counted below, so the diary starts with five.
        p->diario.dm->SesionBds().Ejecutar(QStringLiteral(
            "insert into BdPpal (Fecha, sNombre, pMiembro, Entero, fPrueba) "
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3996) "
            "select '2022-01-01 00:00:00', 'Fila', 1, 0, 0 from n"));
        Info()->Filtro_Cambiado();
        QCOMPARE(Info()->ContarRegistros(), 4001);
        // Declined: no report.
        QVERIFY(!ImprimirGrid(p->vista, &impresora, {}, false));
        QCOMPARE(preguntas_.size(), 1);
        QVERIFY(preguntas_[0].startsWith(QStringLiteral("This database currently contains 4001 available records.")));
    }

    // One record as caption and value rows under its categories; rows without
    // a value and the categories they leave empty are not printed.
    void informe_del_grid_vertical()
    {
        // A 40 by 30 red image saved as PNG into memory, then stored as Paseo's Imagen.
        QImage imagen(40, 30, QImage::Format_RGB32);
        imagen.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        imagen.save(&buffer, "PNG");
        Dataset &qry = *p->diario.dm->QryPpal;
        p->diario.dm->SesionBds().Ejecutar(QStringLiteral("update BdPpal set Imagen = ? where sNombre = 'Paseo'"), {png});
        TVerticalGrid grid;
        // Three categories: the first with four fields, Varios with only mVinculo, and Imagen with
        // the image field.
        grid.Agregar_Categoria(QStringLiteral("Titulo"), QStringLiteral("Diary"));
        for (const char *campo : {"Fecha", "sNombre", "mNotas", "Entero"})
            grid.Agregar_Fila(QLatin1String(campo));
        grid.Agregar_Categoria(QStringLiteral("Varios"), QStringLiteral("Miscelaneous"));
        grid.Agregar_Fila(QStringLiteral("mVinculo"));
        grid.Agregar_Categoria(QStringLiteral("Imagen"), QStringLiteral("Image"));
        grid.Agregar_Fila(QStringLiteral("Imagen"));
        // Run after the update so the grid reads the stored image, before Localizar moves the
        // query to Paseo.
        Info()->Filtro_Cambiado();
        QVERIFY(qry.Localizar(QStringLiteral("sNombre"), QStringLiteral("Paseo")));
        grid.Poner_Dataset(&qry);
        TImpresoraGrid impresora;
        impresora.cabecera = QStringLiteral("Casa Ruiz");
        const TInforme informe = Informe_Vertical_Grid(grid, impresora, QStringLiteral("Entrada actual"));
        QCOMPARE(informe.Paginas.size(), 1);
        // The image is checked among the page's elements, since pdftotext gives only text.
        const bool conImagen = std::any_of(informe.Paginas[0].Elementos.cbegin(), informe.Paginas[0].Elementos.cend(),
                                           [](const TElementoInforme &e) { return !e.Imagen.isNull(); });
        QVERIFY(conImagen);
        const QString texto = Texto_Pdf(informe);
        if (texto.isEmpty())
            QSKIP("pdftotext is not installed");
        for (const char *esperado : {"Entrada actual", "Casa Ruiz", "Diary", "Descripción", "Paseo", "10", "Image"})
            QVERIFY2(texto.contains(QString::fromUtf8(esperado)), qPrintable(QString::fromUtf8(esperado) + "\n" + texto));
        // Cena belongs to another entry, so only the current record is printed.
        for (const char *ausente : {"Miscelaneous", "mNotas", "Cena"})
            QVERIFY2(!texto.contains(QString::fromUtf8(ausente)), qPrintable(texto));

        // No printer, or a grid without a dataset, gives false.
        QVERIFY(!ImprimirVerticalGrid(&grid, nullptr, {}));
        grid.Poner_Dataset(nullptr);
        QVERIFY(!ImprimirVerticalGrid(&grid, &impresora, {}));
    }
};

QTEST_MAIN(tst_ImprimirGrid)
#include "tst_ImprimirGrid.moc"
