/*
 * Runs the picture commands on a module window's current record and offers them as a menu whose
 * actions post cmdImagen with an operation to the active window. While this object lives, its
 * static Ejecutar is the picture service that tFormMdi hands out, and it runs an operation on a
 * TImagenModulo. Loading and pasting turn the image into JPEG within the module's limit and pass
 * it to Guardar, which writes it through the module's grabar callback and then reruns the
 * dataset's AfterScroll handler; deleting passes an empty array the same way. Saving writes the
 * stored bytes unchanged, and both file routines remember the picture folder in the program
 * options.
 */
#include "services/ServicioImagen.h"

#include "core/Carpetas.h"
#include "core/Excepciones.h"
#include "core/FicheroOpciones.h"
#include "core/ReporteErrores.h"
#include "documents/FormVerImagenes.h"
#include "documents/FormVerImagenesPrintDlg.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "formats/image/ImagenRegistro.h"
#include "services/FormComun.h"
#include "widgets/Avisos.h"
#include "widgets/Comandos.h"
#include "widgets/tFormMdi.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QSaveFile>

namespace {

// Caption of the reports for pictures that cannot be read, converted or stored.
const QString kErrorLectura = QStringLiteral("Error reading a picture");
const QString kSalvar = QStringLiteral("Salvar imagen en disco");

QString Filtro_Imagenes()
{
    QStringList patrones;
    for (const QByteArray &formato : QImageReader::supportedImageFormats())
        patrones << QStringLiteral("*.") + QString::fromLatin1(formato);
    return QStringLiteral("Images (%1)").arg(patrones.join(u' '));
}

QString Dialogo_Abrir_Sistema(const QString &carpeta)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QStringLiteral("Select an image"), carpeta,
                                        Filtro_Imagenes());
}

// The viewer's own save dialog.
QString Dialogo_Guardar_Sistema(const QString &carpeta)
{
    return TFormVerImagenes::Dialogo_Guardar(QApplication::activeWindow(), carpeta);
}

// Null when the module has no dataset, the dataset is closed or empty, or it lacks the picture
// field.
const Campo *Campo_Imagen(const TImagenModulo &m)
{
    return m.datos && m.datos->Activo() && !m.datos->Vacio() ? m.datos->Buscar_Campo(m.campo) : nullptr;
}

// A null field and a field with no bytes both count as no picture.
bool Tiene_Imagen(const TImagenModulo &m)
{
    const Campo *campo = Campo_Imagen(m);
    return campo && !campo->Es_Nulo() && !campo->Bytes().isEmpty();
}

// Unlike Campo_Imagen, this does not check that the dataset is open or has a record.
QString Texto_Titulo(const TImagenModulo &m)
{
    const Campo *campo = m.datos ? m.datos->Buscar_Campo(m.campoTitulo) : nullptr;
    return campo ? campo->Texto() : QString();
}

}  // namespace

// The real dialogs by default; tests can assign other functions.
std::function<QString(const QString &)> TServicioImagen::Dialogo_Abrir = Dialogo_Abrir_Sistema;
std::function<QString(const QString &)> TServicioImagen::Dialogo_Guardar = Dialogo_Guardar_Sistema;

TServicioImagen::TServicioImagen(QObject *parent) : QObject(parent)
{
    const struct {
        const char *nombre;
        const char *caption;
        const char *pista;
        TOperacion operacion;
    } acciones[] = {
        {"AccVerImagen", "Ver imagen", "Ver la imagen en una ventana independiente", opVer},
        {"AccNuevaImagen", "Añadir imagen", "Añadir una imagen al registro actual", opCargar},
        {"AccPegarImagen", "Pegar imagen", "Pegar la imagen del portapapeles en el registro actual", opPegar},
        {"AccEliminarImagen", "Eliminar imagen", "Eliminar la imagen del registro actual", opEliminar},
        {"AccSalvarImagen", "Salvar imagen en disco", "Guardar la imagen del registro actual en un fichero", opSalvar},
        {"AccImprimirImagen", "Imprimir imagen", "Imprimir la imagen del registro actual", opImprimir},
    };
    // The menu has no parent and is deleted by the destructor; the actions are children of this
    // object.
    menu_ = new QMenu();
    menu_->setObjectName(QStringLiteral("MenuImagen"));
    for (const auto &a : acciones) {
        auto *accion = new QAction(QString::fromUtf8(a.caption), this);
        accion->setObjectName(QLatin1String(a.nombre));
        accion->setToolTip(QString::fromUtf8(a.pista));
        accion->setProperty(kPropComando, int(cmdImagen));
        accion->setProperty(kPropP1, int(a.operacion));
        accion->setEnabled(false);
        connect(accion, &QAction::triggered, this,
                [op = a.operacion] { Publicar_Comando(tFormMdi::Activo(), cmdImagen, op); });
        acciones_ << accion;
        menu_->addAction(accion);
        // Separators after view and after delete group the menu as view, then add, paste and
        // delete, then save and print.
        if (a.operacion == opVer || a.operacion == opEliminar)
            menu_->addSeparator();
    }
    // Enabled states are worked out again each time the menu opens.
    connect(menu_, &QMenu::aboutToShow, this, &TServicioImagen::Preparar_Menu);
    // Makes Ejecutar the picture service; the destructor clears it again.
    tFormMdi::Servicio_Imagen() = &TServicioImagen::Ejecutar;
}

TServicioImagen::~TServicioImagen()
{
    tFormMdi::Servicio_Imagen() = nullptr;
    delete menu_;
}

// Adding needs an empty picture; deleting, saving and printing need one.
void TServicioImagen::Preparar_Menu()
{
    // The active window first sets the enabled states it answers (-1); the loop below can only
    // narrow them, and with no active window every action is disabled.
    tFormMdi *activo = tFormMdi::Activo();
    if (activo)
        activo->Actualizar_Acciones(-1);
    const bool tiene = activo && Tiene_Imagen(activo->Imagen_Modulo());
    for (QAction *a : std::as_const(acciones_)) {
        const int op = a->property(kPropP1).toInt();
        // View follows the window alone; with a picture, add and paste are disabled, and without
        // one, delete, save and print are.
        const bool contenido = op == opVer || ((op == opCargar || op == opPegar) ? !tiene : tiene);
        a->setEnabled(activo && a->isEnabled() && contenido);
    }
}

void TServicioImagen::Ejecutar(const TImagenModulo &modulo, int operacion)
{
    switch (operacion) {
    case opVer: Ver(modulo); break;
    case opCargar: {
        // A cancelled dialog (empty name) or a file that no longer exists loads nothing.
        const QString fichero = Dialogo_Abrir(Carpeta_Imagenes());
        if (!fichero.isEmpty() && QFileInfo::exists(fichero))
            Cargar_Fichero(modulo, fichero);
        break;
    }
    case opPegar:
        // Without clipboard MIME data nothing is pasted.
        if (const QMimeData *datos = QApplication::clipboard()->mimeData())
            Pegar(modulo, *datos);
        break;
    case opEliminar: Eliminar(modulo); break;
    case opSalvar:
        // The save dialog opens only when there is a picture to save.
        if (Tiene_Imagen(modulo)) {
            const QString fichero = Dialogo_Guardar(Carpeta_Imagenes());
            if (!fichero.isEmpty())
                Salvar(modulo, fichero);
        }
        break;
    case opImprimir: Imprimir(modulo); break;
    default: break;
    }
}

// The folder is remembered before conversion, so it is kept even when the file cannot be read.
bool TServicioImagen::Cargar_Fichero(const TImagenModulo &modulo, const QString &fichero)
{
    Recordar_Carpeta(fichero);
    QString error;
    // An empty result means failure, with the reason in error.
    const QByteArray jpeg = TImagenRegistro::Jpeg_De_Fichero(fichero, modulo.limite, TImagenRegistro::kCalidadJpeg, &error);
    if (jpeg.isEmpty()) {
        Reportar_Excepcion(EKwe(error), kErrorLectura);
        return false;
    }
    return Guardar(modulo, jpeg);
}

bool TServicioImagen::Pegar(const TImagenModulo &modulo, const QMimeData &datos)
{
    QString error;
    const QImage imagen = TImagenRegistro::Leer_Mime(datos, &error);
    // A clipboard without a readable image skips conversion, and the reason from Leer_Mime is
    // reported.
    const QByteArray jpeg =
        imagen.isNull() ? QByteArray() : TImagenRegistro::Jpeg(imagen, modulo.limite, TImagenRegistro::kCalidadJpeg, &error);
    if (jpeg.isEmpty()) {
        Reportar_Excepcion(EKwe(error), kErrorLectura);
        return false;
    }
    return Guardar(modulo, jpeg);
}

bool TServicioImagen::Eliminar(const TImagenModulo &modulo)
{
    // With no picture the user is not asked; declining also returns false.
    if (!Tiene_Imagen(modulo)
        || !Preguntar(QString(), QStringLiteral("Do you want to delete the image from current record?"), true, 0, 3))
        return false;
    // Storing an empty array is how the picture is deleted.
    return Guardar(modulo, {});
}

bool TServicioImagen::Salvar(const TImagenModulo &modulo, const QString &fichero)
{
    const Campo *campo = Campo_Imagen(modulo);
    if (!campo || campo->Es_Nulo())
        return false;
    // The stored JPEG data as they are: saving loses no quality.
    QSaveFile f(fichero);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(campo->Bytes()) < 0 || !f.commit()) {
        Reportar_Excepcion(EKwe(QStringLiteral("%1: %2").arg(fichero, f.errorString())), kSalvar);
        return false;
    }
    // The folder is remembered only after a successful write.
    Recordar_Carpeta(fichero);
    return true;
}

bool TServicioImagen::Guardar(const TImagenModulo &modulo, const QByteArray &jpeg)
{
    // Without a grabar callback or a picture field on the current record nothing is written, and
    // AfterScroll is not rerun.
    if (!modulo.grabar || !Campo_Imagen(modulo))
        return false;
    bool grabado = false;
    try {
        // An exception is reported and leaves grabado false; AfterScroll still runs afterwards.
        grabado = modulo.grabar(jpeg);
    } catch (const std::exception &e) {
        Reportar_Excepcion(e, kErrorLectura);
    }
    // The module window catches up with the record.
    if (modulo.datos->AfterScroll)
        modulo.datos->AfterScroll(*modulo.datos);
    return grabado;
}

bool TServicioImagen::Grabar_Campo(Dataset &vivo, qint64 id, const QString &campo, const QVariant &valor)
{
    // The dataset is opened here and closed on every path: record not found, failed edit or post,
    // success, and an exception, which is rethrown after cancelling and closing.
    vivo.Abrir();
    bool grabado = false;
    try {
        // A record that is no longer in the live dataset is reported as deleted.
        if (!vivo.Localizar(QStringLiteral("Id"), id)) {
            vivo.Cerrar();
            Avisar(QString(), QStringLiteral("The record you are trying to access has been deleted"), 2);
            return false;
        }
        // When editing cannot start, no field is set, grabado stays false and the edit is
        // cancelled below.
        if (vivo.Editar()) {
            vivo.Campo_Por_Nombre(campo)->Poner(valor);
            grabado = vivo.Grabar();
        }
    } catch (...) {
        vivo.Cancelar();
        vivo.Cerrar();
        throw;
    }
    if (!grabado)
        vivo.Cancelar();
    vivo.Cerrar();
    return grabado;
}

void TServicioImagen::Ver(const TImagenModulo &modulo)
{
    TFormVerImagenes::TParametros p;
    // e.g. the plural "Diary" gives "[Diary: %s]"; the %s is passed to the viewer as it stands.
    p.FormatoTitulo = QStringLiteral("[") + modulo.plural + QStringLiteral(": %s]");
    p.CampoTitulo = modulo.campoTitulo;
    p.CampoImagen = modulo.campo;
    p.Cabecera = TFormComun::Texto_Cabecera_Informe();
    p.Pie = TFormComun::Texto_Pie_Informe();
    TFormVerImagenes::ShowImageViewer(*modulo.datos, p);
}

void TServicioImagen::Imprimir(const TImagenModulo &modulo)
{
    if (!Tiene_Imagen(modulo))
        return;
    // QBuffer works on a pointer to a QByteArray, so the bytes are copied into a local that
    // outlives the read.
    QByteArray datos = Campo_Imagen(modulo)->Bytes();
    QBuffer buffer(&datos);
    buffer.open(QIODevice::ReadOnly);
    QString error;
    const QImage imagen = TImagenRegistro::Leer(buffer, &error);
    if (imagen.isNull()) {
        Reportar_Excepcion(EKwe(error), kErrorLectura);
        return;
    }
    TFormVerImagenesPrintDlg::ShowImagePrintDialog(imagen, Texto_Titulo(modulo), TFormComun::Texto_Cabecera_Informe(),
                                                   TFormComun::Texto_Pie_Informe());
}

// The last picture folder when the windows' parameters are kept and it exists, else the program's.
QString TServicioImagen::Carpeta_Imagenes()
{
    const TOpciones &o = Opciones_Programa().Registro();
    const QString ultima = o.CarpetaImagenes.Texto();
    return o.ParamVentanas && !ultima.isEmpty() && QDir(ultima).exists() ? ultima : Carpeta_Programa();
}

void TServicioImagen::Recordar_Carpeta(const QString &fichero)
{
    const QString carpeta = QFileInfo(fichero).absolutePath();
    // Paths longer than 255 characters are not remembered, and the previous folder stays.
    if (carpeta.size() <= 255)
        Opciones_Programa().Registro().CarpetaImagenes = carpeta;
}
