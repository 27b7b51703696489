/*
 * Every case runs once per back end: initTestCase_data gives two global rows, and for each case
 * init makes a fresh store (a temporary folder, or a new database on the test cluster), opens a
 * session with the key and builds the same six tables with their seed rows. cleanup closes the
 * session before its database is dropped or its folder removed. The postgres row is skipped when
 * no cluster conninfo file is found. Other users are played by second sessions from Nueva_Sesion,
 * by a thread and by forked children through En_Otro_Proceso. Error cases are told apart by the
 * engine code of the EMotorBd thrown or handed to the dataset's error events.
 */
#include "core/Excepciones.h"
#include "engine/CodigosError.h"
#include "engine/Dataset.h"
#include "engine/DialectoSql.h"
#include "engine/ModeloDataset.h"
#include "engine/Sesion.h"
#include "tests/engine/ServidorPrueba.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

// One suite for both back ends: every case runs on a local folder of
// SQLCipher table files and on a PostgreSQL database.
namespace {

// Given to every session before it opens; only the local tables BdMiembros and BdPpal are created
// with it.
const QByteArray kClave = "clave-de-prueba";

DefTabla Tabla(const QString &nombre, const QList<DefCampo> &campos, const QList<DefIndice> &indices = {})
{
    DefTabla t;
    t.nombre = nombre;
    t.campos = campos;
    t.indices = indices;
    return t;
}

// Builds six tables, then adds the seed rows in one transaction. The resulting counts are assumed
// throughout: BdPaises 0, BdAgenda 2, BdGrupos 3, BdMiembros 3, BdPpal 4 and BdBlobs 3, with keys
// 1, 2, ... in insert order.
void Crear_Esquema(Sesion &s)
{
    const bool local = !s.Es_Servidor();
    // sNombre of BdPaises is required and 25 long; claveUnica relies on TblProyectosIndex1
    // refusing a name that differs only in case and on it ordering the table without regard to
    // case.
    s.Crear_Tabla(Tabla(QStringLiteral("BdPaises"),
                        {{"Id", TipoCampo::AutoIncremento}, {"sNombre", TipoCampo::Cadena, 25, true},
                         {"FechaModif", TipoCampo::FechaHora}},
                        {{"TblProyectosIndex1", {"sNombre"}, true, true, true}, {"IndId", {"Id"}}}));
    s.Crear_Tabla(Tabla(QStringLiteral("BdAgenda"), {{"Id", TipoCampo::AutoIncremento}, {"pFuncion", TipoCampo::Entero},
                                                     {"sNombre", TipoCampo::Cadena, 100}}));
    s.Crear_Tabla(Tabla(QStringLiteral("BdGrupos"), {{"Id", TipoCampo::AutoIncremento}, {"pFuncion", TipoCampo::Entero},
                                                     {"sNombre", TipoCampo::Cadena, 100}}));
    // Encrypted only in the local store; on the server the key argument is empty.
    s.Crear_Tabla(Tabla(QStringLiteral("BdMiembros"),
                        {{"Id", TipoCampo::AutoIncremento}, {"sNombre", TipoCampo::Cadena, 100}, {"Fecha", TipoCampo::Fecha},
                         {"pTipo", TipoCampo::Entero}},
                        {{"IndNombre", {"sNombre"}}}),
                  local ? kClave : QByteArray());
    s.Crear_Tabla(Tabla(QStringLiteral("BdPpal"),
                        {{"Id", TipoCampo::AutoIncremento}, {"Fecha", TipoCampo::FechaHora}, {"pMiembro", TipoCampo::Entero},
                         {"pGrupo", TipoCampo::Entero}, {"sNombre", TipoCampo::Cadena, 150}, {"pContacto", TipoCampo::Entero},
                         {"Moneda", TipoCampo::Moneda}, {"mNotas", TipoCampo::Memo}, {"Imagen", TipoCampo::Blob},
                         {"FechaModif", TipoCampo::FechaHora}, {"sModificadoPor", TipoCampo::Cadena, 15},
                         {"fPrueba", TipoCampo::Booleano}}),
                  local ? kClave : QByteArray());
    s.Crear_Tabla(Tabla(QStringLiteral("BdBlobs"), {{"Id", TipoCampo::AutoIncremento}, {"TipoBlob", TipoCampo::Entero},
                                                    {"pFuncion", TipoCampo::Entero}, {"pRegistro", TipoCampo::Entero},
                                                    {"sNombre", TipoCampo::Cadena, 100}, {"Blob", TipoCampo::Blob}}));

    s.Iniciar_Transaccion();
    // "Zeta" goes in before "alfa", so binary order puts Zeta first ('Z' sorts below 'a') while
    // NOCASE order puts alfa first.
    s.Ejecutar(QStringLiteral("insert into BdAgenda (pFuncion, sNombre) values (15, 'Zeta')"));
    s.Ejecutar(QStringLiteral("insert into BdAgenda (pFuncion, sNombre) values (15, 'alfa')"));
    // Groups 1 to 3 with functions 14, 11 and 14, giving two rows for 14 and one for 11.
    for (const auto &[f, n] : {std::pair{14, "Boda"}, {11, "Familia"}, {14, "Viaje"}})
        s.Ejecutar(QStringLiteral("insert into BdGrupos (pFuncion, sNombre) values (?, ?)"), {f, QString::fromUtf8(n)});
    // Names with accents and ñ, all dated 2000-01-01 and of type 2.
    for (const char *n : {"José", "ñu", "Ana"})
        s.Ejecutar(QStringLiteral("insert into BdMiembros (sNombre, Fecha, pTipo) values (?, ?, 2)"),
                   {QString::fromUtf8(n), QDate(2000, 1, 1)});
    const QString insertar = QStringLiteral("insert into BdPpal (Fecha, pMiembro, pGrupo, sNombre, pContacto, Moneda, "
                                            "FechaModif, sModificadoPor, fPrueba) values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QVariant nulo;
    // Row 1 (name with an apostrophe): member 1, group 1, contact 1, amount 10.5, true. Row 2:
    // member 1, group 3, contact 2, amount 2.0, false. Row 3: member 2 with a null group, contact
    // and amount. Row 4: member 3, null group, contact 1. These give 2 rows for member 1, a sum of
    // 12.5, 3 non-null contacts, 2 null groups and 2 true flags.
    s.Ejecutar(insertar, {QDateTime(QDate(2015, 3, 1), QTime(10, 0)), 1, 1, QStringLiteral("O'Brien"), 1, 10.5,
                          QDateTime(QDate(2015, 3, 1), QTime(10, 0, 3)), QStringLiteral("ana"), true});
    s.Ejecutar(insertar, {QDateTime(QDate(2015, 7, 4), QTime(9, 30)), 1, 3, QStringLiteral("jose maría"), 2, 2.0,
                          QDateTime(QDate(2016, 1, 1), QTime(0, 0)), QStringLiteral("luis"), false});
    s.Ejecutar(insertar, {QDateTime(QDate(2016, 2, 2), QTime(0, 0)), 2, nulo, QStringLiteral("Ñu salvaje"), nulo, nulo,
                          nulo, nulo, true});
    s.Ejecutar(insertar, {QDateTime(QDate(2017, 5, 5), QTime(0, 0)), 3, nulo, QStringLiteral("árbol"), 1, nulo, nulo,
                          nulo, false});
    // Blob rows with (function, record) of (2,1), (2,2) and (1,1). The explicit length 3 keeps the
    // zero byte that would otherwise end the char literal.
    for (const auto &[f, r] : {std::pair{2, 1}, {2, 2}, {1, 1}})
        s.Ejecutar(QStringLiteral("insert into BdBlobs (TipoBlob, pFuncion, pRegistro, sNombre, Blob) values (2, ?, ?, '', ?)"),
                   {f, r, QByteArray("\x00\x01\xff", 3)});
    s.Confirmar();
}

} // namespace

class TstConformidad : public QObject {
    Q_OBJECT

    QString motor_;
    std::unique_ptr<QTemporaryDir> carpeta_;
    std::unique_ptr<ServidorPrueba> servidor_;

    // A second session on the same data, as another user would have.
    std::unique_ptr<Sesion> Nueva_Sesion(int reintentos = 15, int esperaMs = 100)
    {
        auto s = std::make_unique<Sesion>();
        s->ReintentosBloqueo = reintentos;
        s->EsperaBloqueoMs = esperaMs;
        s->Agregar_Password(kClave);
        if (motor_ == QLatin1String("postgres"))
            s->Abrir_Servidor(servidor_->Conninfo());
        else
            s->Abrir_Local(carpeta_->path());
        return s;
    }

    // The session init opens on a fresh store; the schema and every direct SQL check go through
    // it.
    std::unique_ptr<Sesion> sesion_;

    // Runs `trabajo` in another program on the same data (a child process with
    // a session of its own); returns the engine code it failed with, 0 when
    // it did not fail, -1 when it could not report.
    int En_Otro_Proceso(const std::function<void(Sesion &)> &trabajo)
    {
        // Read before the fork, so the child works from its own copies and opens its own session.
        const QString origen = motor_ == QLatin1String("postgres") ? servidor_->Conninfo() : carpeta_->path();
        const bool servidor = motor_ == QLatin1String("postgres");
        // The pipe carries one int, the engine code, from the child back to the parent.
        int tubo[2];
        if (pipe(tubo) != 0)
            return -1;
        const pid_t hijo = fork();
        if (hijo == 0) {
            // It leaves through _exit, touching nothing of the parent.
            int codigo = 0;
            // Only EMotorBd is caught. Any other exception ends the child without writing, and the
            // parent then returns -1.
            try {
                Sesion s;
                // Short waits, 2 tries 10 ms apart, so a lock held by the parent fails quickly.
                s.ReintentosBloqueo = 2;
                s.EsperaBloqueoMs = 10;
                s.Agregar_Password(kClave);
                if (servidor)
                    s.Abrir_Servidor(origen);
                else
                    s.Abrir_Local(origen);
                trabajo(s);
            } catch (const EMotorBd &e) {
                codigo = e.Codigo();
            }
            // A failed write makes the child exit with 1, which the parent turns into -1.
            const bool escrito = write(tubo[1], &codigo, sizeof codigo) == sizeof codigo;
            _exit(escrito ? 0 : 1);
        }
        // The parent closes its own write end, so read sees end of file if the child dies without
        // writing.
        close(tubo[1]);
        int codigo = -1;
        if (read(tubo[0], &codigo, sizeof codigo) != sizeof codigo)
            codigo = -1;
        close(tubo[0]);
        int estado = 0;
        // Reaps the child; the code read is trusted only when the child exited normally with
        // status 0.
        waitpid(hijo, &estado, 0);
        return WIFEXITED(estado) && WEXITSTATUS(estado) == 0 ? codigo : -1;
    }

private slots:
    // Global data rows make every case in the class run once per engine; init picks the row with
    // QFETCH_GLOBAL.
    void initTestCase_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::newRow("sqlcipher") << QStringLiteral("sqlcipher");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }

    // The storage for this row is set up before the session, because Nueva_Sesion opens on it.
    // QSKIP inside init skips the current case for the postgres row only.
    void init()
    {
        QFETCH_GLOBAL(QString, motor);
        motor_ = motor;
        if (motor_ == QLatin1String("postgres")) {
            servidor_ = std::make_unique<ServidorPrueba>();
            if (!servidor_->Disponible())
                QSKIP("no PostgreSQL test cluster (KQ_PG_CONNINFO_FILE)");
        } else {
            carpeta_ = std::make_unique<QTemporaryDir>();
        }
        // 3 retries 10 ms apart keep conflicts on the main session short.
        sesion_ = Nueva_Sesion(3, 10);
        // Each case and each data row starts from the same seed rows on a fresh store, so data
        // rows that delete do not affect one another.
        Crear_Esquema(*sesion_);
    }

    // The session goes first so nothing holds the database or files while the server object drops
    // the database or the folder is removed.
    void cleanup()
    {
        sesion_.reset();
        servidor_.reset();
        carpeta_.reset();
    }

    // previa is an optional statement run before sql. An empty columna means the first value of
    // the first row. esperado is compared as text, so a NULL compares as an empty string.
    void sql_data()
    {
        QTest::addColumn<QString>("previa");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("parametros");
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("esperado");
        const QVariantList sinParametros;
        QTest::newRow("count") << "" << "select count(*) from BdPpal" << sinParametros << "" << "4";
        QTest::newRow("member") << "" << "select count(*) from BdPpal where pMiembro = 1" << sinParametros << "" << "2";
        // The two 2015 rows both belong to member 1, so the count is 2.
        QTest::newRow("member and year") << ""
            << "select count(*) from BdPpal where (pMiembro = 1) and (Extract(Year from Fecha) = 2015)"
            << sinParametros << "" << "2";
        // A select into a memory table still returns its result rows: one row is dated 2016.
        QTest::newRow("count into memory") << ""
            << "select count(*) into \"\\memory\\Bd\" from BdPpal where Extract(Year from Fecha) = 2016"
            << sinParametros << "" << "1";
        // Here <> NULL acts as "is not null". The distinct members 1, 2 and 3 fill the memory
        // table, which a second statement on the same session reads back as 3.
        QTest::newRow("memory table read back")
            << "Select DISTINCT pMiembro into \"\\memory\\Bd\" from BdPpal where (pMiembro <> NULL)"
            << "select count(*) from \"\\memory\\Bd\"" << sinParametros << "" << "3";
        // The non-null groups 1 and 3 give two rows.
        QTest::newRow("lookup value list")
            << "select DISTINCT a.pGrupo, b.sNombre into \"\\memory\\Bd\" from BdPpal as a left outer join BdGrupos as b "
               "on (a.pGrupo = b.Id) where (a.pGrupo <> NULL)"
            << "select count(*) from \"\\memory\\Bd\"" << sinParametros << "" << "2";
        // upper() folds accented letters too, so the lower-case name of row 2 matches its
        // upper-case form with an accented vowel.
        QTest::newRow("upper like accented") << ""
            << "select count(*) from BdPpal where upper(sNombre) like '%JOSE MARÍA%'" << sinParametros << "" << "1";
        QTest::newRow("upper like enye") << ""
            << "select count(*) from BdPpal where Upper(sNombre) like '%ÑU%'" << sinParametros << "" << "1";
        // like keeps case on both engines: the only matching name is written in lower case, so the
        // count is 0.
        QTest::newRow("like is case-sensitive") << ""
            << "select count(*) from BdPpal where sNombre like '%JOSE%'" << sinParametros << "" << "0";
        // NOCASE after the direction puts "alfa" before "Zeta"; without it, binary order puts
        // "Zeta" first.
        QTest::newRow("order NOCASE") << "" << "select sNombre from BdAgenda order by sNombre ASC NOCASE"
                                      << sinParametros << "sNombre" << "alfa";
        QTest::newRow("order binary") << "" << "select sNombre from BdAgenda order by sNombre ASC"
                                      << sinParametros << "sNombre" << "Zeta";
        // Rows 1, 2 and 4 have a contact, so <> NULL counts 3; rows 3 and 4 have no group, so =
        // NULL counts 2.
        QTest::newRow("<> NULL") << "" << "select count(*) from BdPpal where pContacto <> NULL" << sinParametros << "" << "3";
        QTest::newRow("= NULL") << "" << "select count(*) from BdPpal where pGrupo = NULL" << sinParametros << "" << "2";
        // The doubled quote is an apostrophe inside the literal; FechaModif of row 1 is 10:00:03,
        // inside the bounds, and the result goes to a memory table whose Id column is read.
        QTest::newRow("date-time literals") << ""
            << "select Id into \"\\memory\\BdAux\" from BdPpal where (sNombre = 'O''Brien') and (FechaModif >= "
               "'2015-03-01 10:00:00') and (FechaModif <= '2015-03-01 10:00:05') and (sModificadoPor = 'ana')"
            << sinParametros << "Id" << "1";
        // All three members are dated 2000-01-01, so a plain date literal against a date field
        // counts 3.
        QTest::newRow("date literal on date field") << ""
            << "select count(*) from BdMiembros where Fecha >= '2000-01-01'" << sinParametros << "" << "3";
        QTest::newRow("left outer join alias") << ""
            << "select a.*, c.sNombre as sContacto from BdPpal as a left outer join BdAgenda as c on "
               "(a.pContacto = c.Id) where a.Id = 2"
            << sinParametros << "sContacto" << "alfa";
        // Descending binary order puts "alfa" (lower-case a) above "Zeta", with the null contact
        // of row 3 last.
        QTest::newRow("joins ordered DESC, nulls last") << ""
            << "select a.*, b.sNombre as sGrupo, c.sNombre as sContacto from BdPpal as a left outer join BdGrupos as b "
               "on (a.pGrupo = b.Id) left outer join BdAgenda as c on (a.pContacto = c.Id) order by sContacto DESC"
            << sinParametros << "sContacto" << "alfa";
        // Ascending order puts the null groups first, so the first value reads as an empty string.
        QTest::newRow("nulls first ascending") << ""
            << "select pGrupo from BdPpal order by pGrupo ASC" << sinParametros << "pGrupo" << "";
        // Each delete runs on a fresh schema: deleting (2,1) leaves 2 blobs, deleting function 2
        // leaves 1, and deleting member 1 leaves 2 of the 4 entries.
        QTest::newRow("delete where") << "delete from BdBlobs where pFuncion = 2 and pRegistro = 1"
                                      << "select count(*) from BdBlobs" << sinParametros << "" << "2";
        QTest::newRow("delete module") << "delete from BdBlobs where pFuncion = 2"
                                       << "select count(*) from BdBlobs" << sinParametros << "" << "1";
        QTest::newRow("delete member entries") << "delete from BdPpal where pMiembro = 1"
                                               << "select count(*) from BdPpal" << sinParametros << "" << "2";
        QTest::newRow("boolean True") << "" << "select count(*) from BdPpal where fPrueba = True" << sinParametros << "" << "2";
        // 10.5 + 2.0 for member 1, read back as the text "12.5".
        QTest::newRow("footer sum") << ""
            << "Select sum(Moneda) into \"\\memory\\Bd\" from BdPpal where (pMiembro = 1)" << sinParametros << "" << "12.5";
        QTest::newRow("quoted table name") << ""
            << "select Id, sNombre from \"BdAgenda\" order by sNombre NOCASE" << sinParametros << "sNombre" << "alfa";
        // A bound value carries the apostrophe as it is; the next two rows quote by hand with
        // DialectoSql::Citar, where the quote inside the text is doubled, so the second text stays
        // one literal and matches nothing.
        QTest::newRow("bound user text") << "" << "select count(*) from BdPpal where sNombre = ?"
                                         << QVariantList{QStringLiteral("O'Brien")} << "" << "1";
        QTest::newRow("quoted user text") << ""
            << QStringLiteral("select count(*) from BdPpal where sNombre = %1").arg(DialectoSql::Citar("O'Brien"))
            << sinParametros << "" << "1";
        QTest::newRow("injection stays text") << ""
            << QStringLiteral("select count(*) from BdPpal where sNombre = %1").arg(DialectoSql::Citar("x' or '1'='1"))
            << sinParametros << "" << "0";
        QTest::newRow("member count") << "" << "select count(*) from BdPpal where pMiembro = 3" << sinParametros << "" << "1";
    }

    // Any statement in previa runs first. At least one row must come back. A named column is
    // looked up in the result's column list, which the failure message prints.
    void sql()
    {
        QFETCH(QString, previa);
        QFETCH(QString, sql);
        QFETCH(QVariantList, parametros);
        QFETCH(QString, columna);
        QFETCH(QString, esperado);
        if (!previa.isEmpty())
            sesion_->Ejecutar(previa);
        const ResultadoSql r = sesion_->Ejecutar(sql, parametros);
        QVERIFY(!r.filas.isEmpty());
        if (columna.isEmpty()) {
            QCOMPARE(r.filas[0].value(0).toString(), esperado);
        } else {
            QVERIFY2(r.columnas.contains(columna), qPrintable(r.columnas.join(',')));
            QCOMPARE(r.Valor(0, columna).toString(), esperado);
        }
    }

    // Opening puts the cursor on the first row with Bof true. A window of 2 makes the walk over
    // four rows read more than one window.
    void navegacion()
    {
        Dataset t(sesion_.get());
        t.Poner_Tabla(QStringLiteral("BdPpal"));
        t.FilasVentana = 2; // several fetch windows over four rows
        t.Abrir();
        QCOMPARE(t.Num_Registros(), 4);
        QVERIFY(t.Bof());
        QCOMPARE(t.Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("O'Brien"));
        QCOMPARE(t.Campo_Por_Nombre("Fecha")->FechaHora(), QDateTime(QDate(2015, 3, 1), QTime(10, 0)));
        QCOMPARE(t.Campo_Por_Nombre("fPrueba")->Booleano(), true);
        QCOMPARE(t.Campo_Por_Nombre("Moneda")->Real(), 10.5);
        // Ultimo sets Eof at once while staying on the last row.
        t.Ultimo();
        QVERIFY(t.Eof());
        QCOMPARE(t.Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("árbol"));
        t.Anterior();
        QCOMPARE(t.Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("Ñu salvaje"));
        QVERIFY(t.Campo_Por_Nombre("pGrupo")->Es_Nulo());
        // The bookmark is taken on the third row; after moving away, Ir_A_Marcador brings the
        // cursor back to it.
        const QVariant marca = t.Marcador();
        t.Primero();
        t.Siguiente();
        QCOMPARE(t.Campo_Por_Nombre("Id")->Entero(), 2);
        t.Ir_A_Marcador(marca);
        QCOMPARE(t.Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("Ñu salvaje"));
        // The first Siguiente reaches the last row and the second sets Eof; Fila stays on the last
        // index, 3 of four rows.
        t.Siguiente();
        t.Siguiente();
        QVERIFY(t.Eof());
        QCOMPARE(t.Fila(), 3);
    }

    // id is the row the cursor should land on; 0 means not found. The last two columns are the
    // case-insensitive and partial-match options.
    void localizar_data()
    {
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QVariantList>("valores");
        QTest::addColumn<bool>("sinMayusculas");
        QTest::addColumn<bool>("parcial");
        QTest::addColumn<int>("id"); // 0: not found
        QTest::newRow("exact") << QStringList{"sNombre"} << QVariantList{"jose maría"} << false << false << 2;
        QTest::newRow("case matters") << QStringList{"sNombre"} << QVariantList{"JOSE MARÍA"} << false << false << 0;
        QTest::newRow("case-insensitive") << QStringList{"sNombre"} << QVariantList{"JOSE MARÍA"} << true << false << 2;
        // Ignoring case, the partial "ñu" matches "Ñu salvaje", row 3.
        QTest::newRow("partial") << QStringList{"sNombre"} << QVariantList{"ñu"} << true << true << 3;
        QTest::newRow("two fields") << QStringList{"pMiembro", "pGrupo"} << QVariantList{1, 3} << false << false << 2;
        // A null value in the list matches the null group of member 3, row 4.
        QTest::newRow("null value") << QStringList{"pMiembro", "pGrupo"} << QVariantList{3, QVariant()} << false << false << 4;
        // Calculated and lookup fields can be searched too: the summary "1:" plus the name is row
        // 1, and contact "alfa" is row 2.
        QTest::newRow("calculated field") << QStringList{"sResumen"} << QVariantList{"1:O'Brien"} << false << false << 1;
        QTest::newRow("lookup field") << QStringList{"sContacto"} << QVariantList{"alfa"} << false << false << 2;
    }

    // The query is live and ordered by Fecha descending, so its last row is Id 1, the oldest
    // entry; the cursor sits there before the search, and a failed search leaves it there, which
    // is why the key check expects 1 when id is 0.
    void localizar()
    {
        QFETCH(QStringList, campos);
        QFETCH(QVariantList, valores);
        QFETCH(bool, sinMayusculas);
        QFETCH(bool, parcial);
        QFETCH(int, id);
        Dataset q(sesion_.get());
        q.Poner_Sql(QStringLiteral("select * from BdPpal order by Fecha DESC"));
        q.Poner_Vivo(true);
        for (const char *n : {"Id", "pMiembro", "pGrupo", "pContacto"})
            q.Agregar_Campo(n, TipoCampo::Entero);
        q.Agregar_Campo("sNombre", TipoCampo::Cadena, 150);
        q.Agregar_Campo("sResumen", TipoCampo::Cadena, 40)->Poner_Calculado();
        // The lookup shows sNombre of the BdAgenda row whose Id equals pContacto.
        q.Agregar_Campo("sContacto", TipoCampo::Cadena, 100)->Poner_Lookup("pContacto", "BdAgenda", "Id", "sNombre");
        // Called for each record read, to fill the calculated summary from the member and the
        // name.
        q.OnCalcFields = [](Dataset &d) {
            d.Campo_Por_Nombre("sResumen")->Poner(d.Campo_Por_Nombre("pMiembro")->Texto() + ':'
                                                  + d.Campo_Por_Nombre("sNombre")->Texto());
        };
        q.Abrir();
        q.Ultimo();
        QCOMPARE(q.Localizar(campos, valores, {sinMayusculas, parcial}), id != 0);
        QCOMPARE(q.Campo_Por_Nombre("Id")->Entero(), id != 0 ? id : 1);
    }

    void filtros_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<int>("registros");
        QTest::newRow("pFuncion = 14") << "BdGrupos" << "pFuncion = 14" << 2;
        QTest::newRow("pFuncion = 11") << "BdGrupos" << "pFuncion = 11" << 1;
        // Both names of member 1 contain an upper-case O once upper() is applied, so 2 rows pass.
        QTest::newRow("locate text and module filter") << "BdPpal" << "(Upper(sNombre) like '%O%') and (pMiembro = 1)" << 2;
        QTest::newRow("blobs of a record") << "BdBlobs" << "pFuncion = 2 and pRegistro = 1" << 1;
        // A boolean field alone serves as a filter (2 true rows); negated and with member 1 it
        // leaves only row 2.
        QTest::newRow("boolean field alone") << "BdPpal" << "fPrueba" << 2;
        QTest::newRow("not boolean") << "BdPpal" << "(pMiembro = 1) and not fPrueba" << 1;
        QTest::newRow("year") << "BdPpal" << "Extract(Year from Fecha) = 2015" << 2;
    }

    // Turning the filter off brings back the full count taken before it was set.
    void filtros()
    {
        QFETCH(QString, tabla);
        QFETCH(QString, filtro);
        QFETCH(int, registros);
        Dataset t(sesion_.get());
        t.Poner_Tabla(tabla);
        t.Abrir();
        const int todos = t.Num_Registros();
        t.Poner_Filtro(filtro);
        t.Poner_Filtrado(true);
        QCOMPARE(t.Num_Registros(), registros);
        t.Poner_Filtrado(false);
        QCOMPARE(t.Num_Registros(), todos);
    }

    void edicionYEventos()
    {
        Dataset t(sesion_.get());
        t.Poner_Tabla(QStringLiteral("BdPpal"));
        QStringList eventos;
        // Each handler appends its own name, so the list shows the order in which the dataset
        // fires its events.
        auto anotar = [&eventos](const char *n) { return [&eventos, n](Dataset &) { eventos << n; }; };
        t.AfterOpen = anotar("AfterOpen");
        t.AfterScroll = anotar("AfterScroll");
        t.BeforeEdit = anotar("BeforeEdit");
        t.AfterEdit = anotar("AfterEdit");
        t.BeforeInsert = anotar("BeforeInsert");
        t.AfterInsert = anotar("AfterInsert");
        t.BeforePost = anotar("BeforePost");
        t.AfterPost = anotar("AfterPost");
        t.BeforeDelete = anotar("BeforeDelete");
        t.AfterDelete = anotar("AfterDelete");
        t.AfterRefresh = anotar("AfterRefresh");
        t.Abrir();
        // Opening fires AfterOpen and then AfterScroll for the first row.
        QCOMPARE(eventos, QStringList({"AfterOpen", "AfterScroll"}));

        eventos.clear();
        t.Siguiente();
        QVERIFY(t.Editar());
        // A text of exactly the field's 150 characters is accepted; textoMasLargoQueElCampo covers
        // one character more.
        t.Campo_Por_Nombre("sNombre")->Poner(QString(150, QLatin1Char('x'))); // exactly the field's size
        t.Campo_Por_Nombre("Moneda")->Poner(7.25);
        QVERIFY(t.Grabar());
        QCOMPARE(eventos, QStringList({"AfterScroll", "BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"}));
        const ResultadoSql r = sesion_->Ejecutar(QStringLiteral("select sNombre, Moneda from BdPpal where Id = 2"));
        QCOMPARE(r.filas[0].value(0).toString(), QString(150, QLatin1Char('x')));
        QCOMPARE(r.filas[0].value(1).toDouble(), 7.25);
        // The edited record shows the row as stored, every column in its place.
        Dataset leido(sesion_.get());
        leido.Poner_Tabla(QStringLiteral("BdPpal"));
        leido.Abrir();
        QVERIFY(leido.Localizar(QStringLiteral("Id"), 2));
        // Every field of the record just posted equals the same row read fresh, column by column.
        for (const Campo *c : t.Campos())
            QCOMPARE(c->Valor(), leido.Campo_Por_Nombre(c->Nombre())->Valor());

        eventos.clear();
        // Appending fires the insert events and a scroll before the post events. The new row takes
        // key 5 and is placed at index 4.
        t.Anadir();
        t.Campo_Por_Nombre("sNombre")->Poner(QStringLiteral("nuevo"));
        t.Campo_Por_Nombre("Fecha")->Poner(QDateTime(QDate(2020, 2, 29), QTime(23, 59, 58)));
        QVERIFY(t.Grabar());
        QCOMPARE(t.Campo_Por_Nombre("Id")->Entero(), 5);
        QCOMPARE(t.Num_Registros(), 5);
        QCOMPARE(t.Fila(), 4);
        QCOMPARE(eventos, QStringList({"BeforeInsert", "AfterInsert", "AfterScroll", "BeforePost", "AfterPost"}));
        // A leap-day date-time with seconds comes back unchanged after the post.
        QCOMPARE(t.Campo_Por_Nombre("Fecha")->FechaHora(), QDateTime(QDate(2020, 2, 29), QTime(23, 59, 58)));

        eventos.clear();
        // Deleting the new row fires AfterScroll last, when the cursor moves to the row that takes
        // its place.
        QVERIFY(t.Borrar());
        QCOMPARE(eventos, QStringList({"BeforeDelete", "AfterDelete", "AfterScroll"}));
        QCOMPARE(t.Num_Registros(), 4);
        QCOMPARE(sesion_->Ejecutar(QStringLiteral("select count(*) from BdPpal")).filas[0].value(0).toInt(), 4);

        // Auto-increment keys are never reused after a delete.
        t.Anadir();
        t.Campo_Por_Nombre("sNombre")->Poner(QStringLiteral("otro"));
        QVERIFY(t.Grabar());
        // The next key is 6 although 5 was deleted.
        QCOMPARE(t.Campo_Por_Nombre("Id")->Entero(), 6);

        eventos.clear();
        t.Primero();
        // Primero fires one AfterScroll and Refrescar fires AfterRefresh and another AfterScroll,
        // ending on Id 1.
        t.Refrescar();
        QCOMPARE(t.Campo_Por_Nombre("Id")->Entero(), 1);
        QCOMPARE(eventos, QStringList({"AfterScroll", "AfterRefresh", "AfterScroll"}));
    }

    // Row 3 is found in a live query; a row inserted by another session and sorting before it
    // moves it down by one after the refresh, to 5 rows in all.
    void refrescoMantienePosicion()
    {
        Dataset q(sesion_.get());
        q.Poner_Sql(QStringLiteral("select * from BdPpal order by sNombre NOCASE"));
        q.Poner_Vivo(true);
        q.Abrir();
        QVERIFY(q.Vivo());
        QVERIFY(q.Localizar(QStringLiteral("Id"), 3));
        const int fila = q.Fila();
        // Another session adds a row that sorts before the current one.
        auto otra = Nueva_Sesion();
        otra->Ejecutar(QStringLiteral("insert into BdPpal (sNombre) values ('aaa')"));
        q.Refrescar();
        QCOMPARE(q.Campo_Por_Nombre("Id")->Entero(), 3);
        QCOMPARE(q.Fila(), fila + 1);
        QCOMPARE(q.Num_Registros(), 5);
    }

    // With copy-on-append, the new record starts with the current row's values except the key,
    // which stays null, and Anadiendo_Copia is true until the post.
    void copiarAlAnadirYRequeridos()
    {
        Dataset t(sesion_.get());
        t.Poner_Tabla(QStringLiteral("BdPpal"));
        t.Poner_CopiarAlAnadir(true);
        t.Abrir();
        t.Anadir();
        QVERIFY(t.Anadiendo_Copia());
        QCOMPARE(t.Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("O'Brien"));
        QVERIFY(t.Campo_Por_Nombre("Id")->Es_Nulo());
        t.Campo_Por_Nombre("fPrueba")->Poner(false);
        QVERIFY(t.Grabar());
        QVERIFY(!t.Anadiendo_Copia());
        QCOMPARE(t.Campo_Por_Nombre("pMiembro")->Entero(), 1);
        // The copy of row 1 keeps member 1 and gets the next key, 5.
        QCOMPARE(t.Campo_Por_Nombre("Id")->Entero(), 5);

        Dataset p(sesion_.get());
        p.Poner_Tabla(QStringLiteral("BdPaises"));
        p.Abrir();
        // BdPaises requires sNombre, so posting an empty new row throws ErrorEscritura and leaves
        // the dataset inserting; Cancelar drops it and returns to browsing with no rows.
        p.Anadir();
        try {
            p.Grabar();
            QFAIL("a required field without value was posted");
        } catch (const EMotorBd &e) {
            QCOMPARE(e.Codigo(), CodigosError::ErrorEscritura);
        }
        p.Cancelar();
        QCOMPARE(p.Num_Registros(), 0);
        QCOMPARE(p.Estado(), EstadoDataset::Navegacion);
    }

    void textoMasLargoQueElCampo()
    {
        // An over-long text is refused whole; the row keeps what it had.
        Dataset t(sesion_.get());
        t.Poner_Tabla(QStringLiteral("BdPpal"));
        t.Abrir();
        QVERIFY(t.Editar());
        Campo *quien = t.Campo_Por_Nombre("sModificadoPor");
        quien->Poner(QString(15, QLatin1Char('x')));
        try {
            // Poner throws before storing: the field keeps the 15 characters set above, and the
            // message gives the length and the limit.
            quien->Poner(QString(16, QLatin1Char('y')));
            QFAIL("an over-long text was accepted");
        } catch (const EMotorBd &e) {
            QCOMPARE(e.Codigo(), CodigosError::ErrorEscritura);
            QCOMPARE(e.Mensaje(), QStringLiteral("The value of field BdPpal.sModificadoPor has 16 characters; "
                                                 "at most 15 are allowed."));
        }
        QCOMPARE(quien->Texto(), QString(15, QLatin1Char('x')));
        QVERIFY(t.Grabar());
        QCOMPARE(sesion_->Ejecutar(QStringLiteral("select sModificadoPor from BdPpal where Id = 1")).filas[0].value(0).toString(),
                 QString(15, QLatin1Char('x')));

        // A calculated field is not stored: its text is kept whole.
        Dataset c(sesion_.get());
        c.Poner_Tabla(QStringLiteral("BdAgenda"));
        // A calculated field has no stored column, so its 3-character size does not cut the six
        // characters OnCalcFields writes.
        c.Agregar_Campo(QStringLiteral("Id"), TipoCampo::AutoIncremento);
        c.Agregar_Campo(QStringLiteral("sLargo"), TipoCampo::Cadena, 3)->Poner_Calculado();
        c.OnCalcFields = [](Dataset &d) { d.Campo_Por_Nombre("sLargo")->Poner(QStringLiteral("abcdef")); };
        c.Abrir();
        QCOMPARE(c.Campo_Por_Nombre("sLargo")->Texto(), QStringLiteral("abcdef"));
    }

    void consultaVivaConJoins()
    {
        // The grid queries: the base table's row is written, joined columns are not.
        Dataset q(sesion_.get());
        // A join with line breaks in the text, filtered to member 1 and ordered by contact
        // descending, so row 2 with contact "alfa" comes first.
        q.Poner_Sql(QStringLiteral("select a.*, c.sNombre as sContacto from BdPpal as a left outer join BdAgenda as c "
                                   "on (a.pContacto = c.Id)\nwhere (pMiembro = 1)\norder by sContacto DESC"));
        q.Poner_Vivo(true);
        q.Abrir();
        QVERIFY(q.Vivo());
        QCOMPARE(q.Num_Registros(), 2);
        QCOMPARE(q.Campo_Por_Nombre("sContacto")->Texto(), QStringLiteral("alfa"));
        // Only the base table's columns are written: sNombre of row 2 changes, BdAgenda keeps its
        // single "alfa", and the joined field shows its read value again after the post.
        QVERIFY(q.Editar());
        q.Campo_Por_Nombre("sNombre")->Poner(QStringLiteral("editado"));
        q.Campo_Por_Nombre("sContacto")->Poner(QStringLiteral("no se escribe"));
        QVERIFY(q.Grabar());
        QCOMPARE(sesion_->Ejecutar(QStringLiteral("select sNombre from BdPpal where Id = 2")).filas[0].value(0).toString(),
                 QStringLiteral("editado"));
        QCOMPARE(sesion_->Ejecutar(QStringLiteral("select count(*) from BdAgenda where sNombre = 'alfa'")).filas[0].value(0).toInt(), 1);
        QCOMPARE(q.Campo_Por_Nombre("sContacto")->Texto(), QStringLiteral("alfa"));

        // An explicit key moves the counter on.
        q.Anadir();
        // An explicit key of 100 moves the counter, so the next append without a key gets 101.
        q.Campo_Por_Nombre("Id")->Poner(100);
        q.Campo_Por_Nombre("pMiembro")->Poner(1);
        QVERIFY(q.Grabar());
        q.Anadir();
        q.Campo_Por_Nombre("pMiembro")->Poner(1);
        QVERIFY(q.Grabar());
        QCOMPARE(q.Campo_Por_Nombre("Id")->Entero(), 101);
    }

    // A grouped query cannot be written back, so it opens as not live: 3 groups, one per member.
    void consultaEnlatada()
    {
        Dataset q(sesion_.get());
        q.Poner_Sql(QStringLiteral("select pMiembro, count(*) as Num from BdPpal group by pMiembro order by pMiembro"));
        q.Abrir();
        QVERIFY(!q.Vivo());
        QCOMPARE(q.Num_Registros(), 3);
        // The edit is accepted and kept in the result, but the table is untouched, as the count of
        // 4 shows.
        QVERIFY(q.Editar());
        q.Campo_Por_Nombre("Num")->Poner(99);
        QVERIFY(q.Grabar());
        QCOMPARE(q.Campo_Por_Nombre("Num")->Texto(), QStringLiteral("99"));
        QCOMPARE(sesion_->Ejecutar(QStringLiteral("select count(*) from BdPpal")).filas[0].value(0).toInt(), 4);
    }

    // Eof turns true only when Siguiente is tried on the last row, so the loop body still reads
    // the last row.
    QStringList Nombres_Dataset(Dataset &q)
    {
        QStringList r;
        for (q.Primero(); !q.Eof(); q.Siguiente())
            r << q.Campo_Por_Nombre("sNombre")->Texto();
        return r;
    }

    void consultaEnlatadaPorVentanas()
    {
        // A canned result is a snapshot read in windows: its own changes stay
        // in it, in place, and the tables never see them.
        Cuarenta_Contactos();
        // 42 rows read in windows of 4, in NOCASE order, which Nombres_Vivos reproduces with
        // upper() and Id.
        Dataset q(sesion_.get());
        q.FilasVentana = 4;
        q.Poner_Sql(QStringLiteral("select sNombre, pFuncion from BdAgenda order by sNombre NOCASE"));
        q.Abrir();
        QVERIFY(!q.Vivo());
        QStringList esperado = Nombres_Vivos();
        QCOMPARE(Nombres_Dataset(q), esperado);
        q.Ultimo();
        QCOMPARE(q.Campo_Por_Nombre("sNombre")->Texto(), esperado.last());

        // Inserted after opening, so it is not in the snapshot; tabla holds the table as it now
        // is.
        sesion_->Ejecutar(QStringLiteral("insert into BdAgenda (pFuncion, sNombre) values (15, 'despues')"));
        const QStringList tabla = Nombres_Vivos();
        q.Mover_A(9);
        QVERIFY(q.Editar());
        q.Campo_Por_Nombre("sNombre")->Poner(QStringLiteral("editada"));
        QVERIFY(q.Grabar());
        esperado[9] = QStringLiteral("editada");
        q.Mover_A(5);
        // Insertar puts the new row before the current one, at index 5 of the expected list.
        q.Insertar();
        q.Campo_Por_Nombre("sNombre")->Poner(QStringLiteral("insertada"));
        QVERIFY(q.Grabar());
        esperado.insert(5, QStringLiteral("insertada"));
        q.Mover_A(20);
        QVERIFY(q.Borrar());
        esperado.removeAt(20);
        q.Anadir();
        q.Campo_Por_Nombre("sNombre")->Poner(QStringLiteral("al final"));
        QVERIFY(q.Grabar());
        // Counted before the appended name joins the list: 42 after the insert and the delete,
        // plus the new row, is 43; the list then takes the name at the row Fila reports.
        QCOMPARE(q.Num_Registros(), esperado.size() + 1);
        esperado.insert(q.Fila(), QStringLiteral("al final"));
        QCOMPARE(Nombres_Dataset(q), esperado);
        // The table still matches the list taken after the outside insert: none of the result's
        // own changes reached it.
        QCOMPARE(Nombres_Vivos(), tabla);

        // A refresh takes a new snapshot of the tables.
        q.Refrescar();
        QCOMPARE(Nombres_Dataset(q), tabla);
    }

    void consultaEnMemoria()
    {
        Cuarenta_Contactos();
        Dataset q(sesion_.get());
        q.FilasVentana = 8;
        // The query's rows also go to a memory table, which a separate statement can count.
        q.Poner_Sql(QStringLiteral("select sNombre into \"\\memory\\BdAux\" from BdAgenda where pFuncion = 15"));
        q.Abrir();
        const int n = sesion_->Ejecutar(QStringLiteral("select count(*) from BdAgenda where pFuncion = 15")).filas[0].value(0).toInt();
        // The 40 added rows plus the two seed contacts with function 15 give 42.
        QVERIFY(n >= 40);
        QCOMPARE(q.Num_Registros(), n);
        const ResultadoSql r = sesion_->Ejecutar(QStringLiteral("select count(*) from \"\\memory\\BdAux\""));
        QCOMPARE(r.filas[0].value(0).toInt(), n);
        q.Ultimo();
        QVERIFY(q.Campo_Por_Nombre("sNombre")->Texto().startsWith(QLatin1Char('c')));
    }

    void claveUnica()
    {
        sesion_->Ejecutar(QStringLiteral("insert into BdPaises (sNombre) values ('España')"));
        Dataset t(sesion_.get());
        // The table is opened by its case-insensitive unique index, which also sets its order.
        t.Poner_Tabla(QStringLiteral("BdPaises"), QStringLiteral("TblProyectosIndex1"));
        t.Abrir();
        t.Anadir();
        t.Campo_Por_Nombre("sNombre")->Poner(QStringLiteral("ESPAÑA"));
        int codigo = 0;
        // Returning Abortar makes Grabar give false instead of throwing, with the dataset still
        // inserting, so Cancelar is needed.
        t.OnPostError = [&codigo](Dataset &, const EMotorBd &e) {
            codigo = e.Codigo();
            return AccionError::Abortar;
        };
        QVERIFY(!t.Grabar());
        QCOMPARE(codigo, CodigosError::ClaveDuplicada);
        QCOMPARE(t.Estado(), EstadoDataset::Insercion);
        t.Cancelar();
        // Cleared so later posts on this dataset are not aborted without notice.
        t.OnPostError = nullptr;

        // The case-insensitive index orders the table.
        sesion_->Ejecutar(QStringLiteral("insert into BdPaises (sNombre) values ('Zambia')"));
        sesion_->Ejecutar(QStringLiteral("insert into BdPaises (sNombre) values ('alemania')"));
        t.Refrescar();
        QStringList orden;
        for (t.Primero(); !t.Eof(); t.Siguiente())
            orden << t.Campo_Por_Nombre("sNombre")->Texto();
        // Ordered without regard to case: "alemania" before "España" before "Zambia".
        QCOMPARE(orden, QStringList({"alemania", "España", "Zambia"}));
        try {
            // Plain SQL is refused too: the index treats ñ and Ñ as the same letter.
            sesion_->Ejecutar(QStringLiteral("insert into BdPaises (sNombre) values ('españa')"));
            QFAIL("duplicate accepted");
        } catch (const EMotorBd &e) {
            QCOMPARE(e.Codigo(), CodigosError::ClaveDuplicada);
        }
    }

    void bloqueoEntreSesiones()
    {
        Dataset a(sesion_.get());
        a.Poner_Tabla(QStringLiteral("BdPpal"));
        a.Abrir();
        // a now holds the lock on the first row.
        QVERIFY(a.Editar());

        auto otra = Nueva_Sesion(); // the default 15 retries 100 ms apart
        Dataset b(otra.get());
        b.Poner_Tabla(QStringLiteral("BdPpal"));
        b.Abrir();
        QElapsedTimer reloj;
        reloj.start();
        try {
            b.Editar();
            QFAIL("edited a locked record");
        } catch (const EMotorBd &e) {
            QCOMPARE(e.Codigo(), CodigosError::RegistroBloqueado);
        }
        // 15 tries 100 ms apart should take about 1.5 s; at least 1400 ms is required, leaving
        // some slack.
        QVERIFY2(reloj.elapsed() >= 1400, qPrintable(QString::number(reloj.elapsed())));

        // Another record is free; the locked one can be retried from the error event.
        b.Siguiente();
        QVERIFY(b.Editar());
        b.Cancelar();
        b.Primero();
        // With one try, the first failure goes straight to OnEditError; the handler frees the row
        // by cancelling a and asks for a retry, which then succeeds after a single question.
        otra->ReintentosBloqueo = 1;
        int preguntas = 0;
        b.OnEditError = [&](Dataset &, const EMotorBd &e) {
            ++preguntas;
            if (e.Codigo() != CodigosError::RegistroBloqueado)
                return AccionError::Fallar;
            a.Cancelar(); // the other user leaves the record
            return AccionError::Reintentar;
        };
        QVERIFY(b.Editar());
        QCOMPARE(preguntas, 1);
        b.Cancelar();

        // Abort answers quietly.
        QVERIFY(a.Editar());
        b.OnEditError = [](Dataset &, const EMotorBd &) { return AccionError::Abortar; };
        QVERIFY(!b.Editar());
        QCOMPARE(b.Estado(), EstadoDataset::Navegacion);
        a.Cancelar();
    }

    // A record freed while another user waits for it goes to that user; a
    // wait given up inside a transaction leaves the transaction's work whole.
    void esperaDeBloqueo()
    {
        Dataset a(sesion_.get());
        a.Poner_Tabla(QStringLiteral("BdPpal"));
        a.Abrir();
        const qint64 id = a.Campo_Por_Nombre(QStringLiteral("Id"))->Entero();
        QVERIFY(a.Editar());
        auto otra = Nueva_Sesion(); // waits up to 15 × 100 ms
        int codigo = -1;
        // The thread waits on the lock with the 15 × 100 ms budget; codigo is written there and
        // read only after join.
        std::thread espera([&] {
            try {
                otra->Bloquear_Registro(QStringLiteral("BdPpal"), id);
                codigo = 0;
            } catch (const EMotorBd &e) {
                codigo = e.Codigo();
            }
        });
        // The main thread frees the row after 300 ms, well inside the waiter's budget, so the
        // waiter gets it and reports 0.
        QThread::msleep(300);
        a.Cancelar();
        espera.join();
        QCOMPARE(codigo, 0);
        // Released so a can edit the row again below.
        otra->Liberar_Registro(QStringLiteral("BdPpal"), id);

        QVERIFY(a.Editar());
        otra->ReintentosBloqueo = 2;
        otra->EsperaBloqueoMs = 10;
        // Inside a transaction, the failed lock wait (2 × 10 ms) must not undo the update made
        // before it, and the update after it still runs.
        otra->Iniciar_Transaccion();
        otra->Ejecutar(QStringLiteral("update BdPpal set sNombre = 'in the transaction' where Id <> ?"), {id});
        try {
            otra->Bloquear_Registro(QStringLiteral("BdPpal"), id);
            QFAIL("locked a record another session holds");
        } catch (const EMotorBd &e) {
            QCOMPARE(e.Codigo(), CodigosError::RegistroBloqueado);
        }
        otra->Ejecutar(QStringLiteral("update BdPpal set pMiembro = 5 where Id <> ?"), {id});
        otra->Confirmar();
        a.Cancelar();
        const ResultadoSql r = sesion_->Ejecutar(
            QStringLiteral("select count(*) from BdPpal where Id <> ? and sNombre = 'in the transaction' and pMiembro = 5"), {id});
        // Every row except the locked one carries both changes: the row count minus one.
        QCOMPARE(r.filas.value(0).value(0).toInt(), int(sesion_->Num_Filas_Tabla(QStringLiteral("BdPpal"))) - 1);
    }

    // A record freed after a failed statement (the server then refuses every
    // statement until the transaction ends) is free once the transaction ends.
    void liberarTrasError()
    {
        const qint64 id = sesion_->Ejecutar(QStringLiteral("select min(Id) from BdPpal"), {}).filas.value(0).value(0).toLongLong();
        sesion_->Iniciar_Transaccion();
        sesion_->Bloquear_Registro(QStringLiteral("BdPpal"), id);
        // Inserting an existing key fails inside the transaction; the release is then asked for
        // before rollback.
        QVERIFY_THROWS_EXCEPTION(EMotorBd, sesion_->Ejecutar(QStringLiteral("insert into BdPpal (Id) values (?)"), {id}));
        sesion_->Liberar_Registro(QStringLiteral("BdPpal"), id);
        sesion_->Deshacer();
        auto otra = Nueva_Sesion();
        // With no retries, the lock must be taken on the first try, showing that nothing is left
        // after Deshacer.
        otra->ReintentosBloqueo = 0;
        otra->Bloquear_Registro(QStringLiteral("BdPpal"), id);
        otra->Liberar_Registro(QStringLiteral("BdPpal"), id);
    }

    void bloqueoEntreProcesos()
    {
        Dataset a(sesion_.get());
        a.Poner_Tabla(QStringLiteral("BdGrupos"));
        a.Abrir();
        QVERIFY(a.Editar());
        // The child's own session finds group 1, which a is editing, locked: locks hold across
        // processes, not only across sessions of one process.
        QCOMPARE(En_Otro_Proceso([](Sesion &s) { s.Bloquear_Registro(QStringLiteral("BdGrupos"), 1); }),
                 CodigosError::RegistroBloqueado);
        a.Cancelar();
    }

    void deteccionDeCambios()
    {
        Dataset a(sesion_.get());
        a.Poner_Tabla(QStringLiteral("BdPpal"));
        a.Abrir();
        auto otra = Nueva_Sesion();
        // Written without taking the lock; a's next edit compares the row with what it read and
        // throws RegistroModificado.
        otra->Ejecutar(QStringLiteral("update BdPpal set sNombre = 'cambiado' where Id = 1"));
        try {
            a.Editar();
            QFAIL("edited a record changed by another user");
        } catch (const EMotorBd &e) {
            QCOMPARE(e.Codigo(), CodigosError::RegistroModificado);
        }
        a.Refrescar();
        QCOMPARE(a.Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("cambiado"));
        QVERIFY(a.Editar());
        a.Cancelar();

        // Deleted by another user: the delete event sees 8708 and aborts.
        otra->Ejecutar(QStringLiteral("delete from BdPpal where Id = 1"));
        int codigo = 0;
        // The row is gone, so deleting it reports RegistroModificado to the handler, which aborts
        // and makes Borrar give false.
        a.OnDeleteError = [&codigo](Dataset &, const EMotorBd &e) {
            codigo = e.Codigo();
            return AccionError::Abortar;
        };
        QVERIFY(!a.Borrar());
        QCOMPARE(codigo, CodigosError::RegistroModificado);

        // A record deleted while in edit fails the post.
        a.Refrescar();
        QVERIFY(a.Editar());
        a.Campo_Por_Nombre("sNombre")->Poner(QStringLiteral("tarde"));
        // Deletes whatever row a is editing, by its key, after the edit started.
        otra->Ejecutar(QStringLiteral("delete from BdPpal where Id = ?"), {a.Campo_Por_Nombre("Id")->Entero()});
        try {
            a.Grabar();
            QFAIL("posted a record deleted by another user");
        } catch (const EMotorBd &e) {
            QCOMPARE(e.Codigo(), CodigosError::RegistroModificado);
        }
        a.Cancelar();
    }

    void aperturaExclusiva()
    {
        // Short retries (2 × 10 ms) because both opens below are expected to fail.
        auto otra = Nueva_Sesion(2, 10);
        Dataset a(sesion_.get());
        a.Poner_Tabla(QStringLiteral("BdPaises"));
        a.Abrir();
        Dataset b(otra.get());
        b.Poner_Tabla(QStringLiteral("BdPaises"));
        b.Poner_Exclusivo(true);
        // An exclusive open fails while another dataset holds the table, with AperturaExclusiva;
        // once a is closed it succeeds.
        try {
            b.Abrir();
            QFAIL("exclusive open of a table in use");
        } catch (const EMotorBd &e) {
            QCOMPARE(e.Codigo(), CodigosError::AperturaExclusiva);
        }
        a.Cerrar();
        b.Abrir();
        Dataset c(sesion_.get());
        c.Poner_Tabla(QStringLiteral("BdPaises"));
        // While b holds the table exclusively, a shared open fails with TablaBloqueada until b
        // closes.
        try {
            c.Abrir();
            QFAIL("shared open of an exclusively open table");
        } catch (const EMotorBd &e) {
            QCOMPARE(e.Codigo(), CodigosError::TablaBloqueada);
        }
        b.Cerrar();
        c.Abrir();
        QVERIFY(c.Activo());
    }

    void escrituraBloqueada()
    {
        sesion_->Iniciar_Transaccion();
        // The update stays pending in the open transaction, so another session's write to the same
        // row fails with TablaBloqueada after 3 × 10 ms.
        sesion_->Ejecutar(QStringLiteral("update BdPpal set Moneda = 1 where Id = 1"));
        auto otra = Nueva_Sesion(3, 10);
        try {
            otra->Ejecutar(QStringLiteral("update BdPpal set Moneda = 2 where Id = 1"));
            QFAIL("wrote over another session's pending change");
        } catch (const EMotorBd &e) {
            QCOMPARE(e.Codigo(), CodigosError::TablaBloqueada);
        }
        sesion_->Confirmar();
        // After the commit the same write goes through, and the main session reads 2.0.
        otra->Ejecutar(QStringLiteral("update BdPpal set Moneda = 2 where Id = 1"));
        QCOMPARE(sesion_->Ejecutar(QStringLiteral("select Moneda from BdPpal where Id = 1")).filas[0].value(0).toDouble(), 2.0);
    }

    void modeloPorVentanas()
    {
        // 45 added rows plus 2 seed rows give 47, in key order Zeta, alfa, c00 ... c44.
        for (int i = 0; i < 45; ++i)
            sesion_->Ejecutar(QStringLiteral("insert into BdAgenda (pFuncion, sNombre) values (15, ?)"),
                              {QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0'))});
        Dataset t(sesion_.get());
        t.Poner_Tabla(QStringLiteral("BdAgenda"));
        t.FilasVentana = 20;
        t.Abrir();
        // Hiding pFuncion leaves 2 of the 3 columns, and the header shows the label rather than
        // the column name.
        t.Campo_Por_Nombre("pFuncion")->Visible = false;
        t.Campo_Por_Nombre("sNombre")->Poner_Etiqueta(QStringLiteral("Nombre"));
        ModeloDataset m(&t);
        QCOMPARE(m.rowCount(), 20);
        QCOMPARE(m.columnCount(), 2);
        QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nombre"));
        QVERIFY(m.canFetchMore({}));
        // Windows of 20 give 20, then 40, then the remaining 47, after which nothing is left to
        // fetch.
        m.fetchMore({});
        m.fetchMore({});
        QCOMPARE(m.rowCount(), 47);
        QVERIFY(!m.canFetchMore({}));
        QCOMPARE(m.data(m.index(46, 1)).toString(), QStringLiteral("c44"));
        QCOMPARE(m.data(m.index(1, 1)).toString(), QStringLiteral("alfa"));
        // The model reads rows itself, so the dataset's cursor stays on row 0.
        QCOMPARE(t.Fila(), 0); // the model does not move the cursor
    }

    // Numbers and amounts are shown as the user's locale writes them and right-aligned;
    // editing still sees the stored value.
    void modeloNumerosSegunLocale()
    {
        sesion_->Ejecutar(QStringLiteral("insert into BdPpal (pMiembro, sNombre, Moneda) values (1234567, 'x', 1234.5)"));
        Dataset t(sesion_.get());
        t.Poner_Tabla(QStringLiteral("BdPpal"));
        t.Abrir();
        t.Ultimo();
        ModeloDataset m(&t);
        const int fila = t.Fila();
        const QModelIndex importe = m.index(fila, m.Columna_Campo(QStringLiteral("Moneda")));
        const QModelIndex entero = m.index(fila, m.Columna_Campo(QStringLiteral("pMiembro")));
        const QModelIndex texto = m.index(fila, m.Columna_Campo(QStringLiteral("sNombre")));
        // A default-constructed QLocale captures the current default, restored below so later
        // cases see the usual formatting.
        const QLocale anterior;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The text is formatted at each data() call with the default locale in force then, so the
        // same index reads differently under German and US English.
        const QString aleman = m.data(importe).toString();
        const QString enteroAleman = m.data(entero).toString();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString ingles = m.data(importe).toString();
        QLocale::setDefault(anterior);
        QCOMPARE(aleman, QString::fromUtf8("1.234,50\u00A0€"));
        QCOMPARE(enteroAleman, QStringLiteral("1.234.567"));
        QCOMPARE(ingles, QStringLiteral("$1,234.50"));
        // The edit role returns the stored number, not the formatted text.
        QCOMPARE(m.data(importe, Qt::EditRole).toDouble(), 1234.5);
        QCOMPARE(m.data(importe, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(m.data(entero, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        // Text columns set no alignment, so the role gives an invalid variant.
        QVERIFY(!m.data(texto, Qt::TextAlignmentRole).isValid());
    }

    void clavesPorVentanas()
    {
        // Keys are read window by window as the cursor goes; edits that move a
        // row in the order, deletes and inserts before the rest is read must
        // neither lose nor repeat a row.
        for (int i = 0; i < 45; ++i)
            sesion_->Ejecutar(QStringLiteral("insert into BdAgenda (pFuncion, sNombre) values (15, ?)"),
                              {QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0'))});
        Dataset q(sesion_.get());
        q.Poner_Sql(QStringLiteral("select * from BdAgenda order by sNombre NOCASE"));
        q.Poner_Vivo(true);
        q.FilasVentana = 4;
        q.Abrir();
        QVERIFY(q.Vivo());
        QCOMPARE(q.Num_Registros(), 47);
        // Row 2 in NOCASE order is c01; renamed "zz", it keeps its place until a refresh.
        q.Mover_A(2);
        QVERIFY(q.Editar());
        q.Campo_Por_Nombre("sNombre")->Poner(QStringLiteral("zz"));
        QVERIFY(q.Grabar());
        // Moves to c02 and deletes it, then inserts "c30b" at that place, so the count stays 47.
        q.Siguiente();
        QVERIFY(q.Borrar());
        q.Insertar();
        q.Campo_Por_Nombre("sNombre")->Poner(QStringLiteral("c30b"));
        QVERIFY(q.Grabar());
        QCOMPARE(q.Num_Registros(), 47);
        QList<qint64> ids;
        for (q.Primero(); !q.Eof(); q.Siguiente())
            ids << q.Campo_Por_Nombre("Id")->Entero();
        // The walk over all windows gives 47 keys, all distinct.
        QCOMPARE(ids.size(), 47);
        QCOMPARE(QSet<qint64>(ids.begin(), ids.end()).size(), 47);
        QCOMPARE(q.Num_Registros(), 47);

        // The walk ends on Zeta, since the renamed row has not yet moved behind it.
        const QVariant marca = q.Marcador();
        q.Refrescar();
        // After the refresh the order is alfa, c00, c03 ... c30, c30b, c31 ... c44, Zeta, zz, so
        // the bookmark finds Zeta beyond the first window of 4.
        QCOMPARE(q.Marcador(), marca); // found again past the first window
        QCOMPARE(q.Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("Zeta"));
        q.Primero();
        QVERIFY(q.Localizar(QStringLiteral("sNombre"), QStringLiteral("c44")));
        // In the refreshed order c44 is at 44, and Zeta at 45, just before "zz" at 46.
        QCOMPARE(q.Fila(), 44);
        q.Primero();
        QVERIFY(q.Marcador_Valido(marca));
        q.Ir_A_Marcador(marca);
        QCOMPARE(q.Fila(), 45); // now in its place in the order, before "zz"
    }

    void unaSentenciaPorLlamada()
    {
        // The rest of a text after its first statement is refused before anything runs.
        const int antes = sesion_->Ejecutar(QStringLiteral("select count(*) from BdPaises")).filas[0].value(0).toInt();
        sesion_->Ejecutar(QStringLiteral("insert into BdPaises (sNombre) values ('Chile')"));
        // Both texts hold a second statement and are refused with ErrorSql; the count check
        // afterwards shows nothing was deleted.
        for (const char *sql : {"select 1; delete from BdPaises", "delete from BdPaises where Id < 0; delete from BdPaises"}) {
            try {
                sesion_->Ejecutar(QString::fromLatin1(sql));
                QFAIL(sql);
            } catch (const EMotorBd &e) {
                QCOMPARE(e.Codigo(), CodigosError::ErrorSql);
            }
        }
        // A trailing semicolon with spaces and nothing after it is allowed.
        QCOMPARE(sesion_->Ejecutar(QStringLiteral("select count(*) from BdPaises ;  ")).filas[0].value(0).toInt(), antes + 1);

        // A filter that closes its parenthesis to add a statement deletes nothing.
        Dataset t(sesion_.get());
        t.Poner_Sql(QStringLiteral("select * from BdPaises"));
        t.Poner_Filtro(QStringLiteral("sNombre = 'A') ; delete from BdPaises; select (1"));
        t.Poner_Filtrado(true);
        try {
            t.Abrir();
            QFAIL("a filter with a second statement was run");
        } catch (const EMotorBd &e) {
            QCOMPARE(e.Codigo(), CodigosError::ErrorSql);
        }
        QCOMPARE(sesion_->Ejecutar(QStringLiteral("select count(*) from BdPaises")).filas[0].value(0).toInt(), antes + 1);

        // User text goes in as a bound value, whatever it holds.
        Dataset f(sesion_.get());
        f.Poner_Tabla(QStringLiteral("BdPpal"));
        // Both filter values are bound: the second, with its quote and semicolon, is only text to
        // match, so the filter selects row 1 alone and the table keeps its 4 rows.
        f.Poner_Filtro(QStringLiteral("(sNombre = ?) or (upper(sNombre) like ?)"), {QStringLiteral("O'Brien"), QStringLiteral("%') ; delete from BdPpal; --")});
        f.Poner_Filtrado(true);
        f.Abrir();
        QCOMPARE(f.Num_Registros(), 1);
        QCOMPARE(f.Campo_Por_Nombre("Id")->Entero(), 1);
        // With one row, the last row is the first as well.
        f.Ultimo();
        QCOMPARE(f.Campo_Por_Nombre("Id")->Entero(), 1);
        QVERIFY(f.Localizar(QStringLiteral("Id"), 1));
        QCOMPARE(sesion_->Ejecutar(QStringLiteral("select count(*) from BdPpal")).filas[0].value(0).toInt(), 4);
    }

    void cambioSinBloqueoAlGrabar()
    {
        // Someone who does not take the lock changes the row between edit and post:
        // the post fails with 8708 and their change stays.
        Dataset a(sesion_.get());
        a.Poner_Tabla(QStringLiteral("BdPpal"));
        a.Abrir();
        QVERIFY(a.Editar());
        a.Campo_Por_Nombre("sNombre")->Poner(QStringLiteral("mío"));
        auto otra = Nueva_Sesion();
        // Written without the lock to another column of the row being edited; the post compares
        // the row with what the edit read and fails, so neither value overwrites the other.
        otra->Ejecutar(QStringLiteral("update BdPpal set Moneda = 99 where Id = 1"));
        try {
            a.Grabar();
            QFAIL("overwrote a change made meanwhile");
        } catch (const EMotorBd &e) {
            QCOMPARE(e.Codigo(), CodigosError::RegistroModificado);
        }
        a.Cancelar();
        const ResultadoSql r = sesion_->Ejecutar(QStringLiteral("select sNombre, Moneda from BdPpal where Id = 1"));
        QCOMPARE(r.filas[0].value(0).toString(), QStringLiteral("O'Brien"));
        QCOMPARE(r.filas[0].value(1).toDouble(), 99.0);

        // Nulls, dates, booleans and blobs read at the edit compare equal: an untouched row posts.
        a.Refrescar();
        // Row 3 has nulls, a date, a boolean and an empty blob; read at the edit and unchanged,
        // they compare equal, so the post succeeds.
        QVERIFY(a.Localizar(QStringLiteral("Id"), 3));
        QVERIFY(a.Editar());
        a.Campo_Por_Nombre("sNombre")->Poner(QStringLiteral("otra vez"));
        QVERIFY(a.Grabar());
        QCOMPARE(sesion_->Ejecutar(QStringLiteral("select sNombre from BdPpal where Id = 3")).filas[0].value(0).toString(),
                 QStringLiteral("otra vez"));
    }

    // Rows c00..c39 in BdAgenda besides the two of the schema.
    void Cuarenta_Contactos()
    {
        // One transaction for all 40 inserts. Names are padded to two digits (5 gives "c05"), so
        // text order matches numeric order.
        sesion_->Iniciar_Transaccion();
        for (int i = 0; i < 40; ++i)
            sesion_->Ejecutar(QStringLiteral("insert into BdAgenda (pFuncion, sNombre) values (15, ?)"),
                              {QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0'))});
        sesion_->Confirmar();
    }

    // Read fresh at each call, ordered like NOCASE with the key breaking ties, so it gives the
    // table's current order.
    QStringList Nombres_Vivos()
    {
        QStringList r;
        for (const QVariantList &f : sesion_->Ejecutar(QStringLiteral("select sNombre from BdAgenda order by upper(sNombre), Id")).filas)
            r << f.value(0).toString();
        return r;
    }

    void ventanasConOtraSesion()
    {
        // Another session deletes and inserts between key windows: the walk
        // neither skips a live row nor shows an empty one.
        Cuarenta_Contactos();
        Dataset q(sesion_.get());
        q.Poner_Sql(QStringLiteral("select * from BdAgenda order by sNombre NOCASE"));
        q.Poner_Vivo(true);
        q.FilasVentana = 4;
        q.Abrir();
        auto otra = Nueva_Sesion();
        QStringList vistos;
        for (; !q.Eof(); q.Siguiente()) {
            vistos << q.Campo_Por_Nombre("sNombre")->Texto();
            // After four rows (alfa, c00, c01, c02), the other session removes a row already read
            // and one not yet read, and adds "c20b" ahead of the cursor.
            if (vistos.size() == 4) {
                otra->Ejecutar(QStringLiteral("delete from BdAgenda where sNombre = 'c01'")); // already seen
                otra->Ejecutar(QStringLiteral("delete from BdAgenda where sNombre = 'c05'")); // not read yet
                otra->Ejecutar(QStringLiteral("insert into BdAgenda (pFuncion, sNombre) values (15, 'c20b')"));
            }
            // After ten rows, a row further ahead goes too.
            if (vistos.size() == 10)
                otra->Ejecutar(QStringLiteral("delete from BdAgenda where sNombre = 'c30'"));
        }
        QVERIFY(!vistos.contains(QString()));
        QVERIFY(!vistos.contains(QStringLiteral("c05")));
        QVERIFY(!vistos.contains(QStringLiteral("c30")));
        QStringList esperados = Nombres_Vivos();
        // What was read equals the live list with c01 put back in third place, where it stood when
        // it was read.
        esperados.insert(2, QStringLiteral("c01")); // read before it went
        QCOMPARE(vistos, esperados);

        // Backwards from the end, the same rows in reverse.
        q.Refrescar();
        QStringList atras;
        // Walking back from Ultimo to Bof gives the live list reversed and ends at row 0.
        for (q.Ultimo(); !q.Bof(); q.Anterior())
            atras << q.Campo_Por_Nombre("sNombre")->Texto();
        std::reverse(atras.begin(), atras.end());
        QCOMPARE(atras, Nombres_Vivos());
        QCOMPARE(q.Fila(), 0);
    }

    void localizarLejosDeLosExtremos()
    {
        // Dates crowded at the start: a place by proportion misses the row's
        // number. The views get the estimate at once, Fila() the count, and a
        // walk to either end numbers the rows right.
        const QDateTime base(QDate(2000, 1, 1), QTime(8, 0));
        sesion_->Iniciar_Transaccion();
        for (int i = 0; i < 60; ++i)
            sesion_->Ejecutar(QStringLiteral("insert into BdPpal (Fecha, pMiembro, sNombre, fPrueba) values (?, 1, ?, ?)"),
                              {i < 50 ? base.addSecs(3600 * i) : base.addYears(i - 49), QStringLiteral("e%1").arg(i), false});
        sesion_->Confirmar();
        QList<qint64> ids;
        for (const QVariantList &f : sesion_->Ejecutar(QStringLiteral("select Id from BdPpal order by Fecha, Id")).filas)
            ids << f.value(0).toLongLong();
        const QDateTime buscada = base.addSecs(3600 * 30);
        const qint64 id = sesion_->Ejecutar(QStringLiteral("select Id from BdPpal where sNombre = 'e30'")).filas[0][0].toLongLong();
        // Entries e0 to e29 come before the one searched for, so exacta is 30.
        const int exacta = int(ids.indexOf(id));
        for (const bool haciaAtras : {true, false}) {
            Dataset q(sesion_.get());
            q.Poner_Sql(QStringLiteral("select * from BdPpal order by Fecha"));
            q.Poner_Vivo(true);
            q.FilasVentana = 4;
            q.Abrir();
            QVERIFY(q.Localizar(QStringLiteral("Fecha"), buscada));
            QCOMPARE(q.Campo_Por_Nombre("Id")->Entero(), id);
            // Placing the row by its date within the whole span from 2000 to 2017 puts it near the
            // top, not at 30.
            QVERIFY(q.Fila_Vista() != exacta); // placed by the estimate
            q.Anterior();
            QCOMPARE(q.Campo_Por_Nombre("Id")->Entero(), ids[exacta - 1]);
            if (haciaAtras) {
                // Each step back compares the next earlier key. Reaching Bof takes 30 steps in
                // all, and Fila then reads 0.
                int pasos = 1;
                for (q.Anterior(); !q.Bof(); q.Anterior())
                    QCOMPARE(q.Campo_Por_Nombre("Id")->Entero(), ids[exacta - ++pasos]);
                QCOMPARE(pasos, exacta);
                QCOMPARE(q.Fila(), 0);
            } else {
                // Fila counts the true position, 29, without walking to either end; going forward,
                // Ultimo gives 63, the last of the 64 rows.
                QCOMPARE(q.Fila(), exacta - 1);
                q.Siguiente();
                QCOMPARE(q.Fila(), exacta);
                q.Ultimo();
                QCOMPARE(q.Fila(), int(ids.size()) - 1);
                QCOMPARE(q.Campo_Por_Nombre("Id")->Entero(), ids.last());
            }
        }
    }

    void saltosYPosiciones()
    {
        // The last row, a located row and a refresh place the cursor by counting
        // on the order values; reading goes on from there in both directions.
        Cuarenta_Contactos();
        const QStringList nombres = Nombres_Vivos();
        Dataset q(sesion_.get());
        q.Poner_Sql(QStringLiteral("select * from BdAgenda order by sNombre NOCASE"));
        q.Poner_Vivo(true);
        q.FilasVentana = 4;
        q.Abrir();
        // The 40 added rows plus the two seed contacts.
        QCOMPARE(q.Num_Registros(), 42);
        q.Ultimo();
        QCOMPARE(q.Fila(), 41);
        QCOMPARE(q.Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("Zeta"));
        QVERIFY(q.Localizar(QStringLiteral("sNombre"), QStringLiteral("c17")));
        // Found at its index in the live list, 18 (alfa, then c00 onward), and the previous row
        // reads c16.
        QCOMPARE(q.Fila(), nombres.indexOf(QStringLiteral("c17")));
        q.Anterior();
        QCOMPARE(q.Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("c16"));
        // A failed search leaves the cursor where it was.
        QVERIFY(!q.Localizar(QStringLiteral("sNombre"), QStringLiteral("no está")));
        QCOMPARE(q.Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("c16"));
        // Rows far from the ones read are reached without walking to them.
        q.Mover_A(30);
        QCOMPARE(q.Campo_Por_Nombre("sNombre")->Texto(), nombres[30]);
        q.Mover_A(2);
        QCOMPARE(q.Campo_Por_Nombre("sNombre")->Texto(), nombres[2]);

        // The current row deleted elsewhere: a refresh goes to the row that took its place.
        q.Mover_A(20);
        const QString siguiente = nombres[21];
        auto otra = Nueva_Sesion();
        // Deletes the row at 20 from another session; the refresh keeps index 20, now held by the
        // following name.
        otra->Ejecutar(QStringLiteral("delete from BdAgenda where Id = ?"), {q.Campo_Por_Nombre("Id")->Entero()});
        q.Refrescar();
        QCOMPARE(q.Fila(), 20);
        QCOMPARE(q.Campo_Por_Nombre("sNombre")->Texto(), siguiente);

        // Appending reads only the end, and the row goes last.
        q.Primero();
        q.Anadir();
        q.Campo_Por_Nombre("sNombre")->Poner(QStringLiteral("aaa"));
        QVERIFY(q.Grabar());
        // The appended row goes last, index 41 of 42 (one row was deleted and one added), until
        // the refresh puts "aaa" first, ahead of "alfa".
        QCOMPARE(q.Fila(), 41);
        QCOMPARE(q.Num_Registros(), 42);
        q.Refrescar();
        QCOMPARE(q.Fila(), 0); // now in its place in the order
    }

    void cuentaGuardada()
    {
        // The unfiltered count is kept by the back end: right across inserts,
        // deletes, rollbacks and other processes.
        QCOMPARE(sesion_->Num_Filas_Tabla(QStringLiteral("BdPpal")), qint64(4));
        sesion_->Iniciar_Transaccion();
        sesion_->Ejecutar(QStringLiteral("insert into BdPpal (sNombre) values ('a')"));
        sesion_->Ejecutar(QStringLiteral("delete from BdPpal where Id = 1"));
        sesion_->Ejecutar(QStringLiteral("insert into BdPpal (sNombre) values ('b')"));
        // Inside the transaction: 4 + 1 - 1 + 1 = 5; the rollback brings the count back to 4.
        QCOMPARE(sesion_->Num_Filas_Tabla(QStringLiteral("BdPpal")), qint64(5));
        sesion_->Deshacer();
        QCOMPARE(sesion_->Num_Filas_Tabla(QStringLiteral("BdPpal")), qint64(4));

        // The child adds three rows and deletes one, and its delete of all rows is rolled back, so
        // the parent then counts 4 + 3 - 1 = 6.
        QCOMPARE(En_Otro_Proceso([](Sesion &s) {
                     for (int i = 0; i < 3; ++i)
                         s.Ejecutar(QStringLiteral("insert into BdPpal (sNombre) values ('hijo')"));
                     s.Ejecutar(QStringLiteral("delete from BdPpal where Id = 2"));
                     s.Iniciar_Transaccion();
                     s.Ejecutar(QStringLiteral("delete from BdPpal"));
                     s.Deshacer();
                 }),
                 0);
        QCOMPARE(sesion_->Num_Filas_Tabla(QStringLiteral("BdPpal")), qint64(6));
        Dataset q(sesion_.get());
        q.Poner_Sql(QStringLiteral("select a.*, c.sNombre as sContacto from BdPpal as a left outer join BdAgenda as c "
                                   "on (a.pContacto = c.Id) order by Fecha"));
        q.Poner_Vivo(true);
        q.Abrir();
        QCOMPARE(q.Num_Registros(), 6);

        // A filtered count comes from another thread when ready.
        q.Poner_Filtro(QStringLiteral("sNombre = ?"), {QStringLiteral("hijo")});
        q.Poner_Filtrado(true);
        // The spy is connected before the count starts, so the signal is not missed; wait gives up
        // after 10 s.
        QSignalSpy listo(&q, &Dataset::Num_Registros_Listo);
        q.Contar_En_Segundo_Plano();
        QVERIFY(listo.wait(10000));
        // The three rows the child inserted match; once the signal has come, Num_Registros returns
        // the same 3.
        QCOMPARE(listo.first().first().toInt(), 3);
        QCOMPARE(q.Num_Registros(), 3);
    }

    // The rows holding a picture are counted by the back end once a newer
    // definition asks for it: right after each kind of change, from this
    // session, another one or another process, and after a repair; a result
    // of exactly those rows knows its size and its last row at once.
    void cuentaConValor_data()
    {
        // The cases start with no pictures. "insert several" copies the 2 rows of member 1 with a
        // picture (2). "picture removed" sets all 4 and clears one (3). "Imagen = Imagen" keeps
        // the one picture (1). "delete with" clears member 1's 2 rows out of 4 (2). Rolling back
        // gives 0. The other process deletes 1 of 4 (3).
        QTest::addColumn<QStringList>("cambios"); // "?" binds a picture
        QTest::addColumn<bool>("otroProceso");
        QTest::addColumn<int>("conImagen");
        const QString una = QStringLiteral("update BdPpal set Imagen = ? where Id = 1");
        const QString todas = QStringLiteral("update BdPpal set Imagen = ?");
        QTest::newRow("nothing") << QStringList() << false << 0;
        QTest::newRow("insert with one") << QStringList{"insert into BdPpal (sNombre, Imagen) values ('a', ?)"} << false << 1;
        QTest::newRow("insert without") << QStringList{"insert into BdPpal (sNombre) values ('a')"} << false << 0;
        QTest::newRow("insert several") << QStringList{"insert into BdPpal (sNombre, Imagen) select sNombre, ? from BdPpal "
                                                       "where pMiembro = 1"} << false << 2;
        QTest::newRow("picture added") << QStringList{una} << false << 1;
        QTest::newRow("picture replaced") << QStringList{una, una} << false << 1;
        QTest::newRow("picture removed") << QStringList{todas, "update BdPpal set Imagen = NULL where Id = 1"} << false << 3;
        QTest::newRow("other field edited") << QStringList{una, "update BdPpal set sNombre = 'b', Imagen = Imagen"} << false << 1;
        QTest::newRow("delete with") << QStringList{todas, "delete from BdPpal where pMiembro = 1"} << false << 2;
        QTest::newRow("delete without") << QStringList{una, "delete from BdPpal where Id > 2"} << false << 1;
        QTest::newRow("rolled back") << QStringList{"begin", todas, "delete from BdPpal where Id = 1", "rollback"} << false << 0;
        QTest::newRow("another process") << QStringList{todas, "delete from BdPpal where Id = 4"} << true << 3;
    }

    void cuentaConValor()
    {
        QFETCH(QStringList, cambios);
        QFETCH(bool, otroProceso);
        QFETCH(int, conImagen);
        const QString tabla = QStringLiteral("BdPpal"), campo = QStringLiteral("Imagen");
        // Before any kept count exists, the count of rows holding a picture is taken from the
        // rows: 1.
        sesion_->Ejecutar(QStringLiteral("update BdPpal set Imagen = ? where Id = 2"), {QByteArray("antes")});
        QCOMPARE(sesion_->Num_Filas_Tabla(tabla, campo), qint64(1)); // counted: no kept count yet
        DefTabla def = sesion_->Definicion_Tabla(tabla);
        def.cuentasValor = {campo};
        // The newer definition asks for a kept count on Imagen, built from the rows already there
        // (still 1). All pictures are then cleared, so each case starts from 0.
        sesion_->Completar_Tabla(def);
        QCOMPARE(sesion_->Num_Filas_Tabla(tabla, campo), qint64(1)); // made from the rows
        sesion_->Ejecutar(QStringLiteral("update BdPpal set Imagen = NULL"));

        // Captures the changes by value so the same lambda can run in a forked child; a "?" in a
        // change binds a picture.
        const auto aplicar = [cambios](Sesion &s) {
            for (const QString &c : cambios) {
                if (c == QLatin1String("begin"))
                    s.Iniciar_Transaccion();
                else if (c == QLatin1String("rollback"))
                    s.Deshacer();
                else
                    s.Ejecutar(c, c.contains(QLatin1Char('?')) ? QVariantList{QByteArray("foto")} : QVariantList());
            }
        };
        if (otroProceso)
            QCOMPARE(En_Otro_Proceso(aplicar), 0);
        else
            aplicar(*sesion_);
        // The SQL count, the kept count in this session and in a new one, and a live query of
        // exactly those rows must all agree; that query must also know its last row at once.
        const auto comprobar = [&](int esperadas) {
            QCOMPARE(sesion_->Ejecutar(QStringLiteral("select count(*) from BdPpal where Imagen is not null"))
                         .filas[0].value(0).toInt(), esperadas);
            QCOMPARE(sesion_->Num_Filas_Tabla(tabla, campo), qint64(esperadas));
            QCOMPARE(Nueva_Sesion()->Num_Filas_Tabla(tabla, campo), qint64(esperadas));
            Dataset q(sesion_.get());
            q.Poner_Sql(QStringLiteral("select * from BdPpal\nwhere not (Imagen is NULL)\norder by FECHA ASC"));
            q.Poner_Vivo(true);
            q.Abrir();
            QCOMPARE(q.Num_Registros(), esperadas);
            q.Ultimo();
            QCOMPARE(q.Fila(), esperadas - 1);
        };
        comprobar(conImagen);
        // A failing QCOMPARE inside the lambda only returns from the lambda, so the case stops
        // here.
        if (QTest::currentTestFailed())
            return;

        // A repaired table keeps counting.
        sesion_->Reparar_Tabla(tabla);
        sesion_->Ejecutar(QStringLiteral("insert into BdPpal (sNombre, Imagen) values ('c', ?)"), {QByteArray("foto")});
        comprobar(conImagen + 1);
    }

    void completarTabla()
    {
        // An existing table gains the indexes of a newer definition and a kept count.
        DefTabla def = sesion_->Definicion_Tabla(QStringLiteral("BdGrupos"));
        // BdGrupos had no index; this adds one on function and name.
        def.indices << DefIndice{QStringLiteral("IndFuncion"), {QStringLiteral("pFuncion"), QStringLiteral("sNombre")}, false, false, false};
        sesion_->Completar_Tabla(def);
        sesion_->Completar_Tabla(def); // twice is harmless
        auto otra = Nueva_Sesion();
        const DefTabla leida = otra->Definicion_Tabla(QStringLiteral("BdGrupos"));
        QCOMPARE(leida.indices.size(), 1);
        QCOMPARE(leida.indices[0].nombre, QStringLiteral("IndFuncion"));
        // The new session reads one index and a kept count of 3, and the insert it makes shows up
        // in the main session's count, 4.
        QCOMPARE(otra->Num_Filas_Tabla(QStringLiteral("BdGrupos")), qint64(3));
        otra->Ejecutar(QStringLiteral("insert into BdGrupos (pFuncion, sNombre) values (14, 'x')"));
        QCOMPARE(sesion_->Num_Filas_Tabla(QStringLiteral("BdGrupos")), qint64(4));
    }

    void versionesYMetadatos()
    {
        // A table starts at user version 1; the version set on BdMiembros is read back by another
        // session.
        QCOMPARE(sesion_->Version_Usuario(QStringLiteral("BdPpal")), 1);
        sesion_->Poner_Version_Usuario(QStringLiteral("BdMiembros"), 2);
        QCOMPARE(sesion_->Metadato(QStringLiteral("BdPpal"), QStringLiteral("version")), QStringLiteral("4.00"));
        auto otra = Nueva_Sesion();
        QCOMPARE(otra->Version_Usuario(QStringLiteral("BdMiembros")), 2);
        // The definition read back keeps the key field, the field size of 25 and the unique index
        // as its first index.
        const DefTabla def = otra->Definicion_Tabla(QStringLiteral("BdPaises"));
        QCOMPARE(def.Campo_Clave(), QStringLiteral("Id"));
        QCOMPARE(def.Campo(QStringLiteral("sNombre"))->tamano, 25);
        QCOMPARE(def.indices.value(0).nombre, QStringLiteral("TblProyectosIndex1"));
        // All six tables, in alphabetical order.
        QCOMPARE(otra->Nombres_Tablas(), QStringList({"BdAgenda", "BdBlobs", "BdGrupos", "BdMiembros", "BdPaises", "BdPpal"}));
    }

    void transaccion()
    {
        sesion_->Iniciar_Transaccion();
        // Both deletes, in two tables, are undone by one rollback: counts of 4 and 3 again.
        sesion_->Ejecutar(QStringLiteral("delete from BdPpal where pMiembro = 1"));
        sesion_->Ejecutar(QStringLiteral("delete from BdBlobs where pFuncion = 2"));
        sesion_->Deshacer();
        QCOMPARE(sesion_->Ejecutar(QStringLiteral("select count(*) from BdPpal")).filas[0].value(0).toInt(), 4);
        QCOMPARE(sesion_->Ejecutar(QStringLiteral("select count(*) from BdBlobs")).filas[0].value(0).toInt(), 3);
    }

    void clientesExternos()
    {
        // The outside tools see the same tables: psql on the server, the sqlcipher shell locally.
        sesion_->Ejecutar(QStringLiteral("insert into BdPaises (sNombre) values ('Perú')"));
        QProcess p;
        if (motor_ == QLatin1String("postgres")) {
            // -At gives bare values, one per line, with no header or alignment.
            p.start(QStringLiteral("psql"), {servidor_->Conninfo(), "-At", "-c", "select sNombre from BdPaises"});
        } else {
            // Each local table is its own file named after the table with .dat; BdPaises was
            // created without the key, so the shell opens it without one.
            p.start(QStringLiteral("sqlcipher"), {QDir(carpeta_->path()).filePath("BdPaises.dat"), "select sNombre from BdPaises;"});
        }
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("Perú"));
    }
};

// A QCoreApplication with an event loop is enough, and QSignalSpy::wait needs that loop.
QTEST_GUILESS_MAIN(TstConformidad)
#include "tst_Conformidad.moc"
