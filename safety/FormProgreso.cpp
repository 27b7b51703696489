/*
 * Implements the single progress window, driven through static calls. Mostrar creates the window
 * and disables its owner. Paso and Posicion move the bar, and Paso also runs pending events.
 * Cerrar re-enables the owner and closes the window. actual_ is a guarded pointer that becomes
 * null once the window is deleted on close, and each static call does nothing while no window is
 * up. A confirmed Cancel sets the caller's flag and hides the window, but the caller must still
 * call Cerrar.
 */
#include "safety/FormProgreso.h"

#include "widgets/Avisos.h"
#include "widgets/Idioma.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// QPointer goes null by itself once WA_DeleteOnClose deletes the window.
QPointer<TFormProgreso> TFormProgreso::actual_;

namespace {
QWidget *ventana_principal()
{
    // Finds the main window by its object name among top-level widgets. Returns null if there is
    // none.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FormPrincipal"))
            return w;
    return nullptr;
}
}

TFormProgreso::TFormProgreso(const QString &caption, const QString &texto, bool *cancelar, const QPixmap &icono,
                             int maximo, int minimo)
    : tFormBase(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                             | (cancelar ? Qt::WindowCloseButtonHint : Qt::WindowType(0))),
      cancelar_(cancelar)
{
    setObjectName(QStringLiteral("FormProgreso"));
    Dialogo_Centrado(true);
    // The window is deleted when closed, so it must be created with new, as Mostrar does.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    // The caller's texts are shown as given.
    Marcar_Dato(this);
    auto *central = new QWidget(this);
    auto *columna = new QVBoxLayout(central);
    auto *fila = new QHBoxLayout;
    auto *imagen = new QLabel(central);
    imagen->setObjectName(QStringLiteral("Imagen"));
    imagen->setPixmap(icono);
    imagen->setVisible(!icono.isNull());
    auto *lblTexto = new QLabel(texto, central);
    lblTexto->setObjectName(QStringLiteral("LblTexto"));
    lblTexto->setWordWrap(true);
    Marcar_Dato(lblTexto);
    fila->addWidget(imagen);
    fila->addWidget(lblTexto, 1);
    columna->addLayout(fila);
    lblEstado_ = new QLabel(central);
    lblEstado_->setObjectName(QStringLiteral("LblEstado"));
    Marcar_Dato(lblEstado_);
    columna->addWidget(lblEstado_);
    barra_ = new QProgressBar(central);
    barra_->setObjectName(QStringLiteral("BarraProgreso"));
    barra_->setRange(minimo, maximo);
    // Starts at 0 clamped into the range. For example, a range of 10 to 50 starts at 10.
    barra_->setValue(qBound(minimo, 0, maximo));
    columna->addWidget(barra_);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    auto *btnMinimizar = new QPushButton(QStringLiteral("&Minimizar"), central);
    btnMinimizar->setObjectName(QStringLiteral("BtnMinimizar"));
    btnCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), central);
    btnCancelar_->setObjectName(QStringLiteral("BtnCancelar"));
    btnCancelar_->setEnabled(cancelar != nullptr);
    botones->addWidget(btnMinimizar);
    botones->addWidget(btnCancelar_);
    columna->addLayout(botones);
    setCentralWidget(central);
    resize(420, sizeHint().height());

    // Minimising the whole program only makes sense from the main window.
    QWidget *modal = QApplication::activeModalWidget();
    owner_ = modal ? modal : ventana_principal();
    // Minimise is enabled only when no modal window is up and the owner is the active window.
    btnMinimizar->setEnabled(!modal && owner_ && QApplication::activeWindow() == owner_);
    connect(btnMinimizar, &QPushButton::clicked, this, [this] {
        if (owner_)
            owner_->window()->showMinimized();
    });
    connect(btnCancelar_, &QPushButton::clicked, this, &TFormProgreso::Cancelar);
}

bool TFormProgreso::Mostrar(const QString &caption, const QString &texto, bool *cancelar, const QPixmap &icono,
                            int maximo, int minimo)
{
    // A second Mostrar while a window is up returns false and leaves the existing window
    // unchanged.
    if (actual_)
        return false;
    actual_ = new TFormProgreso(caption, texto, cancelar, icono, maximo, minimo);
    if (actual_->owner_)
        actual_->owner_->setEnabled(false);
    // Modal, so that its Cancel answers even above another modal window.
    actual_->setWindowModality(Qt::ApplicationModal);
    actual_->show();
    QApplication::processEvents();
    return true;
}

void TFormProgreso::Paso(const QString &estado, int incremento)
{
    if (actual_) {
        actual_->lblEstado_->setText(estado);
        // A zero or negative increment changes only the status text.
        if (incremento > 0)
            Posicion(actual_->barra_->value() + incremento);
    }
    QApplication::processEvents();
}

void TFormProgreso::Posicion(int valor)
{
    if (actual_)
        actual_->barra_->setValue(qBound(actual_->barra_->minimum(), valor, actual_->barra_->maximum()));
}

void TFormProgreso::Cerrar()
{
    if (!actual_)
        return;
    TFormProgreso *ventana = actual_;
    // actual_ is cleared first, so the static calls ignore this window from now on and a new
    // Mostrar may follow at once.
    actual_ = nullptr;
    if (ventana->owner_)
        ventana->owner_->setEnabled(true);
    // cerrando_ tells closeEvent to let this close through instead of treating it as a cancel
    // request.
    ventana->cerrando_ = true;
    ventana->close();
}

TFormProgreso *TFormProgreso::Actual()
{
    return actual_;
}

void TFormProgreso::Cancelar()
{
    // Does nothing without a cancel flag, or when the window is already hidden after an earlier
    // cancel.
    if (!cancelar_ || !isVisible())
        return;
    if (!Preguntar(QString(), QStringLiteral("Do you want to cancel this process?"), false, 0, 3))
        return;
    *cancelar_ = true;
    // The window is hidden, not closed. It stays actual_ and its owner stays disabled until the
    // caller sees the flag and calls Cerrar.
    hide();
}

void TFormProgreso::closeEvent(QCloseEvent *event)
{
    if (cerrando_) {
        tFormBase::closeEvent(event);
        return;
    }
    // Mid-operation the window only goes away through a confirmed cancel.
    event->ignore();
    Cancelar();
}
