// Start-up as whole processes, from exec to the first paint: the diary
// program (KQ_SALIR_AL_PINTAR: it quits at the first paint of its main window
// with the diary open and leaves out the splash wait) against a minimal Qt
// widgets program that opens the same enciphered diary table with its key and
// shows its first 50 rows. Both run on the offscreen platform; the diary
// program runs as a returning user of a fresh home prepared before timing
// (data copied, a later run's settings opening the diary).
//
// KQ_CASA_ARRANQUE=DIR prepares that home in DIR and keeps it, so that the
// programs can be profiled or timed by hand with the same environment
// (--benchmark_filter=none only prepares it).

#include "core/Carpetas.h"
#include "core/ConstantesPrograma.h"
#include "core/CopiaFicheros.h"
#include "core/FicheroOpciones.h"
#include "data/InterfazDatos.h"
#include "data/MantenimientoTablas.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString carpetaBin;
QTemporaryDir temporal;
QDir casa;
double baseMs = 0;

QProcessEnvironment Entorno()
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    e.insert(QStringLiteral("HOME"), casa.path());
    e.insert(QStringLiteral("XDG_DATA_HOME"), casa.filePath(QStringLiteral("data")));
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), casa.filePath(QStringLiteral("config")));
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), casa.filePath(QStringLiteral("run")));
    return e;
}

// A returning user's base folder: the installation data and settings of a
// later run that open the diary at start.
void Preparar_Usuario()
{
    qputenv("XDG_DATA_HOME", casa.filePath(QStringLiteral("data")).toUtf8());
    const QString base = Carpeta_Aplicacion();
    Fijar_Carpeta_Base(base);
    QDir().mkpath(Carpeta_Datos());
    QString error;
    Copiar_Carpeta(QDir(carpetaBin).filePath(QStringLiteral("Datos")), Carpeta_Datos(), QStringLiteral("*"), false,
                   QString(), error);
    TEntornoOpciones entorno;
    entorno.carpetaBase = base;
    entorno.nombreEjecutable = QStringLiteral("KweQuillbook");
    entorno.textoVersion = Texto_Version();
    Opciones_Programa().Asignar_Entorno(entorno);
    bool nueva = false, obsoleta = false;
    Opciones_Programa().Leer_Opciones(nueva, obsoleta);
    Opciones_Programa().Registro().NumEjecuciones = 2;
    Opciones_Programa().Registro().VentanaIni = 1;
    Opciones_Programa().Registro().AvisarBackup = false;
    Opciones_Programa().Grabar_Opciones();
}

// Milliseconds from start to exit; the state is told of a failed run.
double Ejecutar(benchmark::State &state, const QString &programa, const QStringList &args, const QProcessEnvironment &e)
{
    QProcess p;
    p.setProcessEnvironment(e);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(programa, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        state.SkipWithError(qPrintable(programa + QStringLiteral(" failed")));
    return double(t.nsecsElapsed()) / 1e6;
}

void Medir(benchmark::State &state, const QString &programa, const QStringList &args, const QProcessEnvironment &e,
           double *media)
{
    double total = 0;
    for (auto _ : state) {
        const double ms = Ejecutar(state, programa, args, e);
        state.SetIterationTime(ms / 1000);
        total += ms;
    }
    *media = total / double(state.iterations());
}

void BM_TablaMinima(benchmark::State &state)
{
    const QString tabla = QDir(carpetaBin).filePath(QStringLiteral("Datos/BdPpal.dat"));
    const auto clave = MantenimientoTablas::Password_Fichero(tabla, Interfaz_Datos().Passwords_Tablas());
    if (!clave) {
        state.SkipWithError("no key opens the installation's BdPpal.dat");
        return;
    }
    QProcessEnvironment e = Entorno();
    e.insert(QStringLiteral("KQ_CLAVE_HEX"), QString::fromLatin1(clave->toHex()));
    Medir(state, QDir(carpetaBin).filePath(QStringLiteral("kq_tabla_minima")), {tabla, QStringLiteral("BdPpal")}, e,
          &baseMs);
}
BENCHMARK(BM_TablaMinima)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_KweQuillbook(benchmark::State &state)
{
    QProcessEnvironment e = Entorno();
    e.insert(QStringLiteral("KQ_SALIR_AL_PINTAR"), QStringLiteral("1"));
    const QString programa = QDir(carpetaBin).filePath(QStringLiteral("KweQuillbook"));
    double media = 0;
    Medir(state, programa, {}, e, &media);
    if (baseMs > 0)
        state.counters["ratio"] = media / baseMs;
}
BENCHMARK(BM_KweQuillbook)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    carpetaBin = QCoreApplication::applicationDirPath();
    const QString fija = qEnvironmentVariable("KQ_CASA_ARRANQUE");
    casa.setPath(fija.isEmpty() ? temporal.path() : fija);
    QDir().mkpath(casa.path());
    QDir().mkpath(casa.filePath(QStringLiteral("run")));
    QFile::setPermissions(casa.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Preparar_Usuario();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
