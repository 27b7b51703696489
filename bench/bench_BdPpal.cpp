// The diary table at 1,000 and at 1,000,000 entries, in one run: the diary
// grid's own query (ordered by Fecha, with the look-up joins) through the
// data module's QryPpal: opening the first screen, going to the last row,
// appending and posting, locating a date found and not found, filtering by
// member and year, refreshing after another session deleted the current
// row, and the record count. Each case at 1M should cost at most twice the
// same at 1k. Also the cost of the encryption of the personal tables
// (enciphered against plain file) on a whole-table walk.
//
// The tables are built once under KQ_BENCH_DIR (default: the system's
// temporary folder) and reused by later runs.

#include "DiarioBench.h"
#include "data/ModuloDatos.h"
#include "engine/Campo.h"

#include <QCoreApplication>

namespace {

using namespace bench_diario;

// The diary grid's query as the module builds it when the grid sorts by date
// with the look-up columns joined, plus a condition line when given.
QString Consulta_Grid(const QString &condicion = {})
{
    return QStringLiteral("select a.*, b.sNombre as sGrupo, c.sNombre as sContacto, d.sNombre as sMiembro from BdPpal as a "
                          "left outer join BdGrupos as b on (a.pGrupo = b.Id) "
                          "left outer join BdAgenda as c on (a.pContacto = c.Id) "
                          "left outer join BdMiembros as d on (a.pMiembro = d.Id) ")
           + (condicion.isEmpty() ? QString() : QStringLiteral("\nwhere ") + condicion)
           + QStringLiteral("\norder by Fecha ASC");
}

// The data module with QryPpal prepared on the grid's query, not open.
struct Modulo {
    explicit Modulo(benchmark::State &estado, const QString &condicion = {}) : dm(Carpeta_Rango(estado), false)
    {
        dm.QryPpal->Poner_Sql(Consulta_Grid(condicion));
    }
    Dataset &Qry() { return *dm.QryPpal; }
    TFormModuloDatos dm;
};

void BM_AbrirPrimeraPantalla(benchmark::State &estado)
{
    Modulo m(estado);
    for (auto _ : estado) {
        m.Qry().Abrir();
        Leer_Pantalla(m.Qry());
        m.Qry().Cerrar();
    }
}

void BM_Ultimo(benchmark::State &estado)
{
    Modulo m(estado);
    Medir_Ultimo(estado, m.Qry());
}

void BM_AnadirGrabar(benchmark::State &estado)
{
    Modulo m(estado);
    m.Qry().Abrir();
    for (auto _ : estado) {
        m.Qry().Anadir();
        m.Qry().Campo_Por_Nombre(QStringLiteral("Fecha"))->Poner(QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
        m.Qry().Campo_Por_Nombre(QStringLiteral("pMiembro"))->Poner(3);
        m.Qry().Campo_Por_Nombre(QStringLiteral("sNombre"))->Poner(QStringLiteral("Bench entry"));
        m.Qry().Grabar();
        Leer_Pantalla_Actual(m.Qry());
        Sin_Medir(estado, [&] { m.Qry().Borrar(); }); // the table keeps its size
    }
}

void Localizar(benchmark::State &estado, bool encontrado)
{
    Modulo m(estado);
    auto &s = m.dm.SesionBds();
    const int filas = int(estado.range(0));
    // A date a third of the way into the order, or one before every entry.
    const QVariant fecha = encontrado ? s.Ejecutar(QStringLiteral("select Fecha from BdPpal order by Fecha limit 1 offset ?"),
                                                   {filas / 3}).filas[0][0]
                                      : QVariant(QStringLiteral("1990-01-01 00:00:00"));
    for (auto _ : estado) {
        Sin_Medir(estado, [&] { m.Qry().Abrir(); });
        if (m.Qry().Localizar(QStringLiteral("Fecha"), fecha) != encontrado)
            estado.SkipWithError("unexpected locate result");
        Leer_Pantalla_Actual(m.Qry());
        Sin_Medir(estado, [&] { m.Qry().Cerrar(); });
    }
}

void BM_LocalizarEncontrado(benchmark::State &estado) { Localizar(estado, true); }
void BM_LocalizarNoEncontrado(benchmark::State &estado) { Localizar(estado, false); }

void BM_FiltroMiembroAno(benchmark::State &estado)
{
    Modulo m(estado, QStringLiteral("(a.pMiembro = %1) and (Extract(Year from a.Fecha) = %2)").arg(MiembroFiltro).arg(AnoFiltro));
    for (auto _ : estado) {
        m.Qry().Abrir();
        Leer_Pantalla(m.Qry());
        Sin_Medir(estado, [&] {
            if (m.Qry().Num_Registros() != EntradasFiltro)
                estado.SkipWithError("unexpected filter result");
            m.Qry().Cerrar();
        });
    }
}

void BM_RefrescarTrasBorradoAjeno(benchmark::State &estado)
{
    // The diary grid stands on its newest entry; another program deletes it.
    Modulo m(estado);
    Sesion otra;
    otra.Agregar_Password(Password());
    otra.Abrir_Local(Carpeta_Rango(estado));
    m.Qry().Abrir();
    for (auto _ : estado) {
        estado.PauseTiming();
        m.Qry().Ultimo();
        const QVariant id = m.Qry().Campo_Por_Nombre(QStringLiteral("Id"))->Valor();
        const QVariant fecha = m.Qry().Campo_Por_Nombre(QStringLiteral("Fecha"))->Valor();
        otra.Ejecutar(QStringLiteral("delete from BdPpal where Id = ?"), {id});
        estado.ResumeTiming();
        m.Qry().Refrescar();
        Leer_Pantalla_Actual(m.Qry());
        Sin_Medir(estado, [&] {
            otra.Ejecutar(QStringLiteral("insert into BdPpal (Fecha, pMiembro, sNombre, fPrueba) values (?, 1, 'again', 0)"),
                          {fecha});
        });
    }
}

void BM_Contar(benchmark::State &estado)
{
    Modulo m(estado);
    for (auto _ : estado) {
        Sin_Medir(estado, [&] { m.Qry().Abrir(); });
        benchmark::DoNotOptimize(m.Qry().Num_Registros());
        Sin_Medir(estado, [&] { m.Qry().Cerrar(); });
    }
}

void Consulta(benchmark::State &estado, const QString &sql)
{
    Sesion s;
    s.Agregar_Password(Password());
    s.Abrir_Local(Carpeta_Rango(estado));
    for (auto _ : estado) {
        Dataset ds(&s);
        ds.Poner_Sql(sql);
        ds.Abrir();
        Leer_Pantalla(ds);
    }
}

void BM_FiltroAnoYTexto(benchmark::State &estado)
{
    Consulta(estado, "select * from BdPpal where Extract(Year from Fecha) = 2020 and Upper(sNombre) like '%PARK%'");
}

void BM_OrdenPorLookup(benchmark::State &estado)
{
    Consulta(estado, "select p.Id, p.Fecha, p.sNombre, m.sNombre as sMiembro from BdPpal p "
                     "left outer join BdMiembros m on p.pMiembro = m.Id order by m.sNombre, p.Id");
}

void BM_RecorrerTabla(benchmark::State &estado)
{
    Sesion s;
    s.Agregar_Password(Password());
    s.Abrir_Local(Carpeta_Rango(estado));
    for (auto _ : estado)
        benchmark::DoNotOptimize(s.Ejecutar("select sum(length(mNotas)) from BdPpal").filas);
}

// Arguments: rows, enciphered. The 1,000-row table is the baseline of
// size; the plain 1,000,000-row table the baseline of encryption.
void Casos(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"filas", "cifrada"})->Args({1000, 1})->Args({1000000, 1})->Args({1000000, 0});
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_AbrirPrimeraPantalla)->Apply(Tamanos);
BENCHMARK(BM_Ultimo)->Apply(Tamanos);
BENCHMARK(BM_AnadirGrabar)->Apply(Tamanos);
BENCHMARK(BM_LocalizarEncontrado)->Apply(Tamanos);
BENCHMARK(BM_LocalizarNoEncontrado)->Apply(Tamanos);
BENCHMARK(BM_FiltroMiembroAno)->Apply(Tamanos);
BENCHMARK(BM_RefrescarTrasBorradoAjeno)->Apply(Tamanos);
BENCHMARK(BM_Contar)->Apply(Tamanos);
BENCHMARK(BM_FiltroAnoYTexto)->Apply(Casos);
BENCHMARK(BM_OrdenPorLookup)->Apply(Casos);
BENCHMARK(BM_RecorrerTabla)->Apply(Casos);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
