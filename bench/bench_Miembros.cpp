// The members and photos modules at 1,000 and at 1,000,000 rows, in one run:
// the members grid's query (by name without regard to case) through the data
// module's QryMiembros, opening its first screen, and filtering by group and
// year and by text (the filter's members, the same at every size); the photos
// wall's query (entries with a picture, oldest first) through QryFotos,
// opening on its last screen, also on a diary where one entry in a hundred
// has a picture, against the engine's own statement. Each case at 1M should
// cost at most twice the same at 1k.
//
// The tables are built once under KQ_BENCH_DIR (default: the system's
// temporary folder) and reused by later runs.

#include "DiarioBench.h"
#include "data/ConsultaMiembros.h"
#include "data/ModuloDatos.h"
#include "data/ReglasFotos.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <functional>

namespace {

using namespace bench_diario;

constexpr int GruposMiembros = 10;
// The filter's group and year hold the same members at every size.
constexpr int GrupoFiltro = GruposMiembros + 1;
constexpr int MiembrosFiltro = 60;

QByteArray Jpeg()
{
    QImage imagen(64, 48, QImage::Format_RGB32);
    imagen.fill(Qt::darkCyan);
    QByteArray datos;
    QBuffer buffer(&datos);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "JPG", 25);
    return datos;
}

// Each member has one entry with a picture.
void Llenar_Miembros(Sesion &s, int filas)
{
    QRandomGenerator azar(11);
    // Names come in random order: the indexes stay in memory until the commit.
    for (const char *t : {"BdMiembros", "BdPpal"})
        s.Ejecutar(QStringLiteral("pragma %1.cache_size = -300000").arg(QLatin1String(t)));
    s.Iniciar_Transaccion();
    for (int g = 1; g <= GrupoFiltro; ++g)
        s.Ejecutar("insert into BdGrupos (pFuncion, sNombre) values (11, ?)", {QStringLiteral("Group %1").arg(g)});
    const QByteArray jpeg = Jpeg();
    const QString miembros = Insertar_Varias(QStringLiteral("BdMiembros"), QStringLiteral("sNombre, Fecha, pTipo, fPrueba"), 4);
    const QString fotos = Insertar_Varias(QStringLiteral("BdPpal"), QStringLiteral("Fecha, pMiembro, sNombre, Imagen, fPrueba"), 5);
    for (int hechas = 0; hechas < filas; hechas += Lote) {
        QVariantList m, f;
        for (int i = hechas + 1; i <= hechas + Lote; ++i) {
            m << QStringLiteral("%1member %2").arg(i % 2 ? "" : "a").arg(azar.bounded(1000000), 7, 10, QChar('0'))
              << QDate(1930, 1, 1).addDays(azar.bounded(30000)) << int(1 + azar.bounded(GruposMiembros)) << 0;
            f << QDateTime(QDate(2000, 1, 1), QTime(8, 0)).addSecs(qint64(azar.bounded(25 * 365)) * 86400) << i
              << QStringLiteral("Photo") << jpeg << 0;
        }
        s.Ejecutar(miembros, m);
        s.Ejecutar(fotos, f);
    }
    for (int i = 0; i < MiembrosFiltro; ++i)
        s.Ejecutar("insert into BdMiembros (sNombre, Fecha, pTipo, fPrueba) values (?, ?, ?, 0)",
                   {QStringLiteral("Filter %1").arg(i), QDate(AnoFiltro, 1, 1).addDays(i), GrupoFiltro});
    s.Confirmar();
}

// Builds `carpeta` with this release's tables filled by `llenar`, unless an
// earlier run left it ready; true when it was there.
bool Preparar_Carpeta(const QString &carpeta, const std::function<void(Sesion &)> &llenar)
{
    if (QFileInfo::exists(carpeta + QStringLiteral("/listo")))
        return true;
    QDir(carpeta).removeRecursively();
    QDir().mkpath(carpeta);
    {
        Sesion s;
        s.Agregar_Password(Password());
        s.Abrir_Local(carpeta);
        for (const auto &def : Tablas_Locales())
            s.Crear_Tabla(def, Tabla_Personal(def.nombre) ? Password() : QByteArray());
        llenar(s);
    }
    QFile(carpeta + QStringLiteral("/listo")).open(QIODevice::WriteOnly);
    return false;
}

QString Carpeta_Miembros(const benchmark::State &estado)
{
    const int filas = int(estado.range(0));
    // "_v2": the members' group and date indexes; later structures come from
    // the program's own upgrade.
    const auto carpeta = QStringLiteral("%1/BdMiembros_v2_%2").arg(Carpeta_Base()).arg(filas);
    if (Preparar_Carpeta(carpeta, [filas](Sesion &s) { Llenar_Miembros(s, filas); }))
        Actualizar_Estructura(carpeta);
    return carpeta;
}

// A diary where one entry in a hundred has a picture (a tiny one).
void Llenar_Fotos_Escasas(Sesion &s, int filas)
{
    QRandomGenerator azar(13);
    s.Ejecutar("pragma BdPpal.cache_size = -300000");
    s.Iniciar_Transaccion();
    const QByteArray jpeg = Jpeg();
    const QString sql = Insertar_Varias(QStringLiteral("BdPpal"), QStringLiteral("Fecha, pMiembro, sNombre, Imagen, fPrueba"), 5);
    for (int hechas = 0; hechas < filas; hechas += Lote) {
        QVariantList f;
        for (int i = hechas; i < hechas + Lote; ++i)
            f << QDateTime(QDate(2000, 1, 1), QTime(8, 0)).addSecs(qint64(azar.bounded(25 * 365)) * 86400) << 1
              << QStringLiteral("Day") << (i % 100 == 0 ? QVariant(jpeg) : QVariant()) << 0;
        s.Ejecutar(sql, f);
    }
    s.Confirmar();
}

QString Carpeta_Fotos_Escasas(const benchmark::State &estado)
{
    const int filas = int(estado.range(0));
    const auto carpeta = QStringLiteral("%1/BdFotosEscasas_v3_%2").arg(Carpeta_Base()).arg(filas);
    Preparar_Carpeta(carpeta, [filas](Sesion &s) { Llenar_Fotos_Escasas(s, filas); });
    return carpeta;
}

void Abrir_Pantalla(benchmark::State &estado, Dataset &ds, const QString &sql)
{
    ds.Poner_Sql(sql);
    for (auto _ : estado) {
        ds.Abrir();
        Leer_Pantalla(ds);
        ds.Cerrar();
    }
}

void BM_MiembrosAbrir(benchmark::State &estado)
{
    TFormModuloDatos dm(Carpeta_Miembros(estado), false);
    Abrir_Pantalla(estado, *dm.QryMiembros, TConsultaMiembros::Sql(QStringLiteral("sNombre ASC"), {}));
}

void BM_MiembrosFiltroGrupoAno(benchmark::State &estado)
{
    TFormModuloDatos dm(Carpeta_Miembros(estado), false);
    Abrir_Pantalla(estado, *dm.QryMiembros, TConsultaMiembros::Sql(QStringLiteral("sNombre ASC"), {GrupoFiltro, AnoFiltro, {}}));
}

void BM_MiembrosFiltroTexto(benchmark::State &estado)
{
    TFormModuloDatos dm(Carpeta_Miembros(estado), false);
    Abrir_Pantalla(estado, *dm.QryMiembros, TConsultaMiembros::Sql(QStringLiteral("sNombre ASC"), {-1, 0, QStringLiteral("filter")}));
}

// The baseline of the name filter: the engine's own statement for the same
// rows in the same order, with the plain like, reading the first screen.
void BM_MiembrosFiltroTextoMotor(benchmark::State &estado)
{
    TFormModuloDatos dm(Carpeta_Miembros(estado), false);
    for (auto _ : estado)
        benchmark::DoNotOptimize(dm.SesionBds().Ejecutar(
            QStringLiteral("select * from BdMiembros where upper(sNombre) like ? order by upper(sNombre) limit %1").arg(FilasPantalla),
            {QStringLiteral("%FILTER%")}));
}

// The wall opens on its newest picture.
void Abrir_Muro(benchmark::State &estado, const QString &carpeta)
{
    TFormModuloDatos dm(carpeta, false);
    dm.QryFotos->Poner_Sql(TReglasFotos::Sql({}));
    for (auto _ : estado) {
        dm.QryFotos->Abrir();
        dm.QryFotos->Ultimo();
        Leer_Pantalla_Actual(*dm.QryFotos);
        dm.QryFotos->Cerrar();
    }
}

void BM_FotosAbrirUltima(benchmark::State &estado)
{
    Abrir_Muro(estado, Carpeta_Miembros(estado));
}

void BM_FotosEscasasAbrirUltima(benchmark::State &estado)
{
    Abrir_Muro(estado, Carpeta_Fotos_Escasas(estado));
}

// Its baseline: the engine's own statement for the newest screen.
void BM_FotosEscasasMotor(benchmark::State &estado)
{
    TFormModuloDatos dm(Carpeta_Fotos_Escasas(estado), false);
    for (auto _ : estado)
        benchmark::DoNotOptimize(dm.SesionBds().Ejecutar(
            QStringLiteral("select * from BdPpal where Imagen is not null order by Fecha desc, Id desc limit %1").arg(FilasPantalla)));
}

void Tamanos_Miembros(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"filas"})->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_MiembrosAbrir)->Apply(Tamanos_Miembros);
BENCHMARK(BM_MiembrosFiltroGrupoAno)->Apply(Tamanos_Miembros);
BENCHMARK(BM_MiembrosFiltroTexto)->Apply(Tamanos_Miembros);
BENCHMARK(BM_MiembrosFiltroTextoMotor)->Apply(Tamanos_Miembros);
BENCHMARK(BM_FotosAbrirUltima)->Apply(Tamanos_Miembros);
BENCHMARK(BM_FotosEscasasAbrirUltima)->Apply(Tamanos_Miembros);
BENCHMARK(BM_FotosEscasasMotor)->Apply(Tamanos_Miembros);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
