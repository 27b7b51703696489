// Start of the engine on a protected data folder, as the program's start runs
// it: the data module opening the installation data whose personal tables are
// enciphered with an access password, the password check, the upgrade's
// version and structure checks and the always-open tables; against the cost of
// one key derivation (one open of one enciphered table with its passphrase).
// Every run starts with no key derived. Run from the build's bin folder, which
// holds the installation data "Datos".

#include "core/CopiaFicheros.h"
#include "core/PasswordPrograma.h"
#include "core/Secretos.h"
#include "data/ActualizarDatos.h"
#include "data/InterfazDatos.h"
#include "data/MantenimientoTablas.h"
#include "data/ModuloDatos.h"
#include "engine/ClavesTabla.h"
#include "engine/FicherosTabla.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

namespace {

const QString Acceso = QStringLiteral("secreto de acceso");
QString carpeta;
QString temp;

// The program's interface hands the sessions the access password as well.
class TInterfazBench : public TInterfazDatos {
public:
    QList<QByteArray> Passwords_Tablas() override
    {
        return TInterfazDatos::Passwords_Tablas() << Password_Tablas(Acceso);
    }
    void Registrar_Error(const QString &) override {}
};

void BM_UnaDerivacion(benchmark::State &state)
{
    const QByteArray fichero = QFile::encodeName(FicherosTabla::Ruta_Tabla(carpeta, QStringLiteral("BdPpal")));
    const QByteArray clave = Password_Tablas(Acceso);
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(fichero.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_key(db, clave.constData(), int(clave.size()));
        if (sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("BdPpal does not open");
        sqlite3_close(db);
    }
}
BENCHMARK(BM_UnaDerivacion)->Unit(benchmark::kMillisecond);

void BM_ArranqueMotor(benchmark::State &state)
{
    for (auto _ : state) {
        ClavesTabla::Olvidar();
        TFormModuloDatos datos(carpeta, false);
        datos.passwordRecordado = Acceso;
        if (!datos.Probar_Acceso_Datos())
            state.SkipWithError("the password check failed");
        TActualizarDatos actualizar(temp);
        actualizar.ActualizarVersionDatos(carpeta, false);
        actualizar.ActualizarEstructuraDatos(carpeta, false, false);
        if (!datos.Abrir_Bases_Datos_Permanentes(false))
            state.SkipWithError("the tables do not open");
    }
}
BENCHMARK(BM_ArranqueMotor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TInterfazBench interfaz;
    Poner_Interfaz_Datos(&interfaz);
    QTemporaryDir base;
    carpeta = base.filePath(QStringLiteral("Datos"));
    temp = base.filePath(QStringLiteral("Temp"));
    QString error;
    const QString instalacion = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Datos"));
    if (!Copiar_Carpeta(instalacion, carpeta, QStringLiteral("Bd*.dat"), false, QString(), error)) {
        fprintf(stderr, "No installation data in %s\n", qPrintable(instalacion));
        return 1;
    }
    MantenimientoTablas::Recifrar_Tablas_Personales(carpeta, {TSecretos::Defecto().Password_Tablas_Defecto()},
                                                    Password_Tablas(Acceso));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Poner_Interfaz_Datos(nullptr);
    return 0;
}
