/*
 * Each test prepares a fresh base folder in init and sets the options record, then opens the main
 * window itself through Abrir_Principal, which gives the window the test's data module and wires
 * only the diary module to it. The window is destroyed in cleanup before the data is closed, and
 * the position file setting is cleared after it. The test programs are installed once in
 * initTestCase into a temporary folder that is put ahead of the inherited PATH. The shared
 * TFormComun is also created once and lives across all tests.
 */
#include "app/FormPrincipal.h"
#include "core/EstadoPrograma.h"
#include "modules/FormBdPpal.h"
#include "services/FormComun.h"
#include "widgets/VariablesForma.h"

#include "tests/ProgramasPrueba.h"
#include "tests/safety/BasePrueba.h"

#include <QAction>
#include <QSettings>
#include <QToolBar>
#include <QtTest>

#include <memory>

// The main window's maintenance and desktop-program actions on a fresh base
// folder, checked in the tables, the position file and the processes they
// leave; questions are answered through the message channel.
class tst_MantenimientoPrincipal : public QObject {
    Q_OBJECT

    TBasePrueba base_;
    // Kept for the whole test case, so Arranques_Programa_Prueba and Programa_Prueba_Vivo can read
    // the programs' records from it after the window has started them.
    QTemporaryDir programas_;
    std::unique_ptr<TPathPrueba> path_;
    std::unique_ptr<TFormComun> comun_;
    // Declared last, so it is destroyed before comun_ and base_; cleanup also resets it explicitly
    // before it closes the data.
    std::unique_ptr<TFormPrincipal> principal_;

    // Searches only the window's descendants, not its own actions() list, and returns null when no
    // action has that name.
    QAction *Accion(const char *nombre) const
    {
        for (QAction *a : principal_->findChildren<QAction *>())
            if (a->objectName() == QLatin1String(nombre))
                return a;
        return nullptr;
    }
    // Asks base_.datos for its session on every call instead of keeping one, so it follows a
    // session that the maintenance actions close and reopen.
    Sesion &S() { return base_.datos->SesionBds(); }
    // Takes the first column of the first row, so the query must return at least one row; a
    // count(*) always does.
    int Contar(const QString &sql) { return S().Ejecutar(sql).filas[0][0].toInt(); }
    // This is the window-position file inside the test's temporary folder. init points
    // TVariablesForma at it, and limpiarConfiguraciones writes and reads it with QSettings.
    QString Posiciones() const { return QDir(base_.tmp.path()).filePath(QStringLiteral("KweQuillbook.ini")); }

    void Abrir_Principal()
    {
        // Only slot 1 is filled, so the diary is the only module these tests can open, and it
        // works on the same data module as the window.
        TFormPrincipal::TModulos modulos;
        TFormModuloDatos *datos = base_.datos.get();
        modulos[1] = [datos](QWidget *padre) -> tFormMdi * { return new TFormBdPpal(padre, datos); };
        principal_ = std::make_unique<TFormPrincipal>(datos, modulos);
        // Set before show(), ahead of the deferred start that the next lines wait for.
        principal_->backupOfrecido = true;
        principal_->show();
        QVERIFY(QTest::qWaitForWindowExposed(principal_.get()));
        QTRY_VERIFY(Accion("OpcBandejaCerrar")->isEnabled()); // the deferred start has run
        // The module is opened only after the deferred start has run.
        principal_->Abrir_Modulo(1);
        QVERIFY(principal_->Modulo(1));
    }

private slots:
    void initTestCase()
    {
        // Stand-ins for the desktop's calculator and text editor, found first on PATH.
        Instalar_Programa_Prueba(programas_.path(), QStringLiteral("gnome-calculator"));
        Instalar_Programa_Prueba(programas_.path(), QStringLiteral("gnome-text-editor"));
        path_ = std::make_unique<TPathPrueba>(QStringList{programas_.path(), QString::fromLocal8Bit(qgetenv("PATH"))});
        comun_ = std::make_unique<TFormComun>();
    }

    void init()
    {
        // These option values overwrite the in-memory record after the base folder has been
        // prepared, so each test starts from the same settings.
        base_.Preparar(0);
        TOpciones &o = Opciones_Programa().Registro();
        o.NumEjecuciones = 2;
        o.VentanaIni = 4;
        o.PosicionVentanas = false;
        o.AvisarBackup = false;
        TVariablesForma::Global().FicheroPosiciones = Posiciones();
    }

    void cleanup()
    {
        // The window, which holds a pointer to the data module, goes before the data is closed.
        principal_.reset();
        base_.Cerrar_Datos();
        TVariablesForma::Global().FicheroPosiciones.clear();
    }

    void cleanupTestCase()
    {
        comun_.reset();
        path_.reset();
    }

    // Sample entries, members and attachments go; the user's own records and
    // the sample member one of them names stay; the data is reopened.
    void borrarRegistrosPrueba()
    {
        // Ana is a sample member that the user's own entry 'mine' refers to, so she must be kept.
        // Bruno is referenced by nothing, so he is deleted.
        const qint64 ana = S().Ejecutar("insert into BdMiembros (sNombre, fPrueba) values ('Ana', ?)", {true}).ultimoId;
        S().Ejecutar("insert into BdMiembros (sNombre, fPrueba) values ('Bruno', ?)", {true});
        const qint64 muestra =
            S().Ejecutar("insert into BdPpal (sNombre, pMiembro, fPrueba) values ('sample', ?, ?)", {ana, true}).ultimoId;
        S().Ejecutar("insert into BdPpal (sNombre, pMiembro, fPrueba) values ('mine', ?, ?)", {ana, false});
        // The attachment is not a sample record, but it belongs to the sample entry, so it is
        // removed along with that entry; the report counts it as 1 attachment, and BdBlobs reports
        // 0 sample deletions.
        S().Ejecutar("insert into BdBlobs (TipoBlob, pFuncion, pRegistro, fPrueba) values (2, 2, ?, ?)", {muestra, false});
        Abrir_Principal();
        QVERIFY(Accion("AccBorrarRegistrosPrueba")->isEnabled());
        TAvisosGrabados avisos;
        // The first answer is no. The question is asked, both diary entries are still there and
        // the module stays open.
        avisos.respuestas = {false};
        Accion("AccBorrarRegistrosPrueba")->trigger();
        QCOMPARE(avisos.preguntas, QStringList{"Do you want to delete all the sample records of the program?\r\r(new "
                                               "records entered by the user will not be deleted)"});
        QCOMPARE(Contar("select count(*) from BdPpal"), 2);
        QVERIFY(principal_->Modulo(1));

        avisos.respuestas = {true};
        Accion("AccBorrarRegistrosPrueba")->trigger();
        // After a yes, the action closes the module and reopens the data, and the window is left
        // enabled again.
        QVERIFY(!principal_->Modulo(1));
        QVERIFY(principal_->isEnabled());
        QCOMPARE(avisos.avisos, QStringList{"The sample records have been deleted.\r\r"
                                            "BdPpal: 1 sample records deleted, with 1 attachments\r"
                                            "BdMiembros: 1 sample records deleted; 1 kept because your own records "
                                            "refer to them\r"
                                            "BdBlobs: 0 sample records deleted"});
        // The reopened session reads what is left.
        QVERIFY(base_.datos->Bases_Datos_Abiertas());
        QCOMPARE(base_.Diario(), QStringList{"mine"});
        QCOMPARE(Contar("select count(*) from BdMiembros"), 1);
        QCOMPARE(Contar("select count(*) from BdBlobs"), 0);
        // The diary opens again over the reopened session.
        principal_->Abrir_Modulo(1);
        QVERIFY(principal_->Modulo(1));
    }

    // The user's automatic layouts go, named ones and other users' stay; the
    // tool bars return to their built places keeping their visibility; a
    // damaged table is repaired and the data reopened.
    void limpiarConfiguraciones()
    {
        Abrir_Principal();
        // The arguments are the user, the fUsuario flag and the name. Of the four rows, only user
        // 0's automatic layouts ("Defecto", "Ultima") are expected to go, leaving "0 Mine" and "7
        // Ultima".
        const auto fila = [this](int usuario, bool nombrada, const char *nombre) {
            S().Ejecutar("insert into BdConfig (pUsuario, sForm, sComponente, fUsuario, fBorrar, sNombre) values "
                         "(?, 'FormBdPpal', 'cxGridVista', ?, ?, ?)",
                         {usuario, nombrada, false, nombre});
        };
        fila(0, false, "Defecto");
        fila(0, false, "Ultima");
        fila(0, true, "Mine");
        fila(7, false, "Ultima");
        // Modules, permanent tables and the session are closed, so the BdPaises file is damaged
        // while nothing has it open; the data is then reopened.
        principal_->Cerrar_Modulos();
        base_.datos->Cerrar_Bases_Datos_Permanentes();
        S().Cerrar();
        Danar_Paises();
        base_.datos->Abrir_Bases_Datos();
        QVERIFY(base_.datos->Abrir_Bases_Datos_Permanentes(false));
        {
            // The block scope makes QSettings write the file and release it before the action
            // runs.
            QSettings ini(Posiciones(), QSettings::IniFormat);
            // The Barras key must be removed by the action, while the Left key must survive.
            ini.setValue(QStringLiteral("FormBdPpal/Barras"), QByteArray("layout"));
            ini.setValue(QStringLiteral("FormBdPpal/Left"), 10);
        }
        auto *barra = principal_->findChild<QToolBar *>(QStringLiteral("dxBarPrincipal"));
        // The main bar is moved to the left area and hidden. Afterwards it must be back in the top
        // area and still hidden.
        principal_->addToolBar(Qt::LeftToolBarArea, barra);
        barra->hide();
        principal_->Abrir_Modulo(1);

        TAvisosGrabados avisos;
        avisos.respuestas = {true};
        Accion("AccLimpiarBdConfig")->trigger();
        QCOMPARE(avisos.preguntas, QStringList{"Do you want to set default values to the configuration of all data grids?"});
        QVERIFY(!principal_->Modulo(1));
        QVERIFY(principal_->isEnabled());
        QStringList quedan;
        for (const auto &f : S().Ejecutar("select pUsuario, sNombre from BdConfig order by Id").filas)
            quedan << QStringLiteral("%1 %2").arg(f[0].toInt()).arg(f[1].toString());
        QCOMPARE(quedan, (QStringList{"0 Mine", "7 Ultima"}));
        QCOMPARE(principal_->toolBarArea(barra), Qt::TopToolBarArea);
        QVERIFY(barra->isHidden());
        QSettings ini(Posiciones(), QSettings::IniFormat);
        QVERIFY(!ini.contains(QStringLiteral("FormBdPpal/Barras")));
        QCOMPARE(ini.value(QStringLiteral("FormBdPpal/Left")).toInt(), 10);
        QCOMPARE(avisos.avisos.size(), 1);
        QVERIFY2(avisos.avisos[0].startsWith(QLatin1String("The table BdPaises has been repaired: 30 rows recovered")),
                 qPrintable(avisos.avisos[0]));
        // After the repair, the table file itself must pass the check, not only the row count.
        QVERIFY(MantenimientoTablas::Comprobar_Fichero(FicherosTabla::Ruta_Tabla(Carpeta_Datos(), "BdPaises"), {}));
        QCOMPARE(Contar("select count(*) from BdPaises"), 30);
    }

    // The calculator and the editor start once while they run, the editor in
    // the base folder, and end with the program.
    void programasEscritorio()
    {
        Abrir_Principal();
        // Each action is triggered twice, yet each program must be recorded as started only once.
        for (const char *accion : {"AccCalculadoraWin", "AccBlocNotas"}) {
            QVERIFY2(Accion(accion)->isEnabled(), accion);
            Accion(accion)->trigger();
            Accion(accion)->trigger();
        }
        // The editor's single start is recorded with the base folder.
        QTRY_COMPARE(Arranques_Programa_Prueba(programas_.path(), "gnome-text-editor"), QStringList{base_.tmp.path()});
        QTRY_COMPARE(Arranques_Programa_Prueba(programas_.path(), "gnome-calculator").size(), 1);
        QTRY_VERIFY(Programa_Prueba_Vivo(programas_.path(), "gnome-calculator"));
        QTRY_VERIFY(Programa_Prueba_Vivo(programas_.path(), "gnome-text-editor"));
        // The checks after destroying the window use QVERIFY, not QTRY, so both programs must
        // already be ended when the destructor returns.
        principal_.reset();
        QVERIFY(!Programa_Prueba_Vivo(programas_.path(), "gnome-calculator"));
        QVERIFY(!Programa_Prueba_Vivo(programas_.path(), "gnome-text-editor"));
    }

    // Without any of them installed, the actions are disabled and say why,
    // over the translated hints.
    void sinProgramas()
    {
        QTemporaryDir vacia;
        // PATH holds only an empty folder for the rest of this test, and it is set before the
        // window is built.
        TPathPrueba path({vacia.path()});
        Abrir_Principal();
        QVERIFY(!Accion("AccCalculadoraWin")->isEnabled());
        QVERIFY(Accion("AccCalculadoraWin")->toolTip().startsWith(
            QLatin1String("No calculator is installed (gnome-calculator, kcalc,")));
        QVERIFY(!Accion("AccBlocNotas")->isEnabled());
        QVERIFY(Accion("AccBlocNotas")->toolTip().startsWith(QLatin1String("No text editor is installed (")));
        // The printer set-up action is disabled here as well, with a fixed hint.
        QVERIFY(!Accion("AccConfigImpresora")->isEnabled());
        QCOMPARE(Accion("AccConfigImpresora")->toolTip(),
                 QStringLiteral("Each print-out chooses its printer and page in its own print dialog"));
    }
};

QTEST_MAIN(tst_MantenimientoPrincipal)
#include "tst_MantenimientoPrincipal.moc"
