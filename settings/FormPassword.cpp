/*
 * Builds a modal password prompt with a lock icon, one masked edit and OK and Cancel buttons, and
 * decides on OK whether the typed text is right. The constructor lays out the widgets and ties the
 * OK button's enabled state to whether the edit holds text. Aceptar compares the text with
 * esperado_, counts attempts in hechos_, and then accepts, warns and reselects, or cancels once
 * intentos_ attempts have failed. With an empty expected value any non-empty text is accepted, and
 * the caller reads it through Texto while the dialog still exists.
 */
#include "settings/FormPassword.h"

#include "core/Cifrado.h"
#include "core/Cp1252.h"
#include "grids/BotonesDialogo.h"
#include "services/IconosPrograma.h"
#include "widgets/Avisos.h"
#include "widgets/Idioma.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormPassword::TFormPassword(const QString &titulo, const QByteArray &esperado, const QByteArray &clave,
                             int intentos, QWidget *owner)
    : tFormBase(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), esperado_(esperado), clave_(clave),
      intentos_(intentos)
{
    setObjectName(QStringLiteral("FormPassword"));
    Dialogo_Centrado(true);
    setWindowTitle(titulo);
    Marcar_Dato(this);
    const QIcon candado = IconosPrograma::Icono(QStringLiteral("Candado"));
    setWindowIcon(candado);
    auto *central = new QWidget(this);
    auto *rejilla = new QGridLayout(central);
    rejilla->setContentsMargins(16, 16, 16, 12);
    rejilla->setHorizontalSpacing(16);
    auto *icono = new QLabel(central);
    icono->setObjectName(QStringLiteral("ImgCandado"));
    icono->setPixmap(candado.pixmap(48, 48));
    icono->setAlignment(Qt::AlignTop);
    // The icon spans the label's row and the edit's row, so both of them sit in column 1 beside
    // it.
    rejilla->addWidget(icono, 0, 0, 2, 1);
    auto *etiqueta = new QLabel(QStringLiteral("&Introduzca la clave de acceso"), central);
    etiqueta->setObjectName(QStringLiteral("LblPassword"));
    editPassword_ = new QLineEdit(central);
    editPassword_->setObjectName(QStringLiteral("EditPassword"));
    editPassword_->setEchoMode(QLineEdit::Password);
    editPassword_->setMinimumWidth(220);
    // Making the edit the label's buddy lets the label's & mnemonic move focus to the edit.
    etiqueta->setBuddy(editPassword_);
    rejilla->addWidget(etiqueta, 0, 1);
    rejilla->addWidget(editPassword_, 1, 1);
    auto *botones = new QHBoxLayout;
    const TBotonesDialogo b = Crear_Botones_Dialogo(central, botones);
    btnAceptar_ = b.aceptar;
    // OK starts disabled because the edit starts empty; the lambda connected below keeps it
    // enabled exactly while the edit holds text.
    btnAceptar_->setEnabled(false);
    QPushButton *cancelar = b.cancelar;
    rejilla->addLayout(botones, 2, 0, 1, 2);
    setCentralWidget(central);
    connect(editPassword_, &QLineEdit::textChanged, this,
            [this](const QString &t) { btnAceptar_->setEnabled(!t.isEmpty()); });
    connect(btnAceptar_, &QPushButton::clicked, this, &TFormPassword::Aceptar);
    connect(cancelar, &QPushButton::clicked, this, &tFormBase::Cancelar_Modal);
    editPassword_->setFocus();
}

TFormPassword::~TFormPassword()
{
    // Empties the edit on destruction so the typed password does not stay in the widget's text.
    editPassword_->clear();
}

QString TFormPassword::Texto() const
{
    return editPassword_->text();
}

void TFormPassword::Aceptar()
{
    // Guards against OK arriving with an empty edit; such a press is not counted as an attempt.
    if (editPassword_->text().isEmpty())
        return;
    // Without an expected value there is nothing to compare, so the dialog accepts and the caller
    // checks Texto().
    if (esperado_.isEmpty()) {
        Aceptar_Modal();
        return;
    }
    // The attempt is counted before the check. With intentos_ at 2, the first wrong entry warns
    // and the second one reaches the limit.
    ++hechos_;
    // The text is turned into Windows-1252 bytes. When a key is given, these bytes are enciphered
    // with it before the comparison; without a key, the plain bytes must equal esperado_.
    const QByteArray tecleado = Texto_A_Cp1252(editPassword_->text());
    if ((clave_.isEmpty() ? tecleado : Encriptar(tecleado, clave_)) == esperado_) {
        Aceptar_Modal();
        return;
    }
    Avisar(QString(), QStringLiteral("The password is not valid"), 2);
    // Once the limit is reached, the edit is cleared before cancelling, so Texto() gives an empty
    // string afterwards. For example, intentos_ 1 cancels on the first wrong entry.
    if (hechos_ >= intentos_) {
        editPassword_->clear();
        Cancelar_Modal();
        return;
    }
    // Selecting all the text makes the next typing replace the wrong entry.
    editPassword_->setFocus();
    editPassword_->selectAll();
}
