/*
 * Runs Recifrar_Tablas on a fresh data folder created by Crear_Tablas for each test. The program
 * password is held by Password_Programa and the options live under a temporary folder.
 * TInterfazPrueba is installed as the data interface, so the progress steps of the routine are
 * counted and can be made to throw at a chosen step, and its logged errors are kept next to the
 * warnings recorded by TAvisosGrabados. Each test sets or removes the program password and calls
 * Recifrar_Tablas with the key the tables currently use. It then checks which candidate key opens
 * each table, the raw file bytes, and that no temporary files are left.
 */
#include "core/PasswordPrograma.h"
#include "data/InterfazDatos.h"
#include "data/MantenimientoTablas.h"
#include "data/RecifradoTablas.h"
#include "engine/FicherosTabla.h"

#include "tests/FicherosPrueba.h"
#include "tests/OpcionesPrueba.h"
#include "tests/data/CarpetaPrueba.h"

namespace {

// Progress steps and logged errors of the data layer; a step can be made to fail.
class TInterfazPrueba : public TInterfazDatos {
public:
    // Counts every Avanzar call in a run, across all progress objects; init resets it.
    int pasos = 0;
    // -1 never matches, because pasos starts at 0 and only grows.
    int fallarEnPaso = -1;
    QStringList errores;

    class TProgreso : public TProgresoDatos {
    public:
        explicit TProgreso(TInterfazPrueba &i) : i_(i) {}
        void Iniciar(const QString &, const QString &, int) override {}
        void Avanzar() override
        {
            // Pre-increment makes the call whose number equals fallarEnPaso throw. With
            // fallarEnPaso 50, the 50th call throws and leaves pasos at 50.
            if (++i_.pasos == i_.fallarEnPaso)
                throw std::runtime_error("the disk is full");
        }
        void Llenar() override {}

    private:
        TInterfazPrueba &i_;
    };

    // Each progress object writes into this interface, so the counts of all objects add up in
    // pasos.
    std::unique_ptr<TProgresoDatos> Crear_Progreso() override { return std::make_unique<TProgreso>(*this); }
    // Errors are appended in order so they can be compared with the shown warnings.
    void Registrar_Error(const QString &texto) override { errores << texto; }
};

} // namespace

// Re-enciphering the personal tables under the access password: set,
// changed and removed, and a failure half-way that leaves both tables as
// they were.
class tst_RecifradoTablas : public QObject {
    Q_OBJECT

    QTemporaryDir base_;
    QString datos_;
    TInterfazPrueba interfaz_;
    std::unique_ptr<TAvisosGrabados> canal_;
    // The key tables carry when no program password is set; after Eliminar_Password the tables are
    // expected back under it.
    const QByteArray defecto_ = TSecretos::Actuales().Password_Tablas_Defecto();

    QString Tabla(const char *t) const { return FicherosTabla::Ruta_Tabla(datos_, QLatin1String(t)); }
    // Returns whichever candidate key opens the table file.
    std::optional<QByteArray> Password_De(const char *t, const QList<QByteArray> &candidatas) const
    {
        return MantenimientoTablas::Password_Fichero(Tabla(t), candidatas);
    }

private slots:
    void initTestCase()
    {
        // Option writes go under the temporary folder.
        Preparar_Opciones(base_.path());
        canal_ = std::make_unique<TAvisosGrabados>();
        // Stays installed for the whole case. cleanupTestCase clears the global pointer before
        // interfaz_ itself is destroyed.
        Poner_Interfaz_Datos(&interfaz_);
    }
    void init()
    {
        // A new folder each time, so enciphered tables from one test never reach the next.
        datos_ = Carpeta_Nueva(base_, QStringLiteral("Datos"));
        Crear_Tablas(datos_);
        Opciones_Programa().Opciones_Defecto();
        Password_Programa().Restaurar_Memoria({});
        canal_->avisos.clear();
        interfaz_.pasos = 0;
        interfaz_.fallarEnPaso = -1;
        interfaz_.errores.clear();
    }
    void cleanupTestCase()
    {
        Poner_Interfaz_Datos(nullptr);
        canal_.reset();
    }

    void fijarCambiarYEliminar()
    {
        TOpciones &o = Opciones_Programa().Registro();
        TPasswordPrograma &password = Password_Programa();
        // The test derives the same table keys from the typed passwords so it knows which key to
        // expect.
        const QByteArray primera = Password_Tablas(QStringLiteral("Primera 1"));
        const QByteArray segunda = Password_Tablas(QStringLiteral("Segunda 2"));
        const QList<QByteArray> todas{defecto_, primera, segunda};

        password.Establecer_Password(QStringLiteral("Primera 1"), o);
        QVERIFY(Recifrar_Tablas(datos_, {}));
        // A full run over both tables takes 100 progress steps.
        QCOMPARE(interfaz_.pasos, 100);
        for (const char *t : {"BdPpal", "BdMiembros"})
            QCOMPARE(Password_De(t, todas), primera);
        QCOMPARE(Password_De("BdAgenda", todas), QByteArray());  // the other tables stay plain

        password.Establecer_Password(QStringLiteral("Segunda 2"), o);
        // The previous key is passed so the routine can open the tables it enciphered in the step
        // before.
        QVERIFY(Recifrar_Tablas(datos_, primera));
        for (const char *t : {"BdPpal", "BdMiembros"})
            QCOMPARE(Password_De(t, todas), segunda);
        // Contar_Con_Shell opens the table from outside the program. With the new key the count
        // query succeeds; with the old key SQLite refuses the file.
        QCOMPARE(Contar_Con_Shell(Tabla("BdPpal"), segunda), QStringLiteral("0"));
        const QString viejo = Contar_Con_Shell(Tabla("BdPpal"), primera);
        QVERIFY2(viejo.contains(QStringLiteral("file is encrypted or is not a database")), qPrintable(viejo));

        password.Eliminar_Password(o);
        QVERIFY(Recifrar_Tablas(datos_, segunda));
        for (const char *t : {"BdPpal", "BdMiembros"})
            QCOMPARE(Password_De(t, todas), defecto_);
        QVERIFY(canal_->avisos.isEmpty());
        // No *.kqtmp* working copies remain after a successful run.
        QCOMPARE(QDir(datos_).entryList({QStringLiteral("*.kqtmp*")}), QStringList());
    }

    // A failure after the first table: both tables keep their bytes and
    // their old password, the reason is shown and logged.
    void falloTrasLaPrimeraTabla()
    {
        const QByteArray ppal = Leer(Tabla("BdPpal"));
        const QByteArray miembros = Leer(Tabla("BdMiembros"));
        // This is step 50 of the 100 that a full run takes.
        interfaz_.fallarEnPaso = 50;
        Password_Programa().Establecer_Password(QStringLiteral("Nunca 5"), Opciones_Programa().Registro());
        QVERIFY(!Recifrar_Tablas(datos_, {}));
        // The throw ends the run, so no step after the 50th is counted.
        QCOMPARE(interfaz_.pasos, 50);
        QCOMPARE(Leer(Tabla("BdPpal")), ppal);
        QCOMPARE(Leer(Tabla("BdMiembros")), miembros);
        for (const char *t : {"BdPpal", "BdMiembros"})
            QCOMPARE(Password_De(t, {Password_Tablas(QStringLiteral("Nunca 5")), defecto_}), defecto_);
        QCOMPARE(QDir(datos_).entryList({QStringLiteral("*.kqtmp*")}), QStringList());
        QCOMPARE(canal_->avisos.size(), 1);
        // The warning starts with the fixed text and ends with the exception's message.
        QVERIFY(canal_->avisos[0].startsWith(QStringLiteral("The personal tables could not be enciphered with the "
                                                             "new password; they keep the previous one.")));
        QVERIFY(canal_->avisos[0].endsWith(QStringLiteral("the disk is full")));
        // The same texts go to Registrar_Error as are shown.
        QCOMPARE(interfaz_.errores, canal_->avisos);
    }

    // Tables under a password the program does not know are left alone.
    void passwordDesconocida()
    {
        // Only BdPpal moves to a key the program does not hold; BdMiembros stays on the default
        // one.
        FicherosTabla::Cambiar_Password(Tabla("BdPpal"), defecto_, "ajena");
        const QByteArray ppal = Leer(Tabla("BdPpal"));
        const QByteArray miembros = Leer(Tabla("BdMiembros"));
        Password_Programa().Establecer_Password(QStringLiteral("Nueva 77"), Opciones_Programa().Registro());
        QVERIFY(!Recifrar_Tablas(datos_, {}));
        QCOMPARE(Leer(Tabla("BdPpal")), ppal);
        // BdMiembros, which the default key still opens, is left byte for byte as it was as well.
        QCOMPARE(Leer(Tabla("BdMiembros")), miembros);
        QVERIFY(canal_->avisos.value(0).contains(QStringLiteral("The table BdPpal cannot be opened with the current password")));
    }
};

QTEST_MAIN(tst_RecifradoTablas)
#include "tst_RecifradoTablas.moc"
