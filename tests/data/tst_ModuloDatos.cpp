/*
 * Tests the data module against a temporary folder of local tables. It covers stamping rows before
 * posting, the live twin datasets that write rows and mirror them into the grid queries, refresh
 * flags and the function-to-dataset registry. It also covers blob and member-record housekeeping,
 * rights when not connected, bulk deletion and fields left out of search. A stub interface
 * supplies a padded, over-long user name and skips waits. Tables are created once. init installs
 * the interface, builds a fresh module, empties every local table and opens the grid and twin
 * diary queries. cleanup destroys the module before removing the interface.
 */
#include "data/ModuloDatos.h"

#include "CarpetaPrueba.h"
#include "data/InterfazDatos.h"
#include "data/ModDatosAux.h"
#include "engine/Campo.h"
#include "engine/Sesion.h"

#include <QFile>
#include <QTest>

namespace {

// Stub interface: the user name has spaces around it and is longer than 15 characters, and Esperar
// returns at once.
class TInterfazPrueba : public TInterfazDatos {
public:
    QString Nombre_Usuario() override { return QStringLiteral("  ana.garcia.lopez.de.la.vega "); }
    void Esperar(int) override {}
};

} // namespace

class TestModuloDatos : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    TInterfazPrueba interfaz;
    std::unique_ptr<TFormModuloDatos> dm;

    // Adds a test-flagged diary row through the live twin and returns the Id that posting gave it.
    qint64 Insertar_Por_Gemelo(const QString &nombre)
    {
        auto &vivo = *dm->QryPpalVivo;
        vivo.Anadir();
        vivo.Campo_Por_Nombre("Fecha")->Poner(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
        vivo.Campo_Por_Nombre("sNombre")->Poner(nombre);
        vivo.Campo_Por_Nombre("fPrueba")->Poner(true);
        vivo.Grabar();
        return vivo.Campo_Por_Nombre("Id")->Entero();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        Crear_Tablas(dir.path());
    }
    void init()
    {
        // The interface is in place before the module is built and is removed only after the
        // module is destroyed in cleanup.
        Poner_Interfaz_Datos(&interfaz);
        dm = std::make_unique<TFormModuloDatos>(dir.path(), false);
        // Deleting rows instead of recreating tables isolates each test while keeping the files
        // made once in initTestCase.
        for (const auto &t : Tablas_Locales())
            dm->SesionBds().Ejecutar(QStringLiteral("delete from %1").arg(t.nombre));
        dm->QryPpal->Abrir();
        dm->QryPpalVivo->Abrir();
    }
    void cleanup()
    {
        dm.reset();
        Poner_Interfaz_Datos(nullptr);
    }

    // Opening the data tightens a folder that others could read.
    void carpetaDatosPrivada()
    {
        // The module is destroyed first, so the next construction runs on the loosened file and
        // folder.
        dm.reset();
        const auto abierta = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        const auto ppal = dir.filePath("BdAgenda.dat");
        QFile::setPermissions(ppal, abierta);
        QFile::setPermissions(dir.path(), abierta | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        dm = std::make_unique<TFormModuloDatos>(dir.path(), false);
        // After opening, the file keeps only owner read and write, and the folder only owner read,
        // write and execute, within the bits the mask keeps.
        QCOMPARE(QFile::permissions(ppal) & 0xF077, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QFile::permissions(dir.path()) & 0xF077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void beforePostSellaAltaYModificacion()
    {
        // Ahora is the module's clock; fixing it makes the stamps predictable, and the 654
        // milliseconds must be dropped.
        dm->Ahora = [] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 654)); };
        const auto id = Insertar_Por_Gemelo("Lunch");
        auto &vivo = *dm->QryPpalVivo;
        const QDateTime esperado(QDate(2024, 5, 6), QTime(7, 8, 9));
        QCOMPARE(vivo.Campo_Por_Nombre("FechaCreacion")->FechaHora(), esperado);
        QCOMPARE(vivo.Campo_Por_Nombre("FechaModif")->FechaHora(), esperado);
        QCOMPARE(vivo.Campo_Por_Nombre("FechaModif")->FechaHora().time().msec(), 0);
        // Trimmed and cut to the 15 characters of the field.
        QCOMPARE(vivo.Campo_Por_Nombre("sCreadoPor")->Texto(), QString("ana.garcia.lope"));
        QCOMPARE(vivo.Campo_Por_Nombre("sModificadoPor")->Texto(), QString("ana.garcia.lope"));

        // Editing later moves FechaModif only.
        dm->Ahora = [] { return QDateTime(QDate(2024, 5, 7), QTime(1, 2, 3, 4)); };
        // The second stamp leaves FechaCreacion alone and moves FechaModif to the new whole
        // second.
        QVERIFY(vivo.Localizar("Id", id));
        QVERIFY(vivo.Editar());
        vivo.Campo_Por_Nombre("sNombre")->Poner("Lunch with Laura");
        QVERIFY(vivo.Grabar());
        QCOMPARE(vivo.Campo_Por_Nombre("FechaCreacion")->FechaHora(), esperado);
        QCOMPARE(vivo.Campo_Por_Nombre("FechaModif")->FechaHora(), QDateTime(QDate(2024, 5, 7), QTime(1, 2, 3)));
    }

    void copiaAlAnadirQuitaPrueba()
    {
        Insertar_Por_Gemelo("Sample");
        auto &vivo = *dm->QryPpalVivo;
        // With copy-on-add, the new row starts as a copy of the current one; after posting, the
        // name is kept but the test flag is cleared.
        vivo.Poner_CopiarAlAnadir(true);
        vivo.Anadir();
        QVERIFY(vivo.Anadiendo_Copia());
        QVERIFY(vivo.Grabar());
        QCOMPARE(vivo.Campo_Por_Nombre("sNombre")->Texto(), QString("Sample"));
        QCOMPARE(vivo.Campo_Por_Nombre("fPrueba")->Booleano(), false);
    }

    void gemeloReplicaEnLaQueryDelGrid()
    {
        QCOMPARE(dm->QryPpal->Num_Registros(), 0);
        // Both flags are cleared first so the insert's effect shows: writing the diary marks the
        // photos, not the diary.
        dm->fRefrescarFotos = dm->fRefrescarDiario = false;
        const auto id = Insertar_Por_Gemelo("Walk in the park");
        auto &grid = *dm->QryPpal;
        QCOMPARE(grid.Num_Registros(), 1);
        QCOMPARE(grid.Campo_Por_Nombre("Id")->Entero(), id);
        QCOMPARE(grid.Campo_Por_Nombre("sNombre")->Texto(), QString("Walk in the park"));
        QVERIFY(dm->fRefrescarFotos);
        QVERIFY(!dm->fRefrescarDiario);
        // No key is left pending after the insert, shown as -1.
        QCOMPARE(dm->ClavePendiente(), -1);

        // An edit through the twin reaches the grid's row.
        auto &vivo = *dm->QryPpalVivo;
        QVERIFY(vivo.Editar());
        vivo.Campo_Por_Nombre("sNombre")->Poner("Walk by the river");
        QVERIFY(vivo.Grabar());
        QCOMPARE(grid.Campo_Por_Nombre("sNombre")->Texto(), QString("Walk by the river"));

        // A second row, then deleting the first through the twin.
        const auto id2 = Insertar_Por_Gemelo("Phone call");
        QCOMPARE(grid.Num_Registros(), 2);
        // The grid's current row follows the newly inserted one.
        QCOMPARE(grid.Campo_Por_Nombre("Id")->Entero(), id2);
        QVERIFY(vivo.Localizar("Id", id));
        QVERIFY(vivo.Borrar());
        // Deleting through the twin removes the row from the grid as well.
        QCOMPARE(grid.Num_Registros(), 1);
        QVERIFY(!grid.Localizar("Id", id));
    }

    void borrarSinClavePendienteAvisa()
    {
        TAvisosGrabados avisos;
        Insertar_Por_Gemelo("Visit");
        const int filas = dm->QryPpal->Num_Registros();
        dm->QryPpalVivo->BeforeDelete = nullptr; // the handler that remembers the key did not run
        QVERIFY(dm->QryPpalVivo->Borrar());
        // Borrar still returns true, but a write error naming the -1 key is shown and the grid
        // keeps its rows.
        QCOMPARE(avisos.avisos, QStringList{"The following error occurred writing to the database:\r\r"
                                            "IdRegistroASincronizar = -1"});
        QCOMPARE(dm->QryPpal->Num_Registros(), filas);
    }

    // Which refresh flags a change to each dataset sets: diary datasets mark photos, photos mark
    // the diary, members mark both, countries mark neither.
    void marcasDeRefresco_data()
    {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<bool>("diario");
        QTest::addColumn<bool>("fotos");
        QTest::newRow("QryPpal") << "QryPpal" << false << true;
        QTest::newRow("QryFotos") << "QryFotos" << true << false;
        QTest::newRow("QryMiembros") << "QryMiembros" << true << true;
        QTest::newRow("QryPpalVivo") << "QryPpalVivo" << false << true;
        QTest::newRow("QryMiembrosVivo") << "QryMiembrosVivo" << true << true;
        QTest::newRow("TblPaises") << "TblPaises" << false << false;
    }
    void marcasDeRefresco()
    {
        QFETCH(QString, dataset);
        QFETCH(bool, diario);
        QFETCH(bool, fotos);
        dm->fRefrescarDiario = dm->fRefrescarFotos = false;
        // Datasets are found by object name among the module's children, so each name in the table
        // must match one.
        dm->Marcar_Refrescos(*dm->findChild<Dataset *>(dataset));
        QCOMPARE(dm->fRefrescarDiario, diario);
        QCOMPARE(dm->fRefrescarFotos, fotos);
    }

    void registroDeModulos()
    {
        // Each registered function maps to a dataset and back to the same number; 12 has no
        // dataset.
        for (int f : {1, 2, 3, 11, 13, 14, 15})
            QCOMPARE(dm->Funcion_Dataset(dm->Dataset_Funcion(f)), f);
        QCOMPARE(dm->Dataset_Funcion(12), nullptr);
        // The twins report their original's function, and the blobs table reports 0.
        QCOMPARE(dm->Funcion_Dataset(dm->QryPpalVivo), 2);
        QCOMPARE(dm->Funcion_Dataset(dm->QryMiembrosVivo), 1);
        QCOMPARE(dm->Funcion_Dataset(dm->TblBlobs), 0);
        QCOMPARE(dm->Gemelo_Original(dm->QryMiembrosVivo), dm->QryMiembros);
        // Groups and types read the same kind of rows and are told apart by a filter on pFuncion.
        QCOMPARE(dm->Aux().TblGrupos->Filtro(), QString("pFuncion = 14"));
        QCOMPARE(dm->Aux().TblTipos->Filtro(), QString("pFuncion = 11"));
        // The twin carries the grid query's look-ups and labels.
        QCOMPARE(dm->QryPpalVivo->Campo_Por_Nombre("sGrupo")->Etiqueta(), QString("Evento"));
        QCOMPARE(dm->QryPpalVivo->Campo_Por_Nombre("FechaModif")->Etiqueta(), QString("Updated"));
        QCOMPARE(dm->Aux().TblAgenda->Campo_Por_Nombre("sNombre")->Etiqueta(), QString("Nombre"));
    }

    void derechosEnLocal()
    {
        // Without a server connection the checks fall back to local use: right 4 is granted, no
        // rights records exist, no IP is allowed, the id is 0 and use is exclusive.
        QVERIFY(!dm->Conectado());
        QVERIFY(dm->Tiene_Derecho("anyone", 4));
        QVERIFY(dm->Derechos_Usuario("anyone").Vacio());
        QVERIFY(dm->Derechos_Dataset("anyone", dm->QryPpal).Vacio());
        QVERIFY(!dm->Ip_Permitida("anyone", "10.0.0.1"));
        QCOMPARE(dm->Id_Usuario("anyone"), 0);
        QVERIFY(dm->Usuarios_Exclusivo());
    }

    void blobsDeUnRegistro()
    {
        auto &t = *dm->TblBlobs;
        t.Abrir();
        // Two blobs for record 7 and one for record 8, all under function 2 and flagged as test.
        for (int registro : {7, 7, 8}) {
            t.Anadir();
            t.Campo_Por_Nombre("TipoBlob")->Poner(2);
            t.Campo_Por_Nombre("pFuncion")->Poner(2);
            t.Campo_Por_Nombre("pRegistro")->Poner(registro);
            t.Campo_Por_Nombre("Blob")->Poner(QByteArray("xls"));
            t.Campo_Por_Nombre("fPrueba")->Poner(true);
            QVERIFY(t.Grabar());
        }
        // Counts a record's non-test blobs, which tells copies apart from the test-flagged
        // originals.
        const auto cuenta = [&](int registro) {
            return dm->SesionBds()
                .Ejecutar(QStringLiteral("select count(*) from BdBlobs where pRegistro = %1 and fPrueba = 0").arg(registro))
                .filas[0][0].toInt();
        };
        dm->Copiar_Blobs_Registro(2, 7, 9);
        // Record 7's two blobs are copied to record 9 without the test flag.
        QCOMPARE(cuenta(9), 2);
        dm->Copiar_Blobs_Registro(2, 7, 0); // no target: nothing
        // Deleting record 7's blobs leaves record 8's blob and the two copies, 3 in all.
        dm->Borrar_Blobs_Registro(2, 7);
        QCOMPARE(dm->SesionBds().Ejecutar("select count(*) from BdBlobs").filas[0][0].toInt(), 3);
        // Record 0 removes every blob of function 2, leaving none.
        dm->Borrar_Blobs_Registro(2, 0);
        QCOMPARE(dm->SesionBds().Ejecutar("select count(*) from BdBlobs").filas[0][0].toInt(), 0);
    }

    void registrosDeUnMiembro()
    {
        // Rows are inserted directly, bypassing the module, for members 3 and 4.
        for (int m : {3, 3, 4})
            dm->SesionBds().Ejecutar("insert into BdPpal (pMiembro, sNombre) values (?, 'x')", {m});
        QCOMPARE(dm->Num_Registros_Miembro(3), 2);
        // Only member 3's rows go; member 4 keeps its one row.
        dm->Borrar_Registros_Miembro(3);
        QCOMPARE(dm->Num_Registros_Miembro(3), 0);
        QCOMPARE(dm->Num_Registros_Miembro(4), 1);
    }

    void buscarRegistroGrabadoConApostrofo()
    {
        TAvisosGrabados avisos;
        // The stamp falls at 7:08:09.500, and the searches below give times relative to it.
        dm->Ahora = [] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 500)); };
        auto &miembros = *dm->QryMiembrosVivo;
        miembros.Abrir();
        miembros.Anadir();
        miembros.Campo_Por_Nombre("sNombre")->Poner("Rosa O'Brien");
        QVERIFY(miembros.Grabar());
        const auto id = miembros.Campo_Por_Nombre("Id")->Entero();
        // Search by function, name and time: a time two seconds before the stamp finds the row, as
        // does an empty name with a time four seconds before, and the apostrophe does no harm.
        QCOMPARE(dm->Buscar_Registro_Grabado(1, "Rosa O'Brien", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 7))), id);
        QCOMPARE(dm->Buscar_Registro_Grabado(1, {}, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 5))), id);
        QVERIFY(avisos.avisos.isEmpty());
        // A time after the stamp finds nothing, returns 0 and shows a warning.
        QCOMPARE(dm->Buscar_Registro_Grabado(1, "Rosa O'Brien", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 20))), 0);
        QCOMPARE(avisos.avisos, QStringList{"Record not found"});
    }

    void borrarDisponibles()
    {
        TAvisosGrabados avisos;
        for (int i = 0; i < 3; ++i)
            Insertar_Por_Gemelo(QStringLiteral("Entry %1").arg(i));
        dm->SesionBds().Ejecutar("update BdPpal set pMiembro = 5 where sNombre <> 'Entry 0'");

        // No at the first question: nothing asked further, nothing deleted.
        QVERIFY(!dm->Borrar_Registros_Disponibles(2, 2, "pMiembro = 5"));
        QCOMPARE(avisos.preguntas.size(), 1);

        // The grid shows another count than the rebuilt query: nothing deleted.
        avisos.respuestas = {true, true};
        // Passing 3 as the grid's count while the condition matches 2 rows brings a
        // cannot-be-modified warning and deletes nothing, though the call returns true.
        QVERIFY(dm->Borrar_Registros_Disponibles(2, 3, "pMiembro = 5"));
        QCOMPARE(avisos.avisos.last(), QString("The following database cannot be modified: BdPpal"));
        QCOMPARE(dm->SesionBds().Ejecutar("select count(*) from BdPpal").filas[0][0].toInt(), 3);

        avisos.respuestas = {true, true};
        // With the matching count, both rows go, and the grid drops to the one row left.
        QVERIFY(dm->Borrar_Registros_Disponibles(2, 2, "pMiembro = 5"));
        QCOMPARE(avisos.preguntas.last(), QString("DO YOU REALLY WANT TO DELETE THE 2 AVAILABLE RECORDS NOW?"));
        QCOMPARE(dm->SesionBds().Ejecutar("select count(*) from BdPpal").filas[0][0].toInt(), 1);
        QCOMPARE(dm->QryPpal->Num_Registros(), 1);
    }

    void borrarDisponiblesConOEnUnFiltro()
    {
        // An "or" in the grid's filter stays inside it: the dataset's filter still holds.
        TAvisosGrabados avisos;
        for (int i = 0; i < 4; ++i)
            Insertar_Por_Gemelo(QStringLiteral("Entry %1").arg(i));
        dm->SesionBds().Ejecutar("update BdPpal set pMiembro = 5 where sNombre in ('Entry 0', 'Entry 1')");
        // The grid's own filter binds pMiembro to 5, and filtering is switched on.
        dm->QryPpal->Poner_Filtro("pMiembro = ?", {5});
        dm->QryPpal->Poner_Filtrado(true);
        avisos.respuestas = {true, true};
        // The extra condition is kept whole, so only Entry 0 goes: Entry 2 fails the grid's
        // filter, and Entry 1 is not named.
        QVERIFY(dm->Borrar_Registros_Disponibles(2, 1, "sNombre = 'Entry 0' or sNombre = 'Entry 2'"));
        QCOMPARE(dm->SesionBds().Ejecutar("select sNombre from BdPpal order by sNombre").filas,
                 (QList<QVariantList>{{"Entry 1"}, {"Entry 2"}, {"Entry 3"}}));
    }

    void borrarDisponiblesTodoONada()
    {
        // A row locked by another user stops the deletion: nothing is deleted and the user is told.
        TAvisosGrabados avisos;
        for (int i = 0; i < 3; ++i)
            Insertar_Por_Gemelo(QStringLiteral("Entry %1").arg(i));
        // A second session locks the newest row, as another user would.
        Sesion otra;
        otra.Agregar_Password(TSecretos::Actuales().Password_Tablas_Defecto());
        otra.Abrir_Local(dir.path());
        const auto ultimo = otra.Ejecutar("select max(Id) from BdPpal").filas[0][0].toLongLong();
        otra.Bloquear_Registro("BdPpal", ultimo);
        // Lock retries are cut to one short wait so the deletion fails fast.
        dm->SesionBds().ReintentosBloqueo = 1;
        dm->SesionBds().EsperaBloqueoMs = 1;
        avisos.respuestas = {true, true};
        // An empty condition covers all three rows, and the locked one stops the whole deletion.
        QVERIFY(dm->Borrar_Registros_Disponibles(2, 3, QString()));
        QCOMPARE(dm->SesionBds().Ejecutar("select count(*) from BdPpal").filas[0][0].toInt(), 3);
        QVERIFY(avisos.avisos.last().startsWith("The following error occurred writing to the database:"));
        QVERIFY(avisos.avisos.last().endsWith("No record has been deleted."));
        otra.Liberar_Registro("BdPpal", ultimo);
    }

    // Imagen is left out in any mode, an Id field in any letter case, FechaModif only in mode 3,
    // the diary's pMiembro in mode 1 but not 2, and the member and contact keys always; look-up
    // text stays searchable.
    void camposExcluidosDeLaBusqueda_data()
    {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("excluido");
        QTest::newRow("Imagen always") << "QryFotos" << 2 << "Imagen" << true;
        QTest::newRow("id any case") << "TblPaises" << 1 << "iD" << true;
        QTest::newRow("FechaModif in mode 3") << "QryPpal" << 3 << "FechaModif" << true;
        QTest::newRow("FechaModif in mode 1") << "QryPpal" << 1 << "FechaModif" << false;
        QTest::newRow("pMiembro of the diary, mode 1") << "QryPpal" << 1 << "pMiembro" << true;
        QTest::newRow("pMiembro of the diary, mode 2") << "QryPpal" << 2 << "pMiembro" << false;
        QTest::newRow("pTipo of members") << "QryMiembros" << 1 << "pTipo" << true;
        QTest::newRow("pPais of contacts") << "TblAgenda" << 1 << "pPais" << true;
        QTest::newRow("look-up text stays") << "QryPpal" << 1 << "sGrupo" << false;
    }
    void camposExcluidosDeLaBusqueda()
    {
        QFETCH(QString, dataset);
        QFETCH(int, modo);
        QFETCH(QString, campo);
        QFETCH(bool, excluido);
        // The check is static and takes the dataset found by its object name.
        QCOMPARE(TFormModuloDatos::Campo_Excluido_Busqueda(*dm->findChild<Dataset *>(dataset), modo, campo), excluido);
    }
};

QTEST_GUILESS_MAIN(TestModuloDatos)
#include "tst_ModuloDatos.moc"
