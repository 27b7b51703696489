/*
 * Provides the shared dialog frame for long data operations. Subclasses add their parts to Columna
 * and then call Terminar_Columna once to append the bar and the buttons. They bracket their work
 * with Empezar_Operacion and Terminar_Operacion, and closeEvent refuses to close the window while
 * ocupado_ is set. Cancel is wired to Cancelar_Modal here; each subclass connects OK itself.
 */
#include "safety/FormOperacion.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFormOperacion::TFormOperacion(QWidget *owner, const QString &nombre, const QString &caption, int contextoAyuda)
    : tFormBase(owner, Qt::Dialog)
{
    setObjectName(nombre);
    setWindowTitle(caption);
    Poner_Contexto_Ayuda(contextoAyuda);
    auto *central = new QWidget(this);
    central->setMinimumWidth(460); // room for a folder and an archive name
    columna_ = new QVBoxLayout(central);
    setCentralWidget(central);
}

void TFormOperacion::Terminar_Columna(const QString &textoAceptar)
{
    QWidget *central = centralWidget();
    barra_ = new QProgressBar(central);
    barra_->setObjectName(QStringLiteral("BarraProgreso"));
    // 0 to 100 suits percentage reporters such as the archive callbacks. Table runs reset the
    // range to their own table count.
    barra_->setRange(0, 100);
    barra_->setValue(0);
    columna_->addWidget(barra_);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    btnAceptar_ = new QPushButton(textoAceptar, central);
    btnAceptar_->setObjectName(QStringLiteral("BtnAceptar"));
    btnAceptar_->setDefault(true);
    btnCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), central);
    btnCancelar_->setObjectName(QStringLiteral("BtnCancelar"));
    botones->addWidget(btnAceptar_);
    botones->addWidget(btnCancelar_);
    columna_->addLayout(botones);
    connect(btnCancelar_, &QPushButton::clicked, this, &TFormOperacion::Cancelar_Modal);
}

void TFormOperacion::Empezar_Operacion()
{
    ocupado_ = true;
    btnAceptar_->setEnabled(false);
    // Terminar_Operacion does not re-enable the buttons, because callers close the window
    // afterwards.
    btnCancelar_->setEnabled(false);
}

void TFormOperacion::Terminar_Operacion()
{
    ocupado_ = false;
}

void TFormOperacion::closeEvent(QCloseEvent *event)
{
    if (ocupado_) {
        // An ignored close keeps the window open while the operation runs.
        event->ignore();
        return;
    }
    tFormBase::closeEvent(event);
}
