/*
 * Runs the restore window. The constructor builds the archive-path row, the last-backup label and
 * a warning, and proposes the archive of the last recorded backup. Restaurar runs its checks in a
 * fixed order. First the file must exist and its title must decrypt to this program's name. Then
 * the open modules are closed, and a test restore into a Temp folder must open the archive's diary
 * table with a known password. Only after the user confirms does Hacer replace the data folder.
 * candidata_ carries the password the user typed from Acceso_Concedido to Adoptar_Password; it is
 * cleared when the window is shown, on each failed try and after every restore.
 */
#include "safety/FormRestaurarBackup.h"

#include "core/Carpetas.h"
#include "core/ConstantesPrograma.h"
#include "core/ConvencionesFecha.h"
#include "core/FicheroOpciones.h"
#include "core/PasswordPrograma.h"
#include "core/ReporteErrores.h"
#include "core/Rutas.h"
#include "data/ActualizarDatos.h"
#include "data/ComprobadorAccesoBd.h"
#include "data/InterfazDatos.h"
#include "data/CopiaSeguridad.h"
#include "data/ModuloDatos.h"
#include "data/RecifradoTablas.h"
#include "engine/Sesion.h"
#include "safety/EntornoSeguridad.h"
#include "safety/FormHacerBackup.h"
#include "services/FormComun.h"
#include "widgets/Avisos.h"
#include "widgets/CursorEspera.h"
#include "widgets/Idioma.h"
#include "widgets/VariablesForma.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The program's registered options, read here for the last backup's day count, the backup folder
// and the file-naming style.
TOpciones &Opc()
{
    return Opciones_Programa().Registro();
}

// The test restore gets a folder of its own under Temp, so that emptying it
// touches nothing else kept there.
QString carpeta_prueba()
{
    return Unir_Ruta(Carpeta_Temp(), QStringLiteral("Restaurar"));
}

// The diary table opens with the passwords the program holds, the current
// access password's or the candidate typed for the archive.
class TComprobadorRestauracion : public TComprobadorAcceso {
public:
    // The candidate is tried first. The program's current table password is tried only when the
    // candidate fails, and it is skipped when the program holds none.
    bool Abre_BdPpal(const QString &carpeta, const QByteArray &candidata) override
    {
        TComprobadorAccesoBd bd;
        const QByteArray actual = Password_Programa().Password_Tablas_Actual(Opc());
        return bd.Abre_BdPpal(carpeta, candidata) || (!actual.isEmpty() && bd.Abre_BdPpal(carpeta, actual));
    }
};
}

TFormRestaurarBackup::TFormRestaurarBackup(QWidget *owner)
    : TFormOperacion(owner, QStringLiteral("FormRestaurarBackup"), QStringLiteral("Restaurar una copia de seguridad"),
                     430)
{
    QWidget *central = centralWidget();
    QVBoxLayout *columna = Columna();

    auto *filaArchivo = new QHBoxLayout;
    edFichBackup_ = new QLineEdit(central);
    edFichBackup_->setObjectName(QStringLiteral("edFichBackup"));
    // Lets eventFilter turn a double click on the path into the file dialog.
    edFichBackup_->installEventFilter(this);
    auto *btnBuscar = new QPushButton(QStringLiteral("..."), central);
    btnBuscar->setObjectName(QStringLiteral("BtnDirBackup"));
    btnBuscar->setToolTip(QStringLiteral("Buscar copia de seguridad"));
    filaArchivo->addWidget(edFichBackup_, 1);
    filaArchivo->addWidget(btnBuscar);
    columna->addLayout(filaArchivo);

    lblFechaUltBackup_ = new QLabel(central);
    lblFechaUltBackup_->setObjectName(QStringLiteral("LblFechaUltBackup"));
    Marcar_Dato(lblFechaUltBackup_);
    columna->addWidget(lblFechaUltBackup_);
    lblInfo_ = new QLabel(central);
    lblInfo_->setObjectName(QStringLiteral("LblInfo"));
    lblInfo_->setWordWrap(true);
    columna->addWidget(lblInfo_);
    Terminar_Columna(QStringLiteral("&Restaurar"));

    // The archive reader and the progress bar are prepared here, before Probar_Acceso or Hacer can
    // use miBackup_.
    Preparar_Backup(miBackup_, barra_);
    connect(edFichBackup_, &QLineEdit::textChanged, this,
            [this](const QString &t) { btnAceptar_->setEnabled(!t.trimmed().isEmpty()); });
    connect(btnBuscar, &QPushButton::clicked, this, &TFormRestaurarBackup::Buscar_Archivo);
    connect(btnAceptar_, &QPushButton::clicked, this, &TFormRestaurarBackup::Restaurar);

    lblInfo_->setText(QStringLiteral("Warning: if you restore a backup, the current information of the program will be "
                                     "replaced by the information contained in the backup file.\r\rBe sure to restore "
                                     "the more recent data."));
    lblFechaUltBackup_->setText(TFormHacerBackup::Texto_Ultimo_Backup(Opc().FechaUltBackup, QDate::currentDate()));
    edFichBackup_->setText(Archivo_Propuesto());
    edFichBackup_->setCursorPosition(edFichBackup_->text().size());
    // Setting the text above does not emit textChanged when the proposal is empty and the field is
    // already empty, so this sets the initial state of the Restore button directly.
    btnAceptar_->setEnabled(!edFichBackup_->text().trimmed().isEmpty());
}

void TFormRestaurarBackup::Restaurar_Backup()
{
    // The window lives on the stack, so it is freed as soon as the modal run returns.
    TFormRestaurarBackup ventana;
    ventana.Ejecutar_Modal();
}

// The archive the backup window made on the last backup's date, if it is there.
QString TFormRestaurarBackup::Archivo_Propuesto() const
{
    const TOpciones &o = Opc();
    // A zero day count means no backup was ever recorded, so nothing is proposed.
    if (o.FechaUltBackup == 0)
        return {};
    // Rebuilds the name the backup window would have given. It uses the product name, the version
    // label, the naming style (a NombreFichBackup of zero passes true) and the date of the last
    // backup, converted from its day count.
    const QString archivo = Ruta_Fichero_Backup(
        o.DirBackup.Texto(), Nombre_Fichero_Backup(Nombre_Producto(), Etiqueta_Version(), o.NombreFichBackup == 0,
                                                   Dias_A_FechaHora(o.FechaUltBackup).date()));
    // Only a file that exists is proposed, shown with the platform's separators. Otherwise the
    // result is empty, which leaves the Restore button disabled.
    return QFileInfo(archivo).isFile() ? QDir::toNativeSeparators(archivo) : QString();
}

void TFormRestaurarBackup::Al_Mostrar()
{
    // Drops any password kept from an earlier showing, so a new restore never inherits it. The
    // date label takes the current highlight colour each time the window is shown.
    candidata_.clear();
    lblFechaUltBackup_->setStyleSheet(QStringLiteral("color: %1").arg(TVariablesForma::Global().ColorResalte.name()));
    edFichBackup_->setFocus();
}

void TFormRestaurarBackup::Buscar_Archivo()
{
    const QString extension = QStringLiteral(".bck");
    const QString actual = edFichBackup_->text().trimmed();
    // The dialog opens in the folder of the typed path. When the field is blank, Carpeta_Inicial
    // falls back to the backup folder from the options.
    const QString inicio = !actual.isEmpty() ? QFileInfo(actual).absolutePath() : QString();
    QFileDialog dialogo(this, QStringLiteral("Select the backup file to restore"),
                        TFormComun::Carpeta_Inicial(inicio, Opc().DirBackup.Texto()));
    dialogo.setNameFilter(QStringLiteral("%1 (*%2)").arg(QStringLiteral("Backup ") + Nombre_Producto(), extension));
    dialogo.setDefaultSuffix(extension.mid(1));
    dialogo.setFileMode(QFileDialog::ExistingFile);
    // Cancelling, or selecting nothing, leaves the typed path as it was.
    if (dialogo.exec() == QDialog::Accepted && !dialogo.selectedFiles().isEmpty())
        edFichBackup_->setText(QDir::toNativeSeparators(dialogo.selectedFiles().constFirst()));
}

bool TFormRestaurarBackup::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == edFichBackup_ && evento->type() == QEvent::MouseButtonDblClick) {
        Buscar_Archivo();
        // Returning true consumes the double click, so the line edit does not also act on it.
        return true;
    }
    return tFormBase::eventFilter(objeto, evento);
}

void TFormRestaurarBackup::Restaurar()
{
    // Ignores a second click while an operation is already running.
    if (Ocupado())
        return;
    // Converts the path back to '/' separators for the Qt file calls that follow.
    const QString archivo = QDir::fromNativeSeparators(edFichBackup_->text().trimmed());
    if (!QFileInfo(archivo).isFile()) {
        Avisar(QString(), QStringLiteral("The backup file does no exist"), 2);
        return;
    }
    if (!Del_Programa(archivo)) {
        Avisar(QString(), QStringLiteral("The selected file is not a backup of this program"), 2);
        return;
    }
    // The module-closing callback is optional. processEvents lets the closing windows go before
    // the long test restore starts.
    if (Entorno_Seguridad().cerrarModulos)
        Entorno_Seguridad().cerrarModulos();
    QApplication::processEvents();
    // Access is proven before the user is asked to confirm, so no confirmation is requested for an
    // archive that cannot be opened.
    if (!Acceso_Concedido(archivo)) {
        Avisar(QString(), QStringLiteral("Access to the selected backup is not granted"), 2);
        return;
    }
    if (!Confirmar(archivo))
        return;
    // Hacer reports its own outcome, so the window closes with acceptance whether the restore
    // succeeded or not.
    Hacer(archivo);
    Aceptar_Modal();
}

bool TFormRestaurarBackup::Del_Programa(const QString &archivo)
{
    TBackupFile lector;
    // Only the archive's header title is read. A nonzero LastError ends the check before any
    // decryption. Otherwise the title, decrypted with the current program key, must match the
    // product name.
    const QByteArray titulo = lector.ReadInfo(archivo);
    return lector.LastError() == 0
        && Es_Backup_Del_Programa(Descifrar_Titulo(titulo, Clave_Programa_Actual()), Nombre_Producto());
}

bool TFormRestaurarBackup::Probar_Acceso(const QString &archivo, const QByteArray &candidata)
{
    TCursorEspera cursor;
    TComprobadorRestauracion comprobador;
    // Restores into the Temp test folder and judges access with TComprobadorRestauracion. The
    // reader's OnNeedDisk handler is passed on.
    return Comprobar_Acceso_Backup(archivo, carpeta_prueba(), &comprobador, candidata, miBackup_.OnNeedDisk);
}

// Without a password that opens the archive's diary table, the user has two
// rounds to type the one it was made under.
bool TFormRestaurarBackup::Acceso_Concedido(const QString &archivo)
{
    candidata_.clear();
    // The first try passes no typed password, so an archive made under the program's current
    // password needs no prompt.
    if (Probar_Acceso(archivo, {}))
        return true;
    for (int ronda = 0; ronda < 2; ++ronda) {
        const QString texto = Interfaz_Datos().Pedir_Password(QStringLiteral("Access to a backup"));
        // A blank entry counts as cancelling and ends the rounds at once. Two wrong entries give
        // two warnings and then false.
        if (texto.trimmed().isEmpty())
            return false;
        // Stores the table password derived from the text, not the text itself; Adoptar_Password
        // uses it after the restore.
        candidata_ = Password_Tablas(texto);
        if (Probar_Acceso(archivo, candidata_))
            return true;
        candidata_.clear();
        Avisar(QString(), QStringLiteral("The password is not valid"), 2);
    }
    return false;
}

bool TFormRestaurarBackup::Confirmar(const QString &archivo)
{
    const QString nativo = QDir::toNativeSeparators(archivo);
    // When no backup was recorded, a null date is passed on to Backup_Anterior_Al_Ultimo.
    const QDateTime ultimo = Opc().FechaUltBackup != 0 ? Dias_A_FechaHora(Opc().FechaUltBackup) : QDateTime();
    // If the archive is not older than the last backup, one question is enough. Otherwise two
    // questions must both be answered yes, and the && skips the second question when the first is
    // refused.
    if (!Backup_Anterior_Al_Ultimo(ultimo, archivo))
        return Preguntar(QString(),
                         QStringLiteral("This backup is going to be restored\r%1\r\rDo you want to start restoring now?")
                             .arg(nativo),
                         false, 0, 3);
    const QString textoUltimo = ultimo.toString(Convenciones_Fecha().FormatoFechaCorta);
    const QString textoArchivo = QFileInfo(archivo).lastModified().toString(Convenciones_Fecha().FormatoFechaCorta);
    return Preguntar(QString(),
                     QStringLiteral("This backup is going to be restored\r%1\r\rThe last backup was done on %2, do you "
                                    "still want to start restoring now?")
                         .arg(nativo, textoUltimo),
                     true, 0, 3)
        && Preguntar(QString(),
                     QStringLiteral("Do you still want to restore the backup dated %1 although the last backup was "
                                    "done on %2?")
                         .arg(textoArchivo, textoUltimo),
                     true, 0, 3);
}

// The restored personal tables take the current access password, so that
// the next start opens them; when that fails they keep the archive's, which
// the session learns for this run.
void TFormRestaurarBackup::Adoptar_Password(const QByteArray &candidata)
{
    // With an empty candidate, nothing is added to the session even when re-enciphering fails.
    if (!Recifrar_Tablas(Carpeta_Datos(), candidata) && !candidata.isEmpty() && Entorno_Seguridad().datos)
        Entorno_Seguridad().datos->SesionBds().Agregar_Password(candidata);
}

void TFormRestaurarBackup::Hacer(const QString &archivo)
{
    // The catch turns a std::exception into a report, so the clearing of candidata_ and
    // Terminar_Operacion still run after such a failure.
    Empezar_Operacion();
    try {
        TCursorEspera cursor;
        TDatosCerrados cerrados;
        barra_->setValue(0);
        // Only the files named by Nombres_Ficheros_Tablas are restored into the data folder.
        if (Restaurar_Carpeta_Datos(miBackup_, archivo, Carpeta_Datos(), Nombres_Ficheros_Tablas())) {
            Adoptar_Password(candidata_);
            // The structure update runs after the password step, on the restored folder, with the
            // Temp folder as its work place.
            TActualizarDatos(Carpeta_Temp()).ActualizarEstructuraDatos(Carpeta_Datos(), false, true);
            Avisar(QString(), QStringLiteral("The restore operation has finished successfully"), 1);
        } else {
            Avisar(QString(), QStringLiteral("An error has been found while restoring the backup"), 0);
        }
    } catch (const std::exception &e) {
        Reportar_Excepcion(e);
    }
    candidata_.clear();
    Terminar_Operacion();
}
