// Archive writing and restoring against plain zlib, a plain file copy and
// the gunzip program on the same 200 MB of mixed data (half diary-like text,
// half incompressible), measured in one run; the ratios are printed at the
// end. Writing runs on one compressing thread and on two; restoring runs in
// this process and is compared with one `gunzip -c` process per file writing
// the same files (process start included, a few ms in all).
//
//   bench_backup [--benchmark_min_time=...]   (KQ_BENCH_DIR: where the data goes)

#include "formats/archive/backup.h"

#include "InformeTiempos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {
// Each file is 10 MiB (10 << 20 bytes); twenty of them make kTotal, 200 MiB, which every benchmark
// reports as bytes processed per iteration.
constexpr qint64 kTamFichero = 10 << 20;
constexpr int kNumFicheros = 20;
constexpr qint64 kTotal = kTamFichero * kNumFicheros;
// 128 KiB read and write buffers for the zlib, copy and inflate baselines; a 10 MiB file is
// exactly 80 of them.
constexpr int kTamBuffer = 128 << 10;

// Builds exactly n bytes of prose-like text from 15 words. After each word comes ".\n" with chance
// 1/9, otherwise a space, and about one word in 20 also gets a number below a million. The loop
// may overshoot by one word, separator and number, which the 64 spare bytes absorb and truncate
// removes.
QByteArray texto_diario(qint64 n, QRandomGenerator &g)
{
    static const char *palabras[] = {"entrada", "diario", "reunión", "familia", "viaje", "médico", "trabajo",
                                     "cumpleaños", "Ana", "Luis", "Madrid", "notas", "fecha", "grupo", "contacto"};
    QByteArray b;
    b.reserve(n + 64);
    while (b.size() < n) {
        // bounded(15) draws 0..14, one index per entry of palabras.
        b += palabras[g.bounded(15)];
        b += g.bounded(9) == 0 ? ".\n" : " ";
        if (g.bounded(20) == 0)
            b += QByteArray::number(g.bounded(1000000));
    }
    b.truncate(n);
    return b;
}

// The data set: files bd00.dat … bd19.dat, text and random alternating.
struct TDatos {
    // The XXXXXX is replaced by a unique suffix; the directory and all data under it go away when
    // the static TDatos is destroyed at exit.
    QTemporaryDir dir;
    QString origen, salida;
    TDatos()
        : dir(qEnvironmentVariableIsSet("KQ_BENCH_DIR") ? qEnvironmentVariable("KQ_BENCH_DIR") + "/kqbench-XXXXXX"
                                                        : QDir::tempPath() + "/kqbench-XXXXXX")
    {
        origen = dir.filePath("origen");
        salida = dir.filePath("salida");
        QDir().mkpath(origen);
        QDir().mkpath(salida);
        // A fixed seed writes the same bytes on every run, so archive sizes and times stay
        // comparable between runs.
        QRandomGenerator g(2024);
        for (int i = 0; i < kNumFicheros; ++i) {
            QByteArray datos;
            // Even indices get text and odd ones random 32-bit words, which do not compress: half
            // of the data each.
            if (i % 2 == 0) {
                datos = texto_diario(kTamFichero, g);
            } else {
                datos.resize(kTamFichero);
                // 10 MiB divides by 4, so size / 4 words fill the whole buffer.
                g.fillRange(reinterpret_cast<quint32 *>(datos.data()), datos.size() / 4);
            }
            QFile f(fichero(i));
            f.open(QIODevice::WriteOnly);
            f.write(datos);
        }
    }
    // Zero-padded to two digits, so 7 gives origen/bd07.dat, matching the bd*.dat pattern handed
    // to Backup.
    QString fichero(int i) const { return QStringLiteral("%1/bd%2.dat").arg(origen).arg(i, 2, 10, QChar('0')); }
};

TDatos &datos()
{
    // Generated once, on first call; main calls datos() before running any benchmark, so writing
    // the 200 MB is never timed.
    static TDatos d;
    return d;
}

void archivo(benchmark::State &estado, TCompressionLevel nivel, int hilos)
{
    const QString destino = datos().salida + "/copia.bck";
    // Each iteration writes a fresh archive of all twenty files over the same destination.
    for (auto _ : estado) {
        TBackupFile b;
        b.setCompressionLevel(nivel);
        b.setHilosCompresion(hilos);
        if (!b.Backup({datos().origen + "/bd*.dat"}, destino))
            estado.SkipWithError("backup failed");
    }
    // Throughput counts input bytes, not archive size.
    estado.SetBytesProcessed(estado.iterations() * kTotal);
}

void BM_Archivo_clFastest(benchmark::State &estado) { archivo(estado, clFastest, 1); }
void BM_Archivo_clFastest_2hilos(benchmark::State &estado) { archivo(estado, clFastest, 2); }
void BM_Archivo_clNone(benchmark::State &estado) { archivo(estado, clNone, 1); }

// Plain zlib: each file one level-1 stream, written out.
void comprimir_zlib()
{
    std::unique_ptr<char[]> ent(new char[kTamBuffer]), sal(new char[kTamBuffer]);
    for (int i = 0; i < kNumFicheros; ++i) {
        FILE *fe = std::fopen(qPrintable(datos().fichero(i)), "rb");
        FILE *fs = std::fopen(qPrintable(datos().salida + QStringLiteral("/z%1.z").arg(i)), "wb");
        z_stream z{};
        deflateInit(&z, 1);
        int flush = Z_NO_FLUSH;
        // A short read marks the last chunk and switches to Z_FINISH. Because each file is exactly
        // 80 full buffers, it ends with an 81st read of 0 bytes that finishes the stream with no
        // new input.
        do {
            const size_t n = std::fread(ent.get(), 1, kTamBuffer, fe);
            flush = n < size_t(kTamBuffer) ? Z_FINISH : Z_NO_FLUSH;
            z.next_in = reinterpret_cast<Bytef *>(ent.get());
            z.avail_in = uInt(n);
            // A full output buffer means deflate may have more to write, so it is called again
            // until some room is left.
            do {
                z.next_out = reinterpret_cast<Bytef *>(sal.get());
                z.avail_out = kTamBuffer;
                deflate(&z, flush);
                std::fwrite(sal.get(), 1, kTamBuffer - z.avail_out, fs);
            } while (z.avail_out == 0);
        } while (flush != Z_FINISH);
        deflateEnd(&z);
        std::fclose(fe);
        std::fclose(fs);
    }
}

void BM_Zlib_Nivel1(benchmark::State &estado)
{
    for (auto _ : estado)
        comprimir_zlib();
    estado.SetBytesProcessed(estado.iterations() * kTotal);
}

// Plain copy: a read/write loop.
void BM_Copia(benchmark::State &estado)
{
    std::unique_ptr<char[]> buf(new char[kTamBuffer]);
    for (auto _ : estado) {
        for (int i = 0; i < kNumFicheros; ++i) {
            FILE *fe = std::fopen(qPrintable(datos().fichero(i)), "rb");
            FILE *fs = std::fopen(qPrintable(datos().salida + QStringLiteral("/c%1.dat").arg(i)), "wb");
            for (size_t n; (n = std::fread(buf.get(), 1, kTamBuffer, fe)) > 0;)
                std::fwrite(buf.get(), 1, n, fs);
            std::fclose(fe);
            std::fclose(fs);
        }
    }
    estado.SetBytesProcessed(estado.iterations() * kTotal);
}

// gunzip, one process per file, on gzip -1 copies of the files.
void BM_Gunzip(benchmark::State &estado)
{
    // Untimed setup: gzip -1 writes one .gz per file, matching level 1 of the other baselines.
    for (int i = 0; i < kNumFicheros; ++i) {
        QProcess gzip;
        gzip.setStandardOutputFile(datos().salida + QStringLiteral("/g%1.gz").arg(i));
        gzip.start(QStringLiteral("gzip"), {QStringLiteral("-1"), QStringLiteral("-c"), datos().fichero(i)});
        if (!gzip.waitForFinished(-1) || gzip.exitCode() != 0)
            estado.SkipWithError("gzip failed");
    }
    for (auto _ : estado) {
        // Twenty gunzip processes run one after another, each awaited, so process start-up is part
        // of the measured time.
        for (int i = 0; i < kNumFicheros; ++i) {
            QProcess gunzip;
            gunzip.setStandardOutputFile(datos().salida + QStringLiteral("/g%1.dat").arg(i));
            gunzip.start(QStringLiteral("gunzip"), {QStringLiteral("-c"), datos().salida + QStringLiteral("/g%1.gz").arg(i)});
            if (!gunzip.waitForFinished(-1) || gunzip.exitCode() != 0)
                estado.SkipWithError("gunzip failed");
        }
    }
    estado.SetBytesProcessed(estado.iterations() * kTotal);
}

void BM_Restaurar_clFastest(benchmark::State &estado)
{
    const QString archivo = datos().salida + "/restaurar.bck";
    // The archive is written once, before timing; every iteration restores it into the same
    // folder.
    TBackupFile b;
    b.setCompressionLevel(clFastest);
    b.Backup({datos().origen + "/bd*.dat"}, archivo);
    const QString destino = datos().salida + "/restaurado";
    QDir().mkpath(destino);
    for (auto _ : estado) {
        TBackupFile r;
        if (!r.Restore(archivo, destino))
            estado.SkipWithError("restore failed");
    }
    estado.SetBytesProcessed(estado.iterations() * kTotal);
}

// Plain inflate of the files' level-1 streams.
void BM_Inflate(benchmark::State &estado)
{
    // Writes the z*.z level-1 streams untimed, before the loop.
    comprimir_zlib();
    std::unique_ptr<char[]> ent(new char[kTamBuffer]), sal(new char[kTamBuffer]);
    for (auto _ : estado) {
        for (int i = 0; i < kNumFicheros; ++i) {
            FILE *fe = std::fopen(qPrintable(datos().salida + QStringLiteral("/z%1.z").arg(i)), "rb");
            FILE *fs = std::fopen(qPrintable(datos().salida + QStringLiteral("/i%1.dat").arg(i)), "wb");
            z_stream z{};
            inflateInit(&z);
            int r = Z_OK;
            // Reads input until inflate reports the end of the stream or the file runs out; the
            // inner loop drains output while inflate fills the whole buffer.
            while (r != Z_STREAM_END) {
                z.avail_in = uInt(std::fread(ent.get(), 1, kTamBuffer, fe));
                if (z.avail_in == 0)
                    break;
                z.next_in = reinterpret_cast<Bytef *>(ent.get());
                do {
                    z.next_out = reinterpret_cast<Bytef *>(sal.get());
                    z.avail_out = kTamBuffer;
                    r = inflate(&z, Z_NO_FLUSH);
                    std::fwrite(sal.get(), 1, kTamBuffer - z.avail_out, fs);
                } while (z.avail_out == 0 && r == Z_OK);
            }
            inflateEnd(&z);
            std::fclose(fe);
            std::fclose(fs);
        }
    }
    estado.SetBytesProcessed(estado.iterations() * kTotal);
}

// Each benchmark runs for at least 3 seconds, and UseRealTime measures wall time, which counts the
// second compressing thread and the child processes fairly.
BENCHMARK(BM_Zlib_Nivel1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Archivo_clFastest)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Archivo_clFastest_2hilos)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Copia)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Archivo_clNone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Inflate)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Gunzip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Restaurar_clFastest)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}

int main(int argc, char **argv)
{
    // Consumes the benchmark flags from argv before QCoreApplication sees the arguments.
    benchmark::Initialize(&argc, argv);
    // An application without a running event loop, as kqtool has.
    QCoreApplication app(argc, argv);
    datos();
    TInformeTiempos informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    // Times keyed by run name, which the library builds from the benchmark name plus suffixes such
    // as /min_time:3.000/real_time.
    auto &t = informe.tiempos;
    auto &c = informe.tiemposCpu;
    // Speed ratio = baseline time / our time (>= 1 means as fast or faster);
    // CPU time too, which a busy machine disturbs less than wall time (it
    // means nothing for the two-thread writer, whose CPU time is the sum of
    // both threads, nor against gunzip, whose work is in child processes).
    auto razon = [&](const char *nuestro, const char *base, const char *texto, double objetivo) {
        // A ratio is skipped when either run is missing, for example when a --benchmark_filter
        // excluded it.
        if (t.count(nuestro) && t.count(base))
            std::printf("%-44s %5.2f %5.2f   (target >= %.1f)\n", texto, t[base] / t[nuestro], c[base] / c[nuestro], objetivo);
    };
    // kTotal >> 20 prints 200.
    std::printf("\nSpeed ratios on %lld MB (wall, CPU):\n", kTotal >> 20);
    razon("BM_Archivo_clFastest/min_time:3.000/real_time", "BM_Zlib_Nivel1/min_time:3.000/real_time",
          "archive clFastest, 1 thread / plain zlib level 1", 0.9);
    razon("BM_Archivo_clFastest_2hilos/min_time:3.000/real_time", "BM_Zlib_Nivel1/min_time:3.000/real_time",
          "archive clFastest, 2 threads / plain zlib level 1", 1.8);
    razon("BM_Archivo_clNone/min_time:3.000/real_time", "BM_Copia/min_time:3.000/real_time",
          "archive clNone (stored chunks) / file copy", 0.8);
    razon("BM_Restaurar_clFastest/min_time:3.000/real_time", "BM_Inflate/min_time:3.000/real_time",
          "restore / plain inflate", 0.9);
    razon("BM_Restaurar_clFastest/min_time:3.000/real_time", "BM_Gunzip/min_time:3.000/real_time",
          "restore (in process) / gunzip -c processes", 1.0);
    benchmark::Shutdown();
    return 0;
}
