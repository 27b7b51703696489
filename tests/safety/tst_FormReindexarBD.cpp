/*
 * Tests the window that compacts or repairs the data tables. Each test prepares a data folder
 * through TBasePrueba and sets the answers TAvisosGrabados will give to the window's questions. It
 * then opens the window in one mode and presses its accept button. Afterwards it checks the
 * recorded questions and notices, the table files on disk and what the database reads. cleanup
 * closes the data after every test, so the next Preparar starts from its own folder.
 */
#include "safety/FormReindexarBD.h"
#include "tests/safety/BasePrueba.h"

#include "data/MantenimientoTablas.h"
#include "engine/FicherosTabla.h"

#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {
// Full path of a table's file in the current data folder, named the way FicherosTabla names it.
QString Fichero(const QString &tabla)
{
    return FicherosTabla::Ruta_Tabla(Carpeta_Datos(), tabla);
}

// Builds the window in the given mode, shows it and clicks BtnAceptar. Both out-parameters are
// optional. They are read after the click, so they report the state the run left. The window
// itself is destroyed when this function returns.
void Ejecutar_Ventana(TFormReindexarBD::TModo modo, bool *abierta = nullptr, int *barra = nullptr)
{
    TFormReindexarBD w(modo);
    w.show();
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("BtnAceptar")), Qt::LeftButton);
    if (abierta)
        *abierta = w.isVisible();
    if (barra)
        *barra = w.findChild<QProgressBar *>(QStringLiteral("BarraProgreso"))->value();
}

}

class tst_FormReindexarBD : public QObject {
    Q_OBJECT

    TBasePrueba base_;

private slots:
    // Closing the data after each test lets the next test's Preparar reopen a folder of its own.
    void cleanup() { base_.Cerrar_Datos(); }

    // Compressing gives the space of deleted rows back, keeps no copies and
    // leaves the data readable.
    void comprimir()
    {
        base_.Preparar(0);
        // 400 rows go in and all but those with Id up to 10 are deleted. The file then holds the
        // space of 390 dead rows, and its size is measured before compressing.
        TBasePrueba::Insertar(0, 400);
        base_.datos->SesionBds().Ejecutar(QStringLiteral("delete from BdPpal where Id > 10"));
        const qint64 antes = QFileInfo(Fichero(QStringLiteral("BdPpal"))).size();
        TAvisosGrabados avisos;
        avisos.respuestas = {true};
        int barra = -1;
        Ejecutar_Ventana(TFormReindexarBD::mdCompactar, nullptr, &barra);
        QCOMPARE(avisos.preguntas, QStringList{"Do you want to start the data compression now?"});
        QCOMPARE(avisos.avisos, QStringList{"The data compression has finished successfully"});
        // The bar advances one step per table, so it ends at the number of table files the folder
        // lists.
        QCOMPARE(barra, int(FicherosTabla::Tablas_Carpeta(Carpeta_Datos()).size()));
        QVERIFY(QFileInfo(Fichero(QStringLiteral("BdPpal"))).size() < antes);
        // Backup-copy extensions are checked in both letter cases: none may remain after the run.
        QCOMPARE(QDir(Carpeta_Datos()).entryList({"*.BBK", "*.DBK", "*.IBK", "*.bbk", "*.dbk", "*.ibk"}), QStringList());
        QCOMPARE(base_.Diario().size(), 10);
    }

    // A damaged table is rebuilt; the user is told what was saved, and the
    // reopened database reads it.
    void repararTablaDanada()
    {
        base_.Preparar(0);
        // The table is damaged with the data closed, then the data is reopened so the window runs
        // against an open database.
        base_.Cerrar_Datos();
        Danar_Paises();
        base_.Abrir_Datos();
        TAvisosGrabados avisos;
        avisos.respuestas = {true};
        Ejecutar_Ventana(TFormReindexarBD::mdReparar);
        QCOMPARE(avisos.preguntas, QStringList{"Do you want to start the data repairing now?"});
        QCOMPARE(avisos.avisos.size(), 2);
        QVERIFY2(avisos.avisos[0].startsWith(
                     QStringLiteral("The table BdPaises has been repaired: 30 rows recovered, 0 rows lost.")),
                 qPrintable(avisos.avisos[0]));
        QCOMPARE(avisos.avisos[1], QStringLiteral("The data repairing has finished successfully"));
        QVERIFY(MantenimientoTablas::Comprobar_Fichero(Fichero(QStringLiteral("BdPaises")), {}));
        QCOMPARE(base_.datos->SesionBds().Ejecutar(QStringLiteral("select count(*) from BdPaises")).filas[0][0].toInt(),
                 30);
    }

    // A table that cannot be repaired is reported by name and stops the run:
    // the tables after it are left as they are, and no success is told.
    void tablaIrreparableDetiene()
    {
        base_.Preparar(0);
        base_.Cerrar_Datos();
        Danar_Paises();
        const QStringList tablas = FicherosTabla::Tablas_Carpeta(Carpeta_Datos());
        // The test relies on BdAgenda being the first table listed. Ruining it then stops the run
        // before BdPaises is reached.
        QCOMPARE(tablas.first(), QStringLiteral("BdAgenda"));
        Escribir(Fichero(QStringLiteral("BdAgenda")), QByteArray(5000, 'x'));
        TAvisosGrabados avisos;
        avisos.respuestas = {true};
        Ejecutar_Ventana(TFormReindexarBD::mdReparar);
        QCOMPARE(avisos.avisos.size(), 1);
        for (const char *parte : {"Error repairing the file \"BdAgenda\"", "The table BdAgenda cannot be repaired"})
            QVERIFY2(avisos.avisos[0].contains(QLatin1String(parte)), qPrintable(avisos.avisos[0]));
        // The unreadable BdAgenda is left byte for byte, and BdPaises stays damaged because the
        // run never got to it.
        QCOMPARE(Leer(Fichero(QStringLiteral("BdAgenda"))), QByteArray(5000, 'x'));
        QVERIFY(!MantenimientoTablas::Comprobar_Fichero(Fichero(QStringLiteral("BdPaises")), {}));
    }

    // No table, or No to the question: nothing is done.
    void sinTrabajo()
    {
        base_.Preparar(0);
        base_.Cerrar_Datos();
        TAvisosGrabados avisos;
        bool abierta = false;
        // No answer is set, so the start question gets no Yes: the window stays open and nothing
        // is announced.
        Ejecutar_Ventana(TFormReindexarBD::mdCompactar, &abierta);
        QVERIFY(abierta);
        QCOMPARE(avisos.avisos, QStringList());

        // Every table file is removed, so the repair finds nothing under its mask.
        for (const QString &t : FicherosTabla::Tablas_Carpeta(Carpeta_Datos()))
            QVERIFY(QFile::remove(Fichero(t)));
        avisos.respuestas = {true};
        Ejecutar_Ventana(TFormReindexarBD::mdReparar, &abierta);
        // The notice uses \r as a line break and shows the data folder's *.dat mask with native
        // separators. In this case the window closes.
        QCOMPARE(avisos.avisos, QStringList{QStringLiteral("There are no files associated with the following mask:\r\"%1\"")
                                                 .arg(QDir::toNativeSeparators(Unir_Ruta(Carpeta_Datos(), "*.dat")))});
        QVERIFY(!abierta);
    }
};

QTEST_MAIN(tst_FormReindexarBD)
#include "tst_FormReindexarBD.moc"
