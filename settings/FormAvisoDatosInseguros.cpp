/*
 * Builds the modal warning shown at close while no password protects the data, with a check box to
 * stop showing it, a help button and a close button. The check box starts as the inverse of the
 * AvisarDatosInseguros option and writes its inverse back when the form closes. Permitir_Cierre
 * runs it modally: help accepts the form and close cancels it, so only help keeps the program
 * open.
 */
#include "settings/FormAvisoDatosInseguros.h"

#include "core/ConstantesPrograma.h"
#include "core/FicheroOpciones.h"
#include "services/IconosPrograma.h"
#include "widgets/Idioma.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFormAvisoDatosInseguros::TFormAvisoDatosInseguros(QWidget *owner)
    : tFormBase(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FormAvisoDatosInseguros"));
    Dialogo_Centrado(true);
    setWindowTitle(QStringLiteral("Aviso de seguridad - %1").arg(Nombre_Producto()));
    Marcar_Dato(this);
    setWindowIcon(IconosPrograma::Icono(QStringLiteral("CandadoAbierto")));
    auto *central = new QWidget(this);
    auto *columna = new QVBoxLayout(central);
    columna->setContentsMargins(16, 16, 16, 12);
    auto *fila = new QHBoxLayout;
    auto *icono = new QLabel(central);
    icono->setObjectName(QStringLiteral("ImgAviso"));
    icono->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    icono->setAlignment(Qt::AlignTop);
    fila->addWidget(icono);
    auto *texto = new QLabel(
        QStringLiteral("The program is not protected by a password.\n\nThis means that anyone with access to your "
                       "computer could have a look at your information.\n\nIf you want to keep the information of "
                       "this program private, press the Help button and follow the instructions that will be shown."),
        central);
    texto->setObjectName(QStringLiteral("LblAviso"));
    texto->setWordWrap(true);
    texto->setMinimumWidth(380);
    fila->addWidget(texto, 1);
    columna->addLayout(fila);
    auto *grupo = new QGroupBox(QStringLiteral(" Cerrar el programa con los datos inseguros "), central);
    grupo->setObjectName(QStringLiteral("GrpCerrar"));
    auto *filaGrupo = new QHBoxLayout(grupo);
    chbNoMostrar_ = new QCheckBox(QStringLiteral("&No volver a mostrar este mensaje"), grupo);
    chbNoMostrar_->setObjectName(QStringLiteral("chbNoMostrar"));
    // Checked when the option says not to warn.
    chbNoMostrar_->setChecked(!Opciones_Programa().Registro().AvisarDatosInseguros);
    filaGrupo->addWidget(chbNoMostrar_, 1);
    auto *ayuda = new QPushButton(QStringLiteral("Obtener &ayuda "), grupo);
    ayuda->setObjectName(QStringLiteral("BtnAyuda"));
    // Help is the default button and takes the focus, so Enter asks for help rather than closing
    // the program.
    ayuda->setDefault(true);
    auto *cerrar = new QPushButton(QStringLiteral("&Cerrar el programa"), grupo);
    cerrar->setObjectName(QStringLiteral("BtnCerrar"));
    filaGrupo->addWidget(ayuda);
    filaGrupo->addWidget(cerrar);
    columna->addWidget(grupo);
    setCentralWidget(central);
    // Help accepts the modal form and close cancels it; Permitir_Cierre reads acceptance as "do
    // not close".
    connect(ayuda, &QPushButton::clicked, this, &tFormBase::Aceptar_Modal);
    connect(cerrar, &QPushButton::clicked, this, &tFormBase::Cancelar_Modal);
    ayuda->setFocus();
}

void TFormAvisoDatosInseguros::Al_Cerrar()
{
    // An unchecked box keeps the warning on (true); a checked one turns it off.
    Opciones_Programa().Registro().AvisarDatosInseguros = !chbNoMostrar_->isChecked();
}

bool TFormAvisoDatosInseguros::Permitir_Cierre(QWidget *owner)
{
    TFormAvisoDatosInseguros aviso(owner);
    // Any result other than mrAceptar lets the program close.
    return aviso.Ejecutar_Modal() != mrAceptar;
}
