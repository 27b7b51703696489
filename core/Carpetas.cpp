/*
 * Resolves the program's folders from two pieces of process-wide state: a cached removable-drive
 * flag and a fixed base folder. Both start empty: the flag is worked out on first use and the base
 * falls back to the executable's folder. Start-up may set the flag, and then fixes the base
 * through Fijar_Carpeta_Base. Data lives under the base, while the scratch folders move to the
 * application-data subfolder when the program runs from a removable drive. Icon and skin folders
 * are looked for beside the executable first, then under the shared folder.
 */
#include "core/Carpetas.h"

#include "core/ConstantesPrograma.h"
#include "core/CopiaFicheros.h"
#include "core/EstadoPrograma.h"
#include "core/Rutas.h"
#include "core/Unidades.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace {

// Empty means not tested yet; Programa_Extraible fills it on first call unless
// Fijar_Programa_Extraible has set it first.
std::optional<bool> &Extraible()
{
    static std::optional<bool> extraible;
    return extraible;
}

// Stays empty until Fijar_Carpeta_Base; while empty, Carpeta_Base falls back to the executable's
// folder.
QString &Base_Fijada()
{
    static QString base;
    return base;
}

// Scratch folders follow the data off a removable drive, so they are not written to it.
QString Carpeta_Raiz_Temporal()
{
    return Programa_Extraible() ? Carpeta_Aplicacion() : Carpeta_Base();
}

// The folder beside the executable, else under the shared folder, else the executable's.
QString Carpeta_Recursos(const QString &nombre)
{
    const QString propia = Unir_Ruta(Carpeta_Programa(), nombre);
    if (QFileInfo(propia).isDir())
        return propia;
    const QString compartida = Unir_Ruta(Carpeta_Compartida(), nombre);
    if (QFileInfo(compartida).isDir())
        return compartida;
    // When neither candidate exists this is the executable's folder itself, not a subfolder of it.
    return Carpeta_Programa();
}

} // namespace

bool Programa_Extraible()
{
    // The drive test runs at most once per process, because the result is cached here.
    if (!Extraible())
        Extraible() = Unidad_Extraible(Carpeta_Programa());
    return *Extraible();
}

void Fijar_Programa_Extraible(bool extraible)
{
    Extraible() = extraible;
}

QString Decidir_Carpeta_Base(const TArranque &arranque)
{
    if (arranque.marcaPortable || arranque.programaExtraible
        || arranque.primerArgumento.toLower() == QLatin1String("local"))
        return arranque.carpetaPrograma;
    return arranque.carpetaAplicacion;
}

bool Fijar_Carpeta_Base(const QString &carpeta)
{
    QString base = Expandir_Ruta(carpeta);
    // A lone "/" keeps its slash, but "C:/Datos/" becomes "C:/Datos".
    if (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    Base_Fijada() = base;
    // The base is stored even when the folder cannot be made. Short-circuiting skips setCurrent if
    // mkpath fails, and either failure gives false.
    return QDir().mkpath(Base_Fijada()) && QDir::setCurrent(Base_Fijada());
}

QString Carpeta_Sistema(int numero)
{
    QStandardPaths::StandardLocation lugar;
    switch (numero) {
    case kCarpetaEscritorio: lugar = QStandardPaths::DesktopLocation; break;
    case kCarpetaDocumentos: lugar = QStandardPaths::DocumentsLocation; break;
    case kCarpetaMusica: lugar = QStandardPaths::MusicLocation; break;
    case kCarpetaVideos: lugar = QStandardPaths::MoviesLocation; break;
    case kCarpetaAppData:
    // Both application-data numbers map to the same generic data location.
    case kCarpetaAppDataLocal: lugar = QStandardPaths::GenericDataLocation; break;
    case kCarpetaImagenes: lugar = QStandardPaths::PicturesLocation; break;
    case kCarpetaPerfil: lugar = QStandardPaths::HomeLocation; break;
    default: return QString();
    }
    // An empty location skips mkpath and comes back as "".
    const QString carpeta = QStandardPaths::writableLocation(lugar);
    if (!carpeta.isEmpty())
        QDir().mkpath(carpeta);
    return carpeta;
}

QString Subcarpeta_Aplicacion(const QString &nombreProducto, bool multiusuario)
{
    QString nombre = nombreProducto;
    // Only spaces are removed. For example, "Ab Cd" with multiusuario gives "AbCdMU_Eng".
    nombre.remove(QLatin1Char(' '));
    if (multiusuario)
        nombre += QLatin1String("MU");
    return (nombre + QLatin1String("_Eng")).trimmed();
}

QString Carpeta_Aplicacion()
{
    // The multi-user flag is read from the program state at each call, so the path follows any
    // change to it.
    return Unir_Ruta(Unir_Ruta(Carpeta_Sistema(kCarpetaAppData), Carpeta_Fabricante()),
                     Subcarpeta_Aplicacion(Nombre_Producto(), Estado_Programa().fMultiusuario));
}

QString Carpeta_Programa()
{
    return QCoreApplication::applicationDirPath();
}

QString Carpeta_Base()
{
    // The stored base was already expanded when fixed; only the fallback needs expanding here.
    return Base_Fijada().isEmpty() ? Expandir_Ruta(Carpeta_Programa()) : Base_Fijada();
}

QString Carpeta_Datos()
{
    return Unir_Ruta(Carpeta_Base(), QStringLiteral("Datos"));
}

QString Carpeta_Temp()
{
    return Unir_Ruta(Carpeta_Raiz_Temporal(), QStringLiteral("Temp"));
}

QString Carpeta_DatosTemp()
{
    return Unir_Ruta(Carpeta_Raiz_Temporal(), QStringLiteral("DatosTemp"));
}

QString Carpeta_Compartida()
{
    // This is the sibling "Shared" folder, one level above the executable's folder.
    const QString junto = Unir_Ruta(Carpeta_Programa(), QStringLiteral("../Shared"));
    if (QFileInfo(junto).isDir())
        return junto;
    // The system's data folders stand for the programs folder.
    for (const QString &datos : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString carpeta = Unir_Ruta(Unir_Ruta(datos, Carpeta_Fabricante()), QStringLiteral("Shared"));
        if (QFileInfo(carpeta).isDir())
            return carpeta;
    }
    // Falls back to the current directory, which is the base folder once Fijar_Carpeta_Base has
    // succeeded.
    return QDir::currentPath();
}

QString Carpeta_Iconos()
{
    return Carpeta_Recursos(QStringLiteral("Icons"));
}

QString Carpeta_Skins()
{
    return Carpeta_Recursos(QStringLiteral("Skins"));
}

void Preparar_Carpeta(const QString &carpeta)
{
    if (QFileInfo(carpeta).isDir())
        Vaciar_Carpeta(carpeta);
    else
        QDir().mkpath(carpeta);
}

void Vaciar_Carpeta(const QString &carpeta)
{
    if (QFileInfo(carpeta).isDir())
        Borrar_Ficheros(carpeta, QStringLiteral("*.*"));
}

void Eliminar_Carpeta(const QString &carpeta)
{
    Vaciar_Carpeta(carpeta);
    // QDir::rmdir removes only an empty folder, and its failure is ignored.
    QDir().rmdir(carpeta);
}

void Preparar_Carpeta_Temp() { Preparar_Carpeta(Carpeta_Temp()); }
void Vaciar_Carpeta_Temp() { Vaciar_Carpeta(Carpeta_Temp()); }
void Eliminar_Carpeta_Temp() { Eliminar_Carpeta(Carpeta_Temp()); }
void Preparar_Carpeta_DatosTemp() { Preparar_Carpeta(Carpeta_DatosTemp()); }
void Vaciar_Carpeta_DatosTemp() { Vaciar_Carpeta(Carpeta_DatosTemp()); }
void Eliminar_Carpeta_DatosTemp() { Eliminar_Carpeta(Carpeta_DatosTemp()); }
