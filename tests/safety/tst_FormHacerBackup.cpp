/*
 * Drives the backup window on a fresh base of three diary entries: the choice of archive name and
 * folder, a full backup and what it saves, the ways it ends without a copy, and the start-up
 * reminder. The window's widgets are found by child object name, and the settings record returned
 * by Opc is what the window reads and writes. TAvisosGrabados records the questions and messages
 * shown and supplies the scripted answers. Each test starts from a base prepared in init and
 * closes the data module in cleanup.
 */
#include "safety/FormHacerBackup.h"
#include "tests/safety/BasePrueba.h"

#include "core/ConvencionesFecha.h"

#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {
// The live settings record; tests set fields here before opening the window and read back what it
// stores.
TOpciones &Opc()
{
    return Opciones_Programa().Registro();
}

// Lookups by object name: renaming these widgets in the form breaks the tests with a null pointer.
QLineEdit *Carpeta(TFormHacerBackup &w)
{
    return w.findChild<QLineEdit *>(QStringLiteral("edDirBackup"));
}

QPushButton *Aceptar(TFormHacerBackup &w)
{
    return w.findChild<QPushButton *>(QStringLiteral("BtnAceptar"));
}
}

class tst_FormHacerBackup : public QObject {
    Q_OBJECT

    TBasePrueba base_;

private slots:
    void init() { base_.Preparar(3); }
    void cleanup() { base_.Cerrar_Datos(); }

    // The file-name choice starts from the stored one only when windows
    // remember their parameters; the preview follows it; an empty folder
    // keeps Aceptar disabled.
    void nombreYCarpeta_data()
    {
        QTest::addColumn<bool>("paramVentanas");
        QTest::addColumn<int>("guardado");
        QTest::addColumn<bool>("conFecha");
        // Stored value 1 means the dateless name and 0 the dated one; when windows do not remember
        // parameters the dated name is chosen whatever is stored.
        QTest::newRow("remembered, without date") << true << 1 << false;
        QTest::newRow("not remembered") << false << 1 << true;
        QTest::newRow("remembered, with date") << true << 0 << true;
    }
    void nombreYCarpeta()
    {
        QFETCH(bool, paramVentanas);
        QFETCH(int, guardado);
        QFETCH(bool, conFecha);
        Opc().ParamVentanas = paramVentanas;
        Opc().NombreFichBackup = quint8(guardado);
        TFormHacerBackup w;
        w.show();
        QCOMPARE(w.findChild<QRadioButton *>(QStringLiteral("rbConFecha"))->isChecked(), conFecha);
        const QString nombre = Nombre_Fichero_Backup(Nombre_Producto(), Etiqueta_Version(), conFecha);
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("LblNombreFich"))->text(), nombre);
        // A freshly prepared base has no last backup date yet.
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("LblFechaUltBackup"))->text(),
                 QStringLiteral("No backup available"));
        QVERIFY(!Aceptar(w)->isEnabled());
        // A folder of blanks counts as empty.
        Carpeta(w)->setText(QStringLiteral("  "));
        QVERIFY(!Aceptar(w)->isEnabled());
        Carpeta(w)->setText(base_.tmp.filePath(QStringLiteral("x//y")));
        QVERIFY(Aceptar(w)->isEnabled());
        // The doubled separator is collapsed and a separator added before the file name, so x//y
        // gives tmp/x/y/ followed by the name.
        QCOMPARE(w.Archivo(), base_.tmp.filePath(QStringLiteral("x/y/")) + nombre);
    }

    // The archive holds every table file and nothing else; the engine's
    // leftovers are deleted first; the choice and the date are saved.
    void copiaCompleta()
    {
        // A leftover file with the engine's .DBK extension that the backup must delete before
        // archiving.
        Escribir(Unir_Ruta(Carpeta_Datos(), QStringLiteral("BdPpal.DBK")), "leftover");
        const QString carpeta = Carpeta_Nueva(base_.tmp, QStringLiteral("Copias"));
        TAvisosGrabados avisos;
        QString archivo;
        {
            TFormHacerBackup w;
            w.show();
            Carpeta(w)->setText(carpeta);
            w.findChild<QRadioButton *>(QStringLiteral("rbSinFecha"))->click();
            archivo = w.Archivo();
            QTest::mouseClick(Aceptar(w), Qt::LeftButton);
        }
        QCOMPARE(avisos.avisos, QStringList{"The backup operation has finished successfully"});
        QVERIFY(!QFileInfo::exists(Unir_Ruta(Carpeta_Datos(), QStringLiteral("BdPpal.DBK"))));
        QList<TEntradaBackup> entradas;
        TBackupFile lector;
        QVERIFY(lector.Leer_Contenido(archivo, entradas));
        QStringList nombres;
        for (const auto &e : entradas)
            nombres << QFileInfo(e.nombre).fileName();
        QStringList tablas;
        // The archive lists exactly the data files, in the same order, with lower-case names.
        for (const QString &f : Lista_Ficheros_Datos(Carpeta_Datos()))
            tablas << QFileInfo(f).fileName().toLower();
        QCOMPARE(nombres, tablas);
        QVERIFY(tablas.contains(QStringLiteral("bdppal.dat")));
        // The archive's title decrypts with the program key to the archive's own file name.
        QCOMPARE(Descifrar_Titulo(lector.ReadInfo(archivo), Clave_Programa_Actual()), QFileInfo(archivo).fileName());

        // What was saved is what a new run reads.
        QVERIFY(Opc().FechaUltBackup != 0);
        const double fecha = Opc().FechaUltBackup;
        bool nueva = false, obsoleta = false;
        // Reading the settings again shows the date and the dateless choice were written out, not
        // only kept in memory.
        Opciones_Programa().Leer_Opciones(nueva, obsoleta);
        QCOMPARE(double(Opc().FechaUltBackup), fecha);
        QCOMPARE(int(Opc().NombreFichBackup), 1);
    }

    // Refusing to create the folder or to overwrite an archive keeps the
    // window open with nothing done; a backup that fails asks to try again,
    // and No leaves the last backup date as it was.
    void sinCopia_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("preguntas");
        QTest::addColumn<bool>("abierta");
        QTest::newRow("folder not created") << "carpeta"
                                            << QStringList{"The following directory does not exist:\r%1\r\rDo you "
                                                           "want to create it?"}
                                            << true;
        QTest::newRow("archive not overwritten")
            << "existe" << QStringList{"This backup file already exists:\r%2\r\rDo you want overwrite it?"} << true;
        QTest::newRow("archive cannot be written, no retry")
            << "fallo"
            << QStringList{"This backup file already exists:\r%2\r\rDo you want overwrite it?",
                           "The backup has not been completed.\r\rDo you want to make the backup again?"}
            << false;
    }
    void sinCopia()
    {
        QFETCH(QString, caso);
        QFETCH(QStringList, preguntas);
        QFETCH(bool, abierta);
        // Copias does not exist yet, which triggers the create-folder question in the first case.
        const QString carpeta = base_.tmp.filePath(QStringLiteral("Copias"));
        TAvisosGrabados avisos;
        TFormHacerBackup w;
        w.show();
        Carpeta(w)->setText(carpeta);
        const QString archivo = w.Archivo();
        if (caso == QLatin1String("existe"))
            Escribir(archivo, "older archive");
        if (caso == QLatin1String("fallo")) {
            // A directory at the archive's path makes it count as existing and unwritable: the
            // answers are Yes to overwrite and No to trying again.
            QVERIFY(QDir().mkpath(archivo)); // a folder where the archive goes
            avisos.respuestas = {true, false};
        }
        QTest::mouseClick(Aceptar(w), Qt::LeftButton);
        // The expected texts use \r for line breaks; %1 is the folder as typed and %2 the archive
        // path with native separators.
        for (QString &p : preguntas)
            p = p.replace(QLatin1String("%1"), carpeta).replace(QLatin1String("%2"), QDir::toNativeSeparators(archivo));
        QCOMPARE(avisos.preguntas, preguntas);
        QCOMPARE(w.isVisible(), abierta);
        // Still the 0 of a fresh base: no case records a backup date.
        QCOMPARE(double(Opc().FechaUltBackup), 0.0);
        if (caso == QLatin1String("existe"))
            QCOMPARE(Leer(archivo), QByteArray("older archive"));
        // The data module's session stays open whatever the outcome.
        QVERIFY(base_.datos->SesionBds().Abierta());
    }

    // The start-up reminder asks with the configured number of days, and Yes
    // opens the backup window.
    void recordatorio_data()
    {
        QTest::addColumn<int>("hace");
        QTest::addColumn<bool>("avisar");
        QTest::addColumn<bool>("pregunta");
        QTest::newRow("25 days, every 10") << 25 << true << true;
        QTest::newRow("9 days, every 10") << 9 << true << false;
        QTest::newRow("reminder off") << 25 << false << false;
    }
    void recordatorio()
    {
        QFETCH(int, hace);
        QFETCH(bool, avisar);
        QFETCH(bool, pregunta);
        // A fixed today: 25 days back is past the 10-day interval and asks, 9 days back is not;
        // the question names the interval, 10, not the days elapsed.
        const QDate hoy(2026, 12, 14);
        Opc().AvisarBackup = avisar;
        Opc().DiasBackup = 10;
        Opc().FechaUltBackup = FechaHora_A_Dias(QDateTime(hoy.addDays(-hace), QTime(9, 0)));
        TAvisosGrabados avisos;
        // Yes to the reminder, which should then open the backup window.
        avisos.respuestas = {true};
        QStringList vistas;
        QTimer cierre;
        // Every 20 ms, closes the active modal tFormBase and records its object name, so the modal
        // window Recordar_Backup opens does not block the test.
        connect(&cierre, &QTimer::timeout, this, [&vistas] {
            if (auto *w = qobject_cast<tFormBase *>(QApplication::activeModalWidget())) {
                vistas << w->objectName();
                w->close();
            }
        });
        cierre.start(20);
        TFormHacerBackup::Recordar_Backup(hoy);
        QCOMPARE(avisos.preguntas,
                 pregunta ? QStringList{"10 days have elapsed since you made the last backup of your local "
                                        "databases.\r\rDo you want to make a backup now?"}
                          : QStringList());
        QCOMPARE(vistas, pregunta ? QStringList{"FormHacerBackup"} : QStringList());
    }
};

QTEST_MAIN(tst_FormHacerBackup)
#include "tst_FormHacerBackup.moc"
