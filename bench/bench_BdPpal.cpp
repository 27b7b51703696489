// The diary table at 1,000 and at 1,000,000 entries, in one run: opening the
// first screen of the grid query, counting, filtering by year and text,
// sorting by a look-up column through the join; and the cost of the
// encryption of the personal tables (enciphered against plain file).
//
// The tables are built once under KQ_BENCH_DIR (default: the system's
// temporary folder) and reused by later runs.

#include "data/EstructuraBd.h"
#include "data/ModuloDatos.h"
#include "core/Secretos.h"
#include "engine/Campo.h"
#include "engine/FicherosTabla.h"
#include "engine/Sesion.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

constexpr int FilasPantalla = 40;
constexpr int Miembros = 200;

QString Carpeta_Base()
{
    const auto base = qEnvironmentVariable("KQ_BENCH_DIR", QDir::tempPath() + QStringLiteral("/kq_bench"));
    QDir().mkpath(base);
    return base;
}

QByteArray Password() { return TSecretos::Actuales().Password_Tablas_Defecto(); }

void Llenar(Sesion &s, int filas)
{
    static const char *palabras[] = {"Walk", "Park", "Lunch", "Meeting", "Trip", "Call", "Doctor", "Party"};
    QRandomGenerator azar(7);
    s.Iniciar_Transaccion();
    for (int m = 1; m <= Miembros; ++m)
        s.Ejecutar("insert into BdMiembros (sNombre, fPrueba) values (?, 0)",
                   {QStringLiteral("Member %1").arg(quint32(azar.generate()) % 100000, 5, 10, QChar('0'))});
    constexpr int Lote = 100; // rows per statement, within the bound-variable limit
    QString sql = QStringLiteral("insert into BdPpal (Fecha, pMiembro, sNombre, mNotas, fPrueba) values ");
    for (int i = 0; i < Lote; ++i)
        sql += i ? QStringLiteral(", (?, ?, ?, ?, 0)") : QStringLiteral("(?, ?, ?, ?, 0)");
    const QDateTime inicio(QDate(2000, 1, 1), QTime(8, 0));
    for (int hechas = 0; hechas < filas; hechas += Lote) {
        QVariantList p;
        for (int i = 0; i < Lote; ++i) {
            p << inicio.addSecs(qint64(azar.bounded(25 * 365)) * 86400 + azar.bounded(36000))
              << int(1 + azar.bounded(Miembros))
              << QStringLiteral("%1 %2").arg(QLatin1String(palabras[azar.bounded(8)]), QLatin1String(palabras[azar.bounded(8)]))
              << QStringLiteral("Notes of entry %1").arg(hechas + i);
        }
        s.Ejecutar(sql, p);
    }
    s.Confirmar();
}

// A data folder with `filas` diary entries; `cifrada` false gives a plain BdPpal.
QString Carpeta(int filas, bool cifrada)
{
    const auto carpeta = QStringLiteral("%1/BdPpal_%2%3").arg(Carpeta_Base()).arg(filas).arg(cifrada ? "" : "_plano");
    if (QFileInfo::exists(carpeta + QStringLiteral("/listo")))
        return carpeta;
    QDir(carpeta).removeRecursively();
    QDir().mkpath(carpeta);
    {
        Sesion s;
        s.Agregar_Password(Password());
        s.Abrir_Local(carpeta);
        for (const auto &def : Tablas_Locales())
            s.Crear_Tabla(def, cifrada && Tabla_Personal(def.nombre) ? Password() : QByteArray());
        Llenar(s, filas);
    }
    QFile(carpeta + QStringLiteral("/listo")).open(QIODevice::WriteOnly);
    return carpeta;
}

QString Carpeta_Rango(const benchmark::State &estado)
{
    return Carpeta(int(estado.range(0)), estado.range(1) != 0);
}

void Leer_Pantalla(Dataset &ds)
{
    const int filas = ds.Filas_Hasta(FilasPantalla); // as the grid asks; no count
    for (int fila = 0; fila < filas; ++fila)
        for (int c = 0; c < ds.Campos().size(); ++c)
            benchmark::DoNotOptimize(ds.Valor_Fila(fila, c));
}

void BM_PrimeraPantalla(benchmark::State &estado)
{
    TFormModuloDatos dm(Carpeta_Rango(estado), false);
    for (auto _ : estado) {
        dm.QryPpal->Abrir();
        Leer_Pantalla(*dm.QryPpal);
        dm.QryPpal->Cerrar();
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

void BM_Contar(benchmark::State &estado)
{
    Sesion s;
    s.Agregar_Password(Password());
    s.Abrir_Local(Carpeta_Rango(estado));
    for (auto _ : estado)
        benchmark::DoNotOptimize(s.Ejecutar("select count(*) from BdPpal").filas);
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

BENCHMARK(BM_PrimeraPantalla)->Apply(Casos);
BENCHMARK(BM_Contar)->Apply(Casos);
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
