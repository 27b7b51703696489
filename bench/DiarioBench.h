#pragma once
// The diary data sets of the benchmarks: a data folder with 1,000 or
// 1,000,000 entries (members, events, contacts and the filter's entries),
// built once under KQ_BENCH_DIR (default: the system's temporary folder)
// and reused by later runs; and the grid's screen reads.

#include "core/Secretos.h"
#include "data/ActualizarDatos.h"
#include "data/EstructuraBd.h"
#include "engine/Dataset.h"
#include "engine/FicherosTabla.h"
#include "engine/Sesion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace bench_diario {

constexpr int FilasPantalla = 40;
constexpr int Miembros = 200;
constexpr int Grupos = 20;
constexpr int Contactos = 50;
// The member the filter asks for has the same entries at every size: a
// screen and a half in the filter's year, none elsewhere.
constexpr int MiembroFiltro = 17;
constexpr int AnoFiltro = 2020;
constexpr int EntradasFiltro = 60;

inline QString Carpeta_Base()
{
    const auto base = qEnvironmentVariable("KQ_BENCH_DIR", QDir::tempPath() + QStringLiteral("/kq_bench"));
    QDir().mkpath(base);
    return base;
}

inline QByteArray Password() { return TSecretos::Actuales().Password_Tablas_Defecto(); }

// Any member but the filter's.
inline int Miembro_Al_Azar(QRandomGenerator &azar)
{
    const int m = int(1 + azar.bounded(Miembros - 1));
    return m >= MiembroFiltro ? m + 1 : m;
}

constexpr int Lote = 100; // rows per insert statement, within the bound-variable limit

// "insert into <tabla> (<columnas>) values (?, ...), ..." for `filas` rows.
inline QString Insertar_Varias(const QString &tabla, const QString &columnas, int valores, int filas = Lote)
{
    const QStringList marcas(valores, QStringLiteral("?"));
    const QStringList grupos(filas, QLatin1Char('(') + marcas.join(QStringLiteral(", ")) + QLatin1Char(')'));
    return QStringLiteral("insert into %1 (%2) values %3").arg(tabla, columnas, grupos.join(QStringLiteral(", ")));
}

inline void Llenar(Sesion &s, int filas)
{
    static const char *palabras[] = {"Walk", "Park", "Lunch", "Meeting", "Trip", "Call", "Doctor", "Party"};
    QRandomGenerator azar(7);
    // Dates come in random order: the indexes stay in memory until the commit.
    s.Ejecutar("pragma BdPpal.cache_size = -400000");
    s.Iniciar_Transaccion();
    for (int m = 1; m <= Miembros; ++m)
        s.Ejecutar("insert into BdMiembros (sNombre, fPrueba) values (?, 0)",
                   {QStringLiteral("Member %1").arg(quint32(azar.generate()) % 100000, 5, 10, QChar('0'))});
    for (int g = 1; g <= Grupos; ++g)
        s.Ejecutar("insert into BdGrupos (pFuncion, sNombre) values (14, ?)", {QStringLiteral("Event %1").arg(g)});
    for (int c = 1; c <= Contactos; ++c)
        s.Ejecutar("insert into BdAgenda (pFuncion, sNombre) values (15, ?)", {QStringLiteral("Contact %1").arg(c)});
    const QString sql = Insertar_Varias(QStringLiteral("BdPpal"), QStringLiteral("Fecha, pMiembro, pGrupo, pContacto, sNombre, mNotas, fPrueba"), 7);
    const QDateTime inicio(QDate(2000, 1, 1), QTime(8, 0));
    for (int hechas = 0; hechas < filas; hechas += Lote) {
        QVariantList p;
        for (int i = 0; i < Lote; ++i) {
            p << inicio.addSecs(qint64(azar.bounded(25 * 365)) * 86400 + azar.bounded(36000))
              << Miembro_Al_Azar(azar) << int(1 + azar.bounded(Grupos)) << int(1 + azar.bounded(Contactos))
              << QStringLiteral("%1 %2").arg(QLatin1String(palabras[azar.bounded(8)]), QLatin1String(palabras[azar.bounded(8)]))
              << QStringLiteral("Notes of entry %1").arg(hechas + i) << 0;
        }
        s.Ejecutar(sql, p);
    }
    for (int i = 0; i < EntradasFiltro; ++i)
        s.Ejecutar("insert into BdPpal (Fecha, pMiembro, pGrupo, pContacto, sNombre, mNotas, fPrueba) values (?, ?, 1, 1, 'Filter', '', 0)",
                   {QDateTime(QDate(AnoFiltro, 1, 1).addDays(i * 6), QTime(9, 0)), MiembroFiltro});
    s.Confirmar();
}

// Brings a folder cached by an older release to this release's tables, as
// the program does at start, and reports how long that took and how the
// sizes of the two big table files changed.
inline void Actualizar_Estructura(const QString &carpeta)
{
    const auto tamanos = [&] {
        return QStringLiteral("BdPpal.dat %1 MB, BdMiembros.dat %2 MB")
            .arg(QFileInfo(carpeta + QStringLiteral("/BdPpal.dat")).size() / 1e6, 0, 'f', 1)
            .arg(QFileInfo(carpeta + QStringLiteral("/BdMiembros.dat")).size() / 1e6, 0, 'f', 1);
    };
    const QString antes = tamanos();
    TActualizarDatos actualizar(carpeta + QStringLiteral("_copia"));
    actualizar.esperaFinalMs = 0;
    QElapsedTimer reloj;
    reloj.start();
    actualizar.ActualizarEstructuraDatos(carpeta, false, false);
    const qint64 ms = reloj.elapsed();
    if (tamanos() != antes || ms > 1000)
        std::fprintf(stderr, "Structure upgrade of %s: %lld ms; before: %s; after: %s\n", qPrintable(carpeta),
                     static_cast<long long>(ms), qPrintable(antes), qPrintable(tamanos()));
}

// A data folder with `filas` diary entries; `cifrada` false gives a plain BdPpal.
inline QString Carpeta(int filas, bool cifrada)
{
    // "_v3": tables with the indexes and kept counts of this release and the filter's entries.
    const auto carpeta = QStringLiteral("%1/BdPpal_v3_%2%3").arg(Carpeta_Base()).arg(filas).arg(cifrada ? "" : "_plano");
    if (QFileInfo::exists(carpeta + QStringLiteral("/listo"))) {
        Actualizar_Estructura(carpeta);
        return carpeta;
    }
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

inline QString Carpeta_Rango(const benchmark::State &estado)
{
    return Carpeta(int(estado.range(0)), estado.range(1) != 0);
}

inline void Leer_Pantalla(Dataset &ds)
{
    const int filas = ds.Filas_Hasta(FilasPantalla); // as the grid asks; no count
    for (int fila = 0; fila < filas; ++fila)
        for (int c = 0; c < ds.Campos().size(); ++c)
            benchmark::DoNotOptimize(ds.Valor_Fila(fila, c));
}

// The screen that ends at the current row, as the grid shows it after a jump.
inline void Leer_Pantalla_Actual(Dataset &ds)
{
    for (int fila = std::max(ds.Fila_Vista() - FilasPantalla + 1, 0); fila <= ds.Fila_Vista(); ++fila)
        for (int c = 0; c < ds.Campos().size(); ++c)
            benchmark::DoNotOptimize(ds.Valor_Fila(fila, c));
}

// A step of the loop left out of the time measured.
template <typename Paso>
inline void Sin_Medir(benchmark::State &estado, Paso paso)
{
    estado.PauseTiming();
    paso();
    estado.ResumeTiming();
}

// Each iteration goes to the last row of `ds` and reads the screen that ends
// there; opening and closing are left out.
inline void Medir_Ultimo(benchmark::State &estado, Dataset &ds)
{
    for (auto _ : estado) {
        Sin_Medir(estado, [&] { ds.Abrir(); });
        ds.Ultimo();
        Leer_Pantalla_Actual(ds);
        Sin_Medir(estado, [&] { ds.Cerrar(); });
    }
}

// Arguments of the grid's operations: the enciphered 1,000-row table (the
// size baseline) and the 1,000,000-row one.
inline void Tamanos(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"filas", "cifrada"})->Args({1000, 1})->Args({1000000, 1});
    b->Unit(benchmark::kMillisecond);
}

} // namespace bench_diario
