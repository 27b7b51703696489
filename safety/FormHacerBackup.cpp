/*
 * Implements the backup dialog. The user picks a destination folder and whether the file name
 * carries today's date. Aceptar then checks the folder and any existing file before Hacer runs the
 * backup. Hacer closes the data, writes the archive, reads it back and records the backup date.
 * The constructor lays out its parts in the TFormOperacion column, sets miBackup_ to no
 * compression and all modes, and loads the saved folder and name choice. Al_Mostrar refreshes the
 * lock and last-backup texts on each showing. The static Hacer_Backup and Recordar_Backup open the
 * dialog from elsewhere in the program.
 */
#include "safety/FormHacerBackup.h"

#include "core/Carpetas.h"
#include "core/ConstantesPrograma.h"
#include "core/ConvencionesFecha.h"
#include "core/FicheroOpciones.h"
#include "core/Fechas.h"
#include "core/ReporteErrores.h"
#include "data/CopiaSeguridad.h"
#include "data/MantenimientoTablas.h"
#include "safety/EntornoSeguridad.h"
#include "services/FormComun.h"
#include "services/IconosPrograma.h"
#include "services/ReglasPrincipal.h"
#include "widgets/Avisos.h"
#include "widgets/CursorEspera.h"
#include "widgets/Idioma.h"
#include "widgets/VariablesForma.h"

#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Shortcut to the program's option record, which this window both reads and writes.
TOpciones &Opc()
{
    return Opciones_Programa().Registro();
}

// A word-wrapped label with an object name, used both for texts and for the lock image.
QLabel *etiqueta(const char *nombre, QWidget *padre)
{
    auto *l = new QLabel(padre);
    l->setObjectName(QLatin1String(nombre));
    l->setWordWrap(true);
    return l;
}
}

TFormHacerBackup::TFormHacerBackup(QWidget *owner)
    : TFormOperacion(owner, QStringLiteral("FormHacerBackup"), QStringLiteral("Realizar una copia de seguridad"), 420)
{
    QWidget *central = centralWidget();
    QVBoxLayout *columna = Columna();

    auto *filaCarpeta = new QHBoxLayout;
    edDirBackup_ = new QLineEdit(central);
    edDirBackup_->setObjectName(QStringLiteral("edDirBackup"));
    // Lets a double click in the folder field open the folder chooser (see eventFilter).
    edDirBackup_->installEventFilter(this);
    auto *btnDir = new QPushButton(QStringLiteral("..."), central);
    btnDir->setObjectName(QStringLiteral("BtnDirBackup"));
    btnDir->setToolTip(QStringLiteral("Select a directory"));
    filaCarpeta->addWidget(edDirBackup_, 1);
    filaCarpeta->addWidget(btnDir);
    columna->addLayout(filaCarpeta);

    auto *rg = new QGroupBox(QStringLiteral(" El nombre del fichero "), central);
    rg->setObjectName(QStringLiteral("rgNombreFich"));
    auto *columnaRg = new QVBoxLayout(rg);
    rbConFecha_ = new QRadioButton(QStringLiteral("C&ontiene la fecha de hoy"), rg);
    rbConFecha_->setObjectName(QStringLiteral("rbConFecha"));
    rbSinFecha_ = new QRadioButton(QStringLiteral("&No contiene la fecha de hoy"), rg);
    rbSinFecha_->setObjectName(QStringLiteral("rbSinFecha"));
    auto *grupo = new QButtonGroup(rg);
    // Ids 0 and 1 match the values returned by Eleccion and stored in the NombreFichBackup option.
    grupo->addButton(rbConFecha_, 0);
    grupo->addButton(rbSinFecha_, 1);
    columnaRg->addWidget(rbConFecha_);
    columnaRg->addWidget(rbSinFecha_);
    lblNombreFich_ = etiqueta("LblNombreFich", rg);
    Marcar_Dato(lblNombreFich_);
    columnaRg->addWidget(lblNombreFich_);
    columna->addWidget(rg);

    auto *gbSeguridad = new QGroupBox(central);
    gbSeguridad->setObjectName(QStringLiteral("gbSeguridad"));
    auto *filaSeguridad = new QHBoxLayout(gbSeguridad);
    imgCandado_ = etiqueta("ImgCandado", gbSeguridad);
    lblCandado_ = etiqueta("LblCandado", gbSeguridad);
    filaSeguridad->addWidget(imgCandado_);
    filaSeguridad->addWidget(lblCandado_, 1);
    columna->addWidget(gbSeguridad);

    lblFechaUltBackup_ = etiqueta("LblFechaUltBackup", central);
    Marcar_Dato(lblFechaUltBackup_);
    columna->addWidget(lblFechaUltBackup_);
    // Terminar_Columna creates barra_ and btnAceptar_, so the archive setup and the connections
    // below must come after it.
    Terminar_Columna(QStringLiteral("&Aceptar"));

    miBackup_.setCompressionLevel(clNone);
    miBackup_.setBackupMode(bmAll);
    miBackup_.setRestoreMode(rmAll);
    // The archive's percentage progress goes to barra_, whose range is 0 to 100.
    Preparar_Backup(miBackup_, barra_);

    connect(edDirBackup_, &QLineEdit::textChanged, this, [this](const QString &t) {
        // OK is enabled only when the folder field is not blank, and the name label is refreshed
        // on every edit.
        btnAceptar_->setEnabled(!t.trimmed().isEmpty());
        Actualizar_Nombre();
    });
    connect(grupo, &QButtonGroup::idClicked, this, &TFormHacerBackup::Actualizar_Nombre);
    connect(btnDir, &QPushButton::clicked, this, &TFormHacerBackup::Buscar_Carpeta);
    connect(btnAceptar_, &QPushButton::clicked, this, &TFormHacerBackup::Aceptar);

    const TOpciones &o = Opc();
    (o.ParamVentanas && o.NombreFichBackup == 1 ? rbSinFecha_ : rbConFecha_)->setChecked(true);
    edDirBackup_->setText(o.DirBackup.Texto());
    // Sets the enabled state directly rather than relying on the textChanged handler having run.
    btnAceptar_->setEnabled(!edDirBackup_->text().trimmed().isEmpty());
    Actualizar_Nombre();
}

void TFormHacerBackup::Hacer_Backup()
{
    // The window lives on the stack. Ejecutar_Modal returns once it closes, and the window is
    // destroyed on leaving.
    TFormHacerBackup ventana;
    ventana.Ejecutar_Modal();
}

void TFormHacerBackup::Recordar_Backup(const QDate &hoy)
{
    const TOpciones &o = Opc();
    // A zero FechaUltBackup means no backup has been recorded, and it is passed on as an invalid
    // date.
    const QDate ultimo = o.FechaUltBackup != 0 ? Dias_A_FechaHora(o.FechaUltBackup).date() : QDate();
    const int dias = ReglasPrincipal::Dias_Aviso_Backup(o.AvisarBackup, ultimo, o.DiasBackup, hoy);
    // The user is asked only when Dias_Aviso_Backup gives a positive day count, and that count
    // appears in the question.
    if (dias > 0
        && Preguntar(QString(),
                     QStringLiteral("%1 days have elapsed since you made the last backup of your local databases.\r\r"
                                    "Do you want to make a backup now?")
                         .arg(dias),
                     false, 0, 3))
        Hacer_Backup();
}

QString TFormHacerBackup::Texto_Ultimo_Backup(double fechaUltBackup, const QDate &hoy)
{
    // Zero stands for "no backup recorded", the same convention Recordar_Backup uses.
    if (fechaUltBackup == 0)
        return QStringLiteral("No backup available");
    const QDateTime ultimo = Dias_A_FechaHora(fechaUltBackup);
    const TConvencionesFecha &c = Convenciones_Fecha();
    return QStringLiteral("%1 %2  (%3)")
        .arg(ultimo.date().toString(c.FormatoFechaCorta), ultimo.time().toString(c.FormatoHoraCorta),
             Texto_Dias_Relativo(ultimo.date(), hoy, true));
}

void TFormHacerBackup::Al_Mostrar()
{
    // The lock icon and text follow whether a password is set right now, which is why they are
    // refreshed on every showing.
    const bool protegida = Opc().HayPassword;
    imgCandado_->setPixmap(
        IconosPrograma::Icono(protegida ? QStringLiteral("Candado") : QStringLiteral("CandadoAbierto")).pixmap(32));
    lblCandado_->setText(protegida ? QStringLiteral("The backup will be protected with the current password")
                                   : QStringLiteral("The backup will be unprotected"));
    lblFechaUltBackup_->setText(Texto_Ultimo_Backup(Opc().FechaUltBackup, QDate::currentDate()));
    for (QLabel *l : {lblCandado_, lblFechaUltBackup_})
        l->setStyleSheet(QStringLiteral("color: %1").arg(TVariablesForma::Global().ColorResalte.name()));
    (edDirBackup_->text().trimmed().isEmpty() ? static_cast<QWidget *>(edDirBackup_) : btnAceptar_)->setFocus();
}

int TFormHacerBackup::Eleccion() const
{
    // 1 means the undated name and 0 the dated one, the same values the option stores.
    return rbSinFecha_->isChecked() ? 1 : 0;
}

QString TFormHacerBackup::Archivo() const
{
    // Passes true to Nombre_Fichero_Backup when the dated name is chosen.
    return Ruta_Fichero_Backup(edDirBackup_->text(),
                               Nombre_Fichero_Backup(Nombre_Producto(), Etiqueta_Version(), Eleccion() == 0));
}

void TFormHacerBackup::Actualizar_Nombre()
{
    lblNombreFich_->setText(Nombre_Fichero_Backup(Nombre_Producto(), Etiqueta_Version(), Eleccion() == 0));
}

void TFormHacerBackup::Buscar_Carpeta()
{
    if (TFormComun *comun = TFormComun::Instancia())
        comun->Elegir_Carpeta(QStringLiteral("Select the destination directory for the backup file"),
                              TFormComun::Carpeta_Inicial(edDirBackup_->text(), Opc().DirBackup.Texto()), edDirBackup_);
}

bool TFormHacerBackup::eventFilter(QObject *objeto, QEvent *evento)
{
    // A double click in the folder field is consumed here. Every other event goes on to the base
    // class.
    if (objeto == edDirBackup_ && evento->type() == QEvent::MouseButtonDblClick) {
        Buscar_Carpeta();
        return true;
    }
    return tFormBase::eventFilter(objeto, evento);
}

bool TFormHacerBackup::Preparar_Carpeta(const QString &carpeta)
{
    // An existing folder is accepted without a question. Otherwise the user is asked, and mkpath
    // then creates any missing parent folders as well.
    if (QFileInfo(carpeta).isDir())
        return true;
    if (!Preguntar(QStringLiteral("Warning"),
                   QStringLiteral("The following directory does not exist:\r%1\r\rDo you want to create it?").arg(carpeta),
                   false, 0, 2))
        return false;
    if (QDir().mkpath(carpeta))
        return true;
    Avisar(QStringLiteral("Error"), QStringLiteral("The following directory can not be created:\r\r%1").arg(carpeta), 0);
    return false;
}

void TFormHacerBackup::Aceptar()
{
    // Ignores OK while an operation runs or when the folder field is blank.
    if (Ocupado() || edDirBackup_->text().trimmed().isEmpty())
        return;
    TOpciones &o = Opc();
    // The name choice is saved only when it changed, and it is saved even if the backup is later
    // cancelled.
    if (Eleccion() != o.NombreFichBackup) {
        o.NombreFichBackup = quint8(Eleccion());
        Opciones_Programa().Grabar_Opciones();
    }
    const QString carpeta = edDirBackup_->text().trimmed();
    if (!Preparar_Carpeta(carpeta))
        return;
    const QString archivo = Archivo();
    // An existing file at that path is overwritten only after the user agrees. Answering No leaves
    // the window open.
    if (QFileInfo::exists(archivo)
        && !Preguntar(QString(),
                      QStringLiteral("This backup file already exists:\r%1\r\rDo you want overwrite it?")
                          .arg(QDir::toNativeSeparators(archivo)),
                      false, 0, 3))
        return;
    Hacer(archivo, carpeta);
    // The window closes after Hacer, whether the backup succeeded or not.
    Aceptar_Modal();
}

void TFormHacerBackup::Hacer(const QString &archivo, const QString &carpeta)
{
    // Disables the buttons and blocks closing. Terminar_Operacion is called outside the try block,
    // so it still runs after a caught exception.
    Empezar_Operacion();
    try {
        TCursorEspera cursor;
        // Closes the modules and databases for this block. Its destructor reopens them even when
        // an exception leaves the block.
        TDatosCerrados cerrados;
        MantenimientoTablas::BorrarFicherosObsoletos(Carpeta_Datos());
        miBackup_.setBackupTitle(Titulo_Backup(archivo, Clave_Programa_Actual()));
        barra_->setValue(0);
        miBackup_.setMaxSize(MaxSize_Para_Carpeta(carpeta));
        const QStringList lista = Lista_Ficheros_Datos(Carpeta_Datos());
        for (;;) {
            // Both the write and the read-back must succeed before the date is recorded. On
            // failure the user may retry with the same file list and archive path.
            if (miBackup_.Backup(lista, archivo) && Copia_Verificada(archivo)) {
                Avisar(QString(), QStringLiteral("The backup operation has finished successfully"), 1);
                Opc().FechaUltBackup = FechaHora_A_Dias(QDateTime::currentDateTime());
                Opciones_Programa().Grabar_Opciones();
                break;
            }
            if (!Preguntar(QString(),
                           QStringLiteral("The backup has not been completed.\r\rDo you want to make the backup again?"),
                           false, 0, 3))
                break;
        }
    } catch (const std::exception &e) {
        Reportar_Excepcion(e);
    }
    Terminar_Operacion();
}

// The archive is read back whole before it counts as a backup.
bool TFormHacerBackup::Copia_Verificada(const QString &archivo)
{
    QList<TEntradaBackup> entradas;
    TBackupFile lector;
    // The reader shares the writer's next-disk prompt, so a multi-volume archive can be read back
    // across its disks.
    lector.OnNeedDisk = miBackup_.OnNeedDisk;
    // The read must succeed and yield exactly as many entries as miBackup_.Count() reports.
    if (lector.Leer_Contenido(archivo, entradas) && entradas.size() == miBackup_.Count())
        return true;
    Registrar_Error(QStringLiteral("The backup file cannot be read back:\r%1").arg(QDir::toNativeSeparators(archivo)));
    return false;
}
