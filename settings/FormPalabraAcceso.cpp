/*
 * Builds a modal dialog that asks for a new program password twice, with a checkbox that masks or
 * unmasks both fields. Every edit in either field, and every toggle of the checkbox, runs
 * Actualizar. Actualizar sets the echo mode of both fields and enables OK only when neither field
 * is empty. Aceptar checks the minimum length and then that the two entries match before calling
 * Aceptar_Modal. The caller reads the result through Texto, and the destructor empties both
 * fields.
 */
#include "settings/FormPalabraAcceso.h"

#include "services/IconosPrograma.h"
#include "widgets/Avisos.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Each field starts masked and is capped at LongitudMaxima characters, so typing stops at that
// limit; Actualizar can later switch the echo mode.
QLineEdit *Edit_Password(QWidget *padre, const char *nombre)
{
    auto *e = new QLineEdit(padre);
    e->setObjectName(QLatin1String(nombre));
    e->setMaxLength(TFormPalabraAcceso::LongitudMaxima);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

} // namespace

TFormPalabraAcceso::TFormPalabraAcceso(QWidget *owner)
    : tFormBase(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FormPalabraAcceso"));
    Dialogo_Centrado(true);
    setWindowTitle(QStringLiteral("Clave de acceso al programa"));
    setWindowIcon(IconosPrograma::Icono(QStringLiteral("Candado")));
    auto *central = new QWidget(this);
    auto *rejilla = new QGridLayout(central);
    rejilla->setContentsMargins(16, 16, 16, 12);
    auto *explicacion = new QLabel(
        QStringLiteral("Enter the password that will allow you to access program and data. Please, take note of "
                       "your password, because you will have to remember it exactly as you type it now, taking into "
                       "account it is case sensitive. If you forget the password, you will not be able to gain "
                       "access to your program and data."),
        central);
    explicacion->setObjectName(QStringLiteral("LblExplicacion"));
    explicacion->setWordWrap(true);
    explicacion->setMinimumWidth(380);
    rejilla->addWidget(explicacion, 0, 0, 1, 2);
    editPassword_ = Edit_Password(central, "EditPassword");
    editConfirmar_ = Edit_Password(central, "EditConfirmar");
    auto *lblPassword = new QLabel(QStringLiteral("&Clave de acceso"), central);
    lblPassword->setObjectName(QStringLiteral("LblPassword"));
    lblPassword->setBuddy(editPassword_);
    auto *lblConfirmar = new QLabel(QStringLiteral("C&onfirmar la clave de acceso"), central);
    lblConfirmar->setObjectName(QStringLiteral("LblConfirmar"));
    lblConfirmar->setBuddy(editConfirmar_);
    rejilla->addWidget(lblPassword, 1, 0);
    rejilla->addWidget(editPassword_, 1, 1);
    rejilla->addWidget(lblConfirmar, 2, 0);
    rejilla->addWidget(editConfirmar_, 2, 1);
    chbEnmascarar_ = new QCheckBox(QStringLiteral("&Enmascarar la clave de acceso"), central);
    chbEnmascarar_->setObjectName(QStringLiteral("chbEnmascarar"));
    chbEnmascarar_->setChecked(true);
    rejilla->addWidget(chbEnmascarar_, 3, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    btnAceptar_ = new QPushButton(QStringLiteral("&Aceptar"), central);
    btnAceptar_->setObjectName(QStringLiteral("BtnAceptar"));
    btnAceptar_->setDefault(true);
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), central);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    botones->addWidget(btnAceptar_);
    botones->addWidget(cancelar);
    rejilla->addLayout(botones, 4, 0, 1, 2);
    setCentralWidget(central);
    // Both fields feed the same handler, so the OK state is recomputed whichever field changes.
    for (QLineEdit *e : {editPassword_, editConfirmar_})
        connect(e, &QLineEdit::textChanged, this, &TFormPalabraAcceso::Actualizar);
    connect(chbEnmascarar_, &QCheckBox::toggled, this, &TFormPalabraAcceso::Actualizar);
    connect(btnAceptar_, &QPushButton::clicked, this, &TFormPalabraAcceso::Aceptar);
    connect(cancelar, &QPushButton::clicked, this, &tFormBase::Cancelar_Modal);
    // Called once after wiring so the first state is consistent: both fields are empty, so OK
    // starts disabled, and the echo mode follows the checked checkbox.
    Actualizar();
    editPassword_->setFocus();
}

TFormPalabraAcceso::~TFormPalabraAcceso()
{
    // Empties the typed password and its confirmation from the widgets as the dialog is destroyed.
    editPassword_->clear();
    editConfirmar_->clear();
}

QString TFormPalabraAcceso::Texto() const
{
    // Only the first field is returned; once Aceptar has passed its checks it is identical to the
    // confirmation.
    return editPassword_->text();
}

void TFormPalabraAcceso::Actualizar()
{
    const auto modo = chbEnmascarar_->isChecked() ? QLineEdit::Password : QLineEdit::Normal;
    editPassword_->setEchoMode(modo);
    editConfirmar_->setEchoMode(modo);
    btnAceptar_->setEnabled(!editPassword_->text().isEmpty() && !editConfirmar_->text().isEmpty());
}

void TFormPalabraAcceso::Aceptar()
{
    // Returns at once while either field is empty, matching the disabled button.
    if (!btnAceptar_->isEnabled())
        return;
    // Length is checked before the match, so a short first entry gives the length warning even
    // when the two entries also differ; focus goes back to the first field.
    if (editPassword_->text().size() < LongitudMinima) {
        Avisar(QString(), QStringLiteral("The password must have at least %1 characters").arg(LongitudMinima), 2);
        editPassword_->setFocus();
        return;
    }
    // The comparison is exact and case-sensitive, so entries differing only in case are rejected
    // and focus moves to the confirmation.
    if (editPassword_->text() != editConfirmar_->text()) {
        Avisar(QString(), QStringLiteral("The passwords do not match"), 2);
        editConfirmar_->setFocus();
        return;
    }
    // Reached only when both entries are non-empty, at least LongitudMinima long and identical.
    Aceptar_Modal();
}
