/*
 * Tests the backup and restore windows end to end. TBasePrueba prepares a data folder with a given
 * number of diary entries, and Archivo_De archives a folder the way the backup window does.
 * Contenido is compared before and after to show that a refused restore changed nothing. Questions
 * and notices go through TAvisosGrabados or a handler installed on TCanalAvisos. Password prompts
 * go through TRespuestasPassword, which counts how many were asked. The registry options
 * FechaUltBackup and DirBackup steer which archive the restore window proposes and whether it asks
 * a second time.
 */
#include "safety/FormHacerBackup.h"
#include "safety/FormRestaurarBackup.h"
#include "tests/CapturaPrueba.h"
#include "tests/safety/BasePrueba.h"

#include "core/ConvencionesFecha.h"
#include "core/CanalAvisos.h"
#include "core/PasswordPrograma.h"
#include "data/MantenimientoTablas.h"
#include "engine/FicherosTabla.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// The program's registry options, which the windows read and the tests change to steer them.
TOpciones &Opc()
{
    return Opciones_Programa().Registro();
}

// Finds a button by object name and clicks it. On a missing or disabled button, QVERIFY records
// the failure and returns from this helper only, so the caller goes on.
template <typename W>
void Pulsar(W &ventana, const char *boton)
{
    auto *b = ventana.template findChild<QPushButton *>(QLatin1String(boton));
    QVERIFY(b && b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
}

// Types the archive path, then runs the optional hook before pressing accept. A test can therefore
// replace the window's callbacks before the restore starts.
void Restaurar_Con_Ventana(const QString &archivo, const std::function<void(TFormRestaurarBackup &)> &preparar = {})
{
    TFormRestaurarBackup w;
    w.show();
    w.findChild<QLineEdit *>(QStringLiteral("edFichBackup"))->setText(archivo);
    if (preparar)
        preparar(w);
    Pulsar(w, "BtnAceptar");
}

// Message shared by several kinds of refusal: damaged archive, refused password and cancelled disk
// prompt.
const QString kNoConcedido = QStringLiteral("Access to the selected backup is not granted");
}

class tst_FormRestaurarBackup : public QObject {
    Q_OBJECT

    TBasePrueba base_;

    // A data folder whose diary table is enciphered under the access
    // password "antigua", archived as the backup window would.
    QString Archivo_Password_Antigua()
    {
        // A second installation folder gets its own tables and two entries. Only its BdPpal is
        // moved from the default table password to the one derived from "antigua".
        const QString otra = Carpeta_Nueva(base_.tmp, QStringLiteral("OtraInstalacion"));
        Crear_Tablas(otra);
        TBasePrueba::Insertar(0, 2, otra);
        FicherosTabla::Cambiar_Password(FicherosTabla::Ruta_Tabla(otra, QStringLiteral("BdPpal")),
                                        TSecretos::Actuales().Password_Tablas_Defecto(),
                                        Password_Tablas(QStringLiteral("antigua")));
        return base_.Archivo_De(otra, QStringLiteral("CopiasAntiguas"));
    }

private slots:
    void cleanup() { base_.Cerrar_Datos(); }

    // A backup made through its window, the data changed, the restore
    // through its window: the first state is back, and nothing of the
    // restore is left beside the data folder.
    void copiaCambioYRestauracion()
    {
        base_.Preparar(5);
        const QStringList primero = base_.Diario();
        // The folder does not exist yet, so the window asks to create it; that is the single Yes
        // answer.
        const QString carpeta = base_.tmp.filePath(QStringLiteral("Copias"));
        TAvisosGrabados avisos;
        avisos.respuestas = {true}; // create the folder
        QString archivo;
        {
            TFormHacerBackup w;
            w.show();
            w.findChild<QLineEdit *>(QStringLiteral("edDirBackup"))->setText(carpeta);
            // The archive name is read from the window before accepting, so the test knows which
            // file the backup writes.
            archivo = w.Archivo();
            Capturar_Si_Pedida(&w, "KQ_CAPTURA_BACKUP");
            Pulsar(w, "BtnAceptar");
            QVERIFY(!w.isVisible());
        }
        QCOMPARE(avisos.avisos, QStringList{"The backup operation has finished successfully"});
        QVERIFY(QFileInfo(archivo).isFile());
        // A successful backup records its date, so FechaUltBackup is no longer zero.
        QVERIFY(Opc().FechaUltBackup != 0);
        QCOMPARE(base_.Diario(), primero); // the database is open again

        base_.datos->SesionBds().Ejecutar(QStringLiteral("delete from BdPpal where sNombre = 'Entry 1'"));
        base_.datos->SesionBds().Ejecutar(QStringLiteral("insert into BdPpal (sNombre) values ('Later')"));
        QVERIFY(base_.Diario() != primero);

        // The window proposes the archive of the last backup.
        Opc().DirBackup = carpeta;
        avisos.avisos.clear();
        avisos.preguntas.clear();
        avisos.respuestas = {true, true};
        {
            TFormRestaurarBackup w;
            w.show();
            QCOMPARE(QDir::fromNativeSeparators(w.findChild<QLineEdit *>(QStringLiteral("edFichBackup"))->text()),
                     archivo);
            Capturar_Si_Pedida(&w, "KQ_CAPTURA_RESTAURAR");
            Pulsar(w, "BtnAceptar");
            QVERIFY(!w.isVisible());
        }
        // The question starts with the archive path in native separators, followed by \r line
        // breaks.
        QVERIFY(avisos.preguntas.value(0).startsWith(
            QStringLiteral("This backup is going to be restored\r%1\r\r").arg(QDir::toNativeSeparators(archivo))));
        QCOMPARE(avisos.avisos, QStringList{"The restore operation has finished successfully"});
        QCOMPARE(base_.Diario(), primero);
        // Only the Datos folder may remain among Datos* entries, and the temporary Restaurar
        // folder must be gone.
        const QStringList junto = QDir(base_.tmp.path()).entryList({QStringLiteral("Datos*")}, QDir::AllEntries);
        QCOMPARE(junto, QStringList{"Datos"});
        QVERIFY(!QFileInfo::exists(Unir_Ruta(Carpeta_Temp(), QStringLiteral("Restaurar"))));
    }

    // Each archive that must not be restored is refused with its message,
    // and the data folder is left byte for byte as it was.
    void restauracionRechazada_data()
    {
        // caso picks how the archive is spoiled, mensaje is the last notice expected, passwords
        // are the prompt's answers in order, and pedidas is how many prompts must appear. For
        // example, two wrong passwords give two prompts and two "not valid" notices. An empty list
        // cancels the first prompt, giving one prompt.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QStringList>("passwords");
        QTest::addColumn<int>("pedidas");
        QTest::newRow("damaged archive") << "danado" << kNoConcedido << QStringList() << 1;
        QTest::newRow("not an archive") << "basura" << "The selected file is not a backup of this program"
                                        << QStringList() << 0;
        QTest::newRow("another program's archive")
            << "ajeno" << "The selected file is not a backup of this program" << QStringList() << 0;
        QTest::newRow("diary table under an unknown password")
            << "password" << kNoConcedido << QStringList{"mala", "peor"} << 2;
        QTest::newRow("password prompt cancelled") << "password" << kNoConcedido << QStringList() << 1;
        QTest::newRow("failure after the first table")
            << "interrumpido" << "An error has been found while restoring the backup" << QStringList() << 0;
    }
    void restauracionRechazada()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensaje);
        QFETCH(QStringList, passwords);
        QFETCH(int, pedidas);
        base_.Preparar(3);
        QString archivo = base_.Archivo_De(Carpeta_Datos(), QStringLiteral("Copias"));
        QVERIFY(!archivo.isEmpty());
        if (caso == QLatin1String("danado")) {
            QFile f(archivo);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Cutting the archive to two thirds of its size leaves a file that starts like an
            // archive but cannot be read through.
            QVERIFY(f.resize(f.size() * 2 / 3));
        } else if (caso == QLatin1String("basura")) {
            Escribir(archivo, QByteArray(3000, '\x7f'));
        } else if (caso == QLatin1String("ajeno")) {
            TBackupFile b;
            // The archive is built with the current program key but a title for another program.
            // Only the title tells it apart.
            b.setBackupTitle(Titulo_Backup(QStringLiteral("Backup OtherDiary 1.00.bck"), Clave_Programa_Actual()));
            QVERIFY(b.Backup(Lista_Ficheros_Datos(Carpeta_Datos()), archivo));
        } else if (caso == QLatin1String("password")) {
            archivo = Archivo_Password_Antigua();
        }
        // The data moved on since the archive, so any table put back would show.
        for (const char *tabla : {"BdAgenda", "BdPpal"})
            base_.datos->SesionBds().Ejecutar(QStringLiteral("insert into %1 (sNombre) values ('Later')").arg(tabla));
        // The snapshot is taken after those inserts, so any table the refused restore put back
        // would differ from it.
        const auto antes = TBasePrueba::Contenido();
        const QStringList diario = base_.Diario();

        TAvisosGrabados avisos;
        avisos.respuestas = {true, true};
        TRespuestasPassword teclado;
        teclado.respuestas = passwords;
        // Only the "interrumpido" case changes the window. It keeps the window's own progress
        // handler, remembers the first file name reported, and sets seguir to false when a
        // different non-empty name comes. The restore therefore stops after the first table. The
        // lambda is mutable so that primero persists between calls.
        Restaurar_Con_Ventana(archivo, [&](TFormRestaurarBackup &w) {
            if (caso != QLatin1String("interrumpido"))
                return;
            auto propio = w.MiBackup().OnProgress;
            w.MiBackup().OnProgress = [propio, primero = QString()](TBackupFile *b, const QString &fichero,
                                                                   TPercentage p, bool &seguir) mutable {
                propio(b, fichero, p, seguir);
                if (primero.isEmpty())
                    primero = fichero;
                else if (!fichero.isEmpty() && fichero != primero)
                    seguir = false;
            };
        });

        // Only the last notice is compared, since earlier ones may be "The password is not valid".
        QCOMPARE(avisos.avisos.value(avisos.avisos.size() - 1), mensaje);
        QCOMPARE(teclado.pedidas, pedidas);
        // One "not valid" notice per wrong password typed. For example, {"mala", "peor"} gives
        // two. A cancelled prompt or any other case gives none.
        QCOMPARE(avisos.avisos.count(QStringLiteral("The password is not valid")), caso == "password" ? passwords.size() : 0);
        QCOMPARE(TBasePrueba::Contenido(), antes);
        QCOMPARE(base_.Diario(), diario); // and the database works
    }

    // The restored personal tables end under the current access password
    // whatever the archive was made under; an older password is asked once,
    // and the reopened database reads the diary.
    void passwordDelArchivo_data()
    {
        QTest::addColumn<bool>("antigua");
        QTest::addColumn<QString>("actual");
        QTest::newRow("older password, none now") << true << QString();
        QTest::newRow("older password, another now") << true << QStringLiteral("Actual 3");
        QTest::newRow("no password, one now") << false << QStringLiteral("Actual 3");
    }
    void passwordDelArchivo()
    {
        QFETCH(bool, antigua);
        QFETCH(QString, actual);
        base_.Preparar(4);
        // By default the archive holds two entries under "antigua". Without an older password it
        // is a plain archive of the current folder, which holds four.
        QString archivo = Archivo_Password_Antigua();
        if (!antigua)
            archivo = base_.Archivo_De(Carpeta_Datos(), QStringLiteral("Copias"));
        if (!actual.isEmpty())
            Password_Programa().Establecer_Password(actual, Opc());
        TAvisosGrabados avisos;
        avisos.respuestas = {true, true};
        TRespuestasPassword teclado;
        teclado.respuestas = {"antigua"};
        Restaurar_Con_Ventana(archivo);
        Password_Programa().Restaurar_Memoria({});

        // The prompt appears only for the archive made under "antigua", and it is answered with
        // that word.
        QCOMPARE(teclado.pedidas, antigua ? 1 : 0);
        QCOMPARE(avisos.avisos.value(avisos.avisos.size() - 1), QStringLiteral("The restore operation has finished successfully"));
        QCOMPARE(base_.Diario(), antigua ? QStringList({"Entry 0", "Entry 1"})
                                         : QStringList({"Entry 0", "Entry 1", "Entry 2", "Entry 3"}));
        // Password_Fichero is given every candidate, so a table left under the default or the old
        // password would come back as that value instead of the expected one.
        const QByteArray defecto = TSecretos::Actuales().Password_Tablas_Defecto();
        const QByteArray esperada = actual.isEmpty() ? defecto : Password_Tablas(actual);
        const QList<QByteArray> todas{defecto, Password_Tablas(QStringLiteral("antigua")), esperada};
        for (const char *t : {"BdPpal", "BdMiembros"}) {
            const QString fichero = FicherosTabla::Ruta_Tabla(Carpeta_Datos(), QLatin1String(t));
            QCOMPARE(MantenimientoTablas::Password_Fichero(fichero, todas), esperada);
        }
        const QString ppal = FicherosTabla::Ruta_Tabla(Carpeta_Datos(), QStringLiteral("BdPpal"));
        // A separate shell tool opens BdPpal with the expected password and counts its rows: 2
        // from the older archive, 4 from the plain one.
        QCOMPARE(Contar_Con_Shell(ppal, esperada), antigua ? QStringLiteral("2") : QStringLiteral("4"));
    }

    // An archive in volumes whose later disks are elsewhere: each disk is
    // asked for as the restore reaches it; a cancelled prompt leaves the
    // data folder as it was.
    void discosSiguientes_data()
    {
        QTest::addColumn<bool>("insertar");
        QTest::newRow("each disk inserted when asked") << true;
        QTest::newRow("the disk prompt cancelled") << false;
    }
    void discosSiguientes()
    {
        QFETCH(bool, insertar);
        // 300 entries make the archive large enough to span several volumes.
        base_.Preparar(300);
        const QString archivo = base_.Archivo_De(Carpeta_Datos(), QStringLiteral("Disquetes"), 17000);
        const QStringList primero = base_.Diario();
        const QString cajon = Carpeta_Nueva(base_.tmp, QStringLiteral("Cajon"));
        QStringList fuera;
        // Volumes are moved from number 2 upward until one has no file. Only the first volume
        // stays beside the archive.
        for (int n = 2; QFileInfo::exists(Nombre_Volumen(archivo, n)); ++n) {
            const QString volumen = Nombre_Volumen(archivo, n);
            QVERIFY(QFile::rename(volumen, Unir_Ruta(cajon, QFileInfo(volumen).fileName())));
            fuera << QFileInfo(volumen).fileName();
        }
        // At least two volumes must be away, so the restore has to ask more than once.
        QVERIFY(fuera.size() >= 2);
        base_.datos->SesionBds().Ejecutar(QStringLiteral("delete from BdPpal where sNombre = 'Entry 1'"));
        const auto antes = TBasePrueba::Contenido();

        QStringList pedidos;
        QStringList avisos;
        // Notices are collected, and any question other than a disk prompt is answered Yes. A disk
        // prompt is recorded. With insertar, the disk number is taken from the fourth word, so
        // "Please insert disk 2 ..." gives 2. That volume is moved back and the rename's result
        // becomes the answer. Without insertar the prompt gets No.
        TCanalAvisos::Instalar([&](const QString &, const QString &texto, int) { avisos << texto; },
                               [&](const QString &, const QString &texto, bool, int, int) {
            if (!texto.startsWith(QStringLiteral("Please insert disk ")))
                return true;
            pedidos << texto;
            if (!insertar)
                return false;
            // The disk asked for goes back beside the archive, and stays.
            const int disco = texto.section(QLatin1Char(' '), 3, 3).toInt();
            const QString volumen = Nombre_Volumen(archivo, disco);
            return QFile::rename(Unir_Ruta(cajon, QFileInfo(volumen).fileName()), volumen);
        });
        Restaurar_Con_Ventana(archivo);
        // Empty handlers replace these lambdas, so nothing calls into the locals they capture
        // after this test.
        TCanalAvisos::Instalar({}, {});

        QVERIFY(!pedidos.isEmpty());
        // The first volume is already in place, so the first prompt must be for disk 2.
        QVERIFY2(pedidos[0].startsWith(QStringLiteral("Please insert disk 2 ")), qPrintable(pedidos[0]));
        if (insertar) {
            QCOMPARE(avisos, QStringList{"The restore operation has finished successfully"});
            QCOMPARE(base_.Diario(), primero);
        } else {
            QCOMPARE(avisos, QStringList{kNoConcedido});
            QCOMPARE(TBasePrueba::Contenido(), antes);
        }
    }

    // An archive older than the last backup is restored only after two Yes
    // answers; No to the second leaves everything as it was.
    void archivoAnteriorAlUltimoBackup()
    {
        base_.Preparar(2);
        const QString archivo = base_.Archivo_De(Carpeta_Datos(), QStringLiteral("Copias"));
        // Setting the last backup date to tomorrow makes any archive made now older than the last
        // backup.
        Opc().FechaUltBackup = FechaHora_A_Dias(QDateTime::currentDateTime().addDays(1));
        base_.datos->SesionBds().Ejecutar(QStringLiteral("insert into BdPpal (sNombre) values ('Later')"));
        const auto antes = TBasePrueba::Contenido();
        TAvisosGrabados avisos;
        // Yes to the restore question, then No to the question about the older date.
        avisos.respuestas = {true, false};
        Restaurar_Con_Ventana(archivo);
        QCOMPARE(avisos.preguntas.size(), 2);
        QVERIFY(avisos.preguntas[1].startsWith(QStringLiteral("Do you still want to restore the backup dated ")));
        QCOMPARE(avisos.avisos, QStringList());
        QCOMPARE(TBasePrueba::Contenido(), antes);
    }

    void archivoInexistente()
    {
        base_.Preparar(0);
        TAvisosGrabados avisos;
        // The path names a file that is never created.
        Restaurar_Con_Ventana(base_.tmp.filePath(QStringLiteral("none.bck")));
        QCOMPARE(avisos.avisos, QStringList{"The backup file does no exist"});
    }
};

QTEST_MAIN(tst_FormRestaurarBackup)
#include "tst_FormRestaurarBackup.moc"
