// Loading and saving a 100,000-cell workbook (10,000 rows × 10 columns:
// numbers, shared texts and one formula per row) against a plain CSV read
// of the same cells, in one run; the ratios are printed at the end.
//
//   bench_xls [--benchmark_min_time=...]

#include "formats/workbook/EscritorXls.h"
#include "formats/workbook/LectorXls.h"

#include "InformeTiempos.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {
constexpr int kFilas = 10000;
constexpr int kColumnas = 10;

// Built once: the workbook, its .xls bytes and a CSV of the same cells' displayed values.
struct TDatos {
    TLibroCalculo libro;
    QByteArray xls;
    QByteArray csv;
    TDatos()
    {
        libro.Iniciar_Accion(QStringLiteral("datos"));
        for (int f = 0; f < kFilas; ++f) {
            // Columns 2, 5 and 8 (c % 3 == 2) take one of 500 repeating texts, the rest numbers;
            // row 1, column 2 gets "texto 9", since (7 + 2) % 500 = 9.
            for (int c = 0; c < kColumnas - 1; ++c)
                if (c % 3 == 2)
                    libro.Establecer_Valor(0, f, c, TValorCelda::Texto(QStringLiteral("texto %1").arg((f * 7 + c) % 500)));
                else
                    libro.Establecer_Valor(0, f, c, TValorCelda::Numero(f * 0.25 + c));
            // Rows are 1-based in the formula, so row f = 0 gets SUM(A1:B1)*2.
            libro.Establecer_Formula(0, f, kColumnas - 1, QStringLiteral("SUM(A%1:B%1)*2").arg(f + 1));
        }
        libro.Terminar_Accion();
        QString error;
        TEscritorXls::Escribir(libro, xls, error);
        for (int f = 0; f < kFilas; ++f) {
            QStringList campos;
            for (int c = 0; c < kColumnas; ++c)
                campos << libro.Valor(0, f, c).Mostrar();
            csv += campos.join(u',').toUtf8() + '\n';
        }
    }
};

TDatos &datos()
{
    static TDatos d;
    return d;
}

// Baseline: the cells as CSV, split and converted to numbers or texts.
void BM_Csv_Leer(benchmark::State &estado)
{
    for (auto _ : estado) {
        QList<TValorCelda> celdas;
        // Reserved to the exact cell count, so the baseline does not pay for growing the list.
        celdas.reserve(kFilas * kColumnas);
        const QString texto = QString::fromUtf8(datos().csv);
        for (QStringView linea : QStringView(texto).split(u'\n', Qt::SkipEmptyParts))
            for (QStringView campo : linea.split(u',')) {
                bool ok = false;
                const double n = campo.toDouble(&ok);
                // Any field that parses as a number becomes a number; everything else becomes
                // text.
                celdas.append(ok ? TValorCelda::Numero(n) : TValorCelda::Texto(campo.toString()));
            }
        // Keeps the parsed cells live so the compiler cannot drop the work.
        benchmark::DoNotOptimize(celdas.data());
    }
}

void BM_Xls_Leer(benchmark::State &estado)
{
    for (auto _ : estado) {
        TLibroCalculo l;
        QString error;
        if (!TLectorXls::Leer(datos().xls, l, error))
            estado.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(&l);
    }
}

void BM_Xls_Escribir(benchmark::State &estado)
{
    for (auto _ : estado) {
        QByteArray b;
        QString error;
        TEscritorXls::Escribir(datos().libro, b, error);
        benchmark::DoNotOptimize(b.data());
    }
}

BENCHMARK(BM_Csv_Leer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Xls_Leer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Xls_Escribir)->Unit(benchmark::kMillisecond)->UseRealTime();

}

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Builds the workbook and its encodings before any timing starts.
    datos();
    TInformeTiempos informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    auto &t = informe.tiempos;
    // Run names carry the /real_time suffix that UseRealTime adds.
    const std::string csv = "BM_Csv_Leer/real_time";
    std::printf("\n%d cells, %lld bytes of .xls, %lld bytes of CSV\n", kFilas * kColumnas,
                qint64(datos().xls.size()), qint64(datos().csv.size()));
    auto &cpu = informe.tiemposCpu;
    // Time relative to the CSV read (wall, CPU); CPU time suffers less from a busy machine.
    for (const char *nombre : {"BM_Xls_Leer/real_time", "BM_Xls_Escribir/real_time"})
        if (t.count(nombre) && t.count(csv))
            std::printf("%-28s %6.2f %6.2f × the CSV read\n", nombre, t[nombre] / t[csv], cpu[nombre] / cpu[csv]);
    benchmark::Shutdown();
    return 0;
}
