// The diary grid at 1,000 and at 1,000,000 entries, in one run: the grid's
// companion and row model over the data module's QryPpal (the diary's own
// query, rewritten by the companion): the first screen, the screen at the
// last row, the first screen after sorting by member name (a look-up
// column) and after filtering by year and description text (a text only the
// filter's entries carry, so both sizes show the same rows), and the record
// count shown, against the engine's own count(*). Each case at 1M should
// cost at most twice the same at 1k.

#include "DiarioBench.h"
#include "data/ModuloDatos.h"
#include "engine/Campo.h"
#include "grids/ModeloVista.h"
#include "grids/tInfocxGrid.h"

#include <QCoreApplication>

namespace {

using namespace bench_diario;

// The data module and the grid over its QryPpal, prepared as the diary
// window prepares it (default sort by date), not open.
struct Rejilla {
    explicit Rejilla(benchmark::State &estado) : dm(Carpeta_Rango(estado), false), info(dm.QryPpal, nullptr)
    {
        const QStringList visibles{"Fecha", "sNombre", "sMiembro", "sGrupo", "Entero"};
        for (Campo *c : Qry().Campos())
            c->Visible = visibles.contains(c->Nombre());
        info.Preparar(QStringLiteral("sNombre"), QStringLiteral("Fecha"));
        info.contador = [this](int) { ++cuentas; };
        info.ModoGrid();
        info.Orden_Cambiado();
    }
    Dataset &Qry() { return *dm.QryPpal; }
    // The rows the grid paints: `FilasPantalla` rows from `desde`, every column.
    void Pintar(int desde)
    {
        modelo.Reiniciar();
        const int hasta = std::min(desde + FilasPantalla, modelo.rowCount());
        for (int f = desde; f < hasta; ++f)
            for (int c = 0; c < modelo.columnCount(); ++c)
                benchmark::DoNotOptimize(modelo.index(f, c).data());
    }
    void Ordenar_Por(const QString &campo)
    {
        info.estado.Ordenar(campo, 1, false);
        info.Orden_Cambiado();
    }
    // Lets the background count of the last change arrive.
    void Esperar_Cuenta()
    {
        const int antes = cuentas;
        while (cuentas == antes)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    TFormModuloDatos dm;
    tInfocxGrid info;
    int cuentas = 0;
    ModeloVista modelo{dm.QryPpal, &info.estado};
};

void BM_PrimeraPantalla(benchmark::State &estado)
{
    Rejilla r(estado);
    for (auto _ : estado) {
        r.Qry().Abrir();
        r.Pintar(0);
        Sin_Medir(estado, [&] { r.Qry().Cerrar(); });
    }
}

void BM_IrAlFinal(benchmark::State &estado)
{
    Rejilla r(estado);
    Medir_Ultimo(estado, r.Qry());
}

void BM_OrdenPorMiembro(benchmark::State &estado)
{
    Rejilla r(estado);
    r.Qry().Abrir();
    for (auto _ : estado) {
        r.Ordenar_Por(QStringLiteral("sMiembro"));
        r.Pintar(0);
        Sin_Medir(estado, [&] { r.Ordenar_Por(QStringLiteral("Fecha")); });
    }
}

void BM_FiltroAnoYTexto(benchmark::State &estado)
{
    Rejilla r(estado);
    r.Qry().Abrir();
    const QList<TCondicionFiltro> filtro{{QStringLiteral("Fecha"), QStringLiteral(">="), QDate(AnoFiltro, 1, 1)},
                                         {QStringLiteral("Fecha"), QStringLiteral("<"), QDate(AnoFiltro + 1, 1, 1)},
                                         {QStringLiteral("sNombre"), QStringLiteral("like"), QStringLiteral("%Filter%")}};
    for (auto _ : estado) {
        r.info.estado.filtro = filtro;
        r.info.Filtro_Cambiado(); // the rows first; the count follows in the background
        r.Pintar(0);
        Sin_Medir(estado, [&] {
            r.Esperar_Cuenta();
            r.info.estado.filtro.clear();
            r.info.Filtro_Cambiado();
            r.Esperar_Cuenta();
        });
    }
}

// The baseline of the filter: the engine's own statement for the same rows
// in the same order, with the plain like, reading the first screen.
void BM_FiltroAnoYTextoMotor(benchmark::State &estado)
{
    Rejilla r(estado);
    const QString sql = QStringLiteral("select * from BdPpal where Fecha >= ? and Fecha < ? and upper(sNombre) like ? "
                                       "order by Fecha limit %1").arg(FilasPantalla);
    for (auto _ : estado)
        benchmark::DoNotOptimize(r.dm.SesionBds().Ejecutar(
            sql, {QStringLiteral("%1-01-01").arg(AnoFiltro), QStringLiteral("%1-01-01").arg(AnoFiltro + 1),
                  QStringLiteral("%FILTER%")}));
}

void BM_ContadorRegistros(benchmark::State &estado)
{
    Rejilla r(estado);
    r.Qry().Abrir();
    for (auto _ : estado) {
        Sin_Medir(estado, [&] { r.info.Orden_Cambiado(); }); // forgets a count already made
        benchmark::DoNotOptimize(r.info.ContarRegistros());
    }
}

// The baseline of the count: the engine's own statement.
void BM_ContarMotor(benchmark::State &estado)
{
    Rejilla r(estado);
    for (auto _ : estado)
        benchmark::DoNotOptimize(r.dm.SesionBds().Ejecutar(QStringLiteral("select count(*) from BdPpal")).filas);
}

} // namespace

BENCHMARK(BM_PrimeraPantalla)->Apply(Tamanos);
BENCHMARK(BM_IrAlFinal)->Apply(Tamanos);
BENCHMARK(BM_OrdenPorMiembro)->Apply(Tamanos);
BENCHMARK(BM_FiltroAnoYTexto)->Apply(Tamanos);
BENCHMARK(BM_FiltroAnoYTextoMotor)->Apply(Tamanos);
BENCHMARK(BM_ContadorRegistros)->Apply(Tamanos);
BENCHMARK(BM_ContarMotor)->Apply(Tamanos);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
