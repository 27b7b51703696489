// Start to main window: the diary program's windows and data modules on the
// installation data, shown with the diary open, against a minimal Qt widgets
// program showing one main window. Run with QT_QPA_PLATFORM=offscreen.

#include "app/FormPrincipal.h"
#include "core/Carpetas.h"
#include "core/ConstantesPrograma.h"
#include "core/CopiaFicheros.h"
#include "core/FicheroOpciones.h"
#include "data/ModuloDatos.h"
#include "data/TablaIdioma.h"
#include "modules/FormBdPpal.h"
#include "services/FormComun.h"
#include "widgets/VariablesForma.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWindow>

#include <benchmark/benchmark.h>

namespace {

QString carpetaInstalacion;

void Esperar_Pintado(QWidget &w)
{
    w.show();
    while (!w.isVisible() || w.windowHandle() == nullptr || !w.windowHandle()->isExposed())
        QApplication::processEvents();
    QApplication::processEvents();
}

void BM_QtMinimo(benchmark::State &state)
{
    for (auto _ : state) {
        QMainWindow ventana;
        ventana.menuBar()->addMenu(QStringLiteral("&File"));
        ventana.addToolBar(QStringLiteral("Main"))->addAction(QStringLiteral("Open"));
        ventana.setCentralWidget(new QLabel(QStringLiteral("Hello")));
        ventana.statusBar()->showMessage(QStringLiteral("Ready"));
        ventana.resize(1024, 700);
        Esperar_Pintado(ventana);
    }
}
BENCHMARK(BM_QtMinimo)->Unit(benchmark::kMillisecond);

void BM_VentanaPrincipal(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir base;
        Fijar_Carpeta_Base(base.path());
        QString error;
        Copiar_Carpeta(carpetaInstalacion, Carpeta_Datos(), QStringLiteral("*"), false, QString(), error);
        TEntornoOpciones entorno;
        entorno.carpetaBase = base.path();
        entorno.nombreEjecutable = QStringLiteral("KweQuillbook");
        entorno.textoVersion = Texto_Version();
        Opciones_Programa().Asignar_Entorno(entorno);
        bool nueva = false, obsoleta = false;
        Opciones_Programa().Leer_Opciones(nueva, obsoleta);
        Opciones_Programa().Registro().NumEjecuciones = 2;
        Opciones_Programa().Registro().VentanaIni = 1;
        state.ResumeTiming();

        TFormComun comun;
        TFormModuloDatos datos(Carpeta_Datos(), false);
        TFormPrincipal principal(&datos, [&](int pagina, QWidget *padre) -> tFormMdi * {
            return pagina == 1 ? new TFormBdPpal(padre, datos.QryPpal) : nullptr;
        });
        datos.Probar_Acceso_Datos();
        Esperar_Pintado(principal);
        // The deferred start opens the diary and shows its first rows.
        while (!principal.Modulo(1) || !principal.Modulo(1)->isVisible())
            QApplication::processEvents();
        QApplication::processEvents();

        state.PauseTiming();
        principal.Fin_Sesion();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_VentanaPrincipal)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    carpetaInstalacion = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Datos"));
    TTablaIdioma::Global().Abrir(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("KweQuillbook_eng.dat")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
