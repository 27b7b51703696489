#include "core/FicheroOpciones.h"

#include "core/Textos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

const QString TFicheroOpciones::TextoErrorLectura =
    QStringLiteral("The program configuration has been initialized due to a read error.");

void TFicheroOpciones::Asignar_Entorno(TEntornoOpciones entorno)
{
    entorno_ = std::move(entorno);
    fichero_.clear();
}

QString TFicheroOpciones::Fichero_Opciones()
{
    if (fichero_.isEmpty()) {
        QString nombre = entorno_.nombreEjecutable;
        const qsizetype punto = nombre.lastIndexOf(u'.');
        if (punto > 0)
            nombre.truncate(punto);
        nombre = Primera_Mayuscula(Minusculas(nombre + QStringLiteral(".opc")));
        fichero_ = QDir(entorno_.carpetaBase).filePath(nombre);
    }
    return fichero_;
}

namespace {

// A label this program writes: one to four digits and points, one point,
// starting with a digit ("1.00"). Anything else means the bytes are not a
// settings record.
bool Etiqueta_Version_Valida(const QByteArray &campo)
{
    if (campo.isEmpty())
        return false;
    const int longitud = quint8(campo.at(0));
    if (longitud < 1 || longitud > 4)
        return false;
    const QByteArray texto = campo.mid(1, longitud);
    const auto digito = [](char c) { return c >= '0' && c <= '9'; };
    return digito(texto.at(0)) && texto.count('.') == 1
        && std::all_of(texto.begin(), texto.end(), [&](char c) { return digito(c) || c == '.'; });
}

// A free name beside the damaged file for its copy.
QString Nombre_Copia_Danada(const QString &ruta)
{
    QString copia = ruta + QStringLiteral(".damaged");
    for (int n = 1; QFileInfo::exists(copia); ++n)
        copia = ruta + QStringLiteral(".damaged%1").arg(n);
    return copia;
}

} // namespace

void TFicheroOpciones::Leer_Opciones(bool &nuevaVersion, bool &obsoleta)
{
    const QString ruta = Fichero_Opciones();
    bool legible = true;
    if (!QFileInfo::exists(ruta)) {
        Inicializar();
    } else {
        QFile fichero(ruta);
        const bool abierto = fichero.open(QIODevice::ReadOnly);
        const qint64 tamano = abierto ? fichero.size() : -1;
        const QByteArray datos = abierto ? fichero.read(TOpciones::Tamano) : QByteArray();
        if (!abierto || fichero.error() != QFileDevice::NoError
            || datos.size() != std::min<qint64>(tamano, TOpciones::Tamano)) {
            legible = Error_Lectura(ruta, false);
        } else if (!Etiqueta_Version_Valida(datos.left(sizeof(TOpciones::VersionOpc)))) {
            legible = Error_Lectura(ruta, true);
        } else if (tamano == TOpciones::Tamano) {
            registro_.Copiar_Desde(datos);
        } else {
            // An older, shorter record keeps the defaults of the fields it
            // lacks and is rewritten at full size. A longer one may come from
            // a newer program: its surplus is left in the file.
            Opciones_Defecto();
            registro_.Copiar_Desde(datos);
            if (!cargado_ && tamano < TOpciones::Tamano) {
                cargado_ = true;
                Grabar_Opciones();
            }
        }
    }
    registro_.NumEjecuciones = qint32(quint32(qint32(registro_.NumEjecuciones)) + 1);
    Comparar_Version(nuevaVersion, obsoleta);
    // A file that could not be kept aside is never overwritten in this run.
    cargado_ = legible;
}

// The defaults replace a record that could not be read. The file is only
// rewritten once a copy of it is kept beside it; false when it is left alone.
bool TFicheroOpciones::Error_Lectura(const QString &ruta, bool leido)
{
    QString texto = TextoErrorLectura;
    bool copiada = false;
    if (leido) {
        const QString copia = Nombre_Copia_Danada(ruta);
        copiada = QFile::copy(ruta, copia);
        if (copiada)
            texto += QStringLiteral("\r\rThe damaged file has been kept as:\r\r%1").arg(QDir::toNativeSeparators(copia));
    }
    if (entorno_.avisarError)
        entorno_.avisarError(texto);
    if (copiada) {
        Inicializar();
        return true;
    }
    Opciones_Defecto();
    cargado_ = false;
    return false;
}

void TFicheroOpciones::Comparar_Version(bool &nuevaVersion, bool &obsoleta)
{
    const QByteArray etiqueta = Texto_A_Cp1252(entorno_.textoVersion.left(4));
    const QByteArray guardada = registro_.VersionOpc.Bytes_Texto();
    nuevaVersion = guardada < etiqueta;
    obsoleta = guardada > etiqueta;
    if (nuevaVersion)
        registro_.VersionOpc.Asignar_Bytes(etiqueta);
}

void TFicheroOpciones::Inicializar()
{
    Opciones_Defecto();
    cargado_ = true;
    Grabar_Opciones();
}

bool TFicheroOpciones::Grabar_Opciones()
{
    if (!cargado_)
        return false;
    // Written aside and renamed, so that a failed write never leaves a
    // truncated record behind.
    QSaveFile fichero(Fichero_Opciones());
    const bool grabado = fichero.open(QIODevice::WriteOnly)
                         && fichero.write(registro_.Bytes()) == TOpciones::Tamano
                         && fichero.commit();
    if (entorno_.despuesDeGrabar) {
        try {
            entorno_.despuesDeGrabar();
        } catch (...) {
            // Saving the settings never fails the caller; the record stays in memory.
        }
    }
    return grabado;
}

void TFicheroOpciones::Opciones_Defecto()
{
    TOpciones &o = registro_;
    const int ancho = entorno_.pantalla.width();
    o = TOpciones{};
    o.VersionOpc = QStringLiteral("0.00");
    if (entorno_.nuevoBloquePassword) {
        const QByteArray bloque = entorno_.nuevoBloquePassword();
        std::memcpy(o.BloquePassword.Datos(), bloque.constData(),
                    size_t(std::min<qsizetype>(bloque.size(), o.BloquePassword.Ancho)));
    }

    for (TBoolLe *activo : {&o.PosicionVentanas, &o.ParamVentanas, &o.Botonera, &o.NombresBotones,
                            &o.BarraEstado, &o.MaximizarMemos, &o.AvisarDatosInseguros, &o.ShowHint,
                            &o.AvisarBackup, &o.BarraTareas, &o.PanelTitulo, &o.VerTabsInfo,
                            &o.ConfirmarBorrar, &o.CambiarVentanaInfo, &o.BarrasDegradadas,
                            &o.ColapsarGrupos, &o.BarraModulosAbiertos, &o.ReducirImgMiembros,
                            &o.ReducirImgDiario, &o.GuardarPathImgDiario, &o.VerHintsModuloFotos})
        *activo = true;
    o.GridsBold = ancho > 800;
    o.WrapToolBars = ancho > 640;
    o.OcultarBarraTitulo = ancho < 1024;
    o.DiasBackup = 10;
    o.PosBotonera = 1;
    o.Puerto = 12021;
    o.DirBackup = entorno_.carpetaBase;
    o.VentanaIni = 1;
    o.EdicionLookup = 1;
    o.NumaxPixelsImgMiembros = 200;
    o.NumaxPixelsImgDiario = 500;
    Fuentes_Defecto(o, ancho);
    Colores_Defecto(o);

    o.PaginaModuloActivo = -1;
    o.ValorSinUso = 1200;
    o.CarpetaIconosInicial = entorno_.carpetaIconos;
    o.DocRtfEditorSettings.Asignar_Defecto();
    o.ImageViewerSettings.Asignar_Defecto(ancho, entorno_.pantalla.height());
}

void TFicheroOpciones::Opciones_Defecto_Cabecera()
{
    const TOpciones copia = registro_;
    const auto restaurar = [&] {
        std::memcpy(registro_.Datos(), copia.Datos(), TOpciones::TamanoCabecera);
    };
    try {
        Opciones_Defecto();
    } catch (...) {
        restaurar();
        throw;
    }
    restaurar();
}

TFicheroOpciones &Opciones_Programa()
{
    static TFicheroOpciones opciones;
    return opciones;
}
